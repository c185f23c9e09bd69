#include "pv/shell/log_plugin.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <span>

#include "pv/files/fs.hpp"

namespace pv::shell {
namespace fs = std::filesystem;
namespace {

// A failing target loses the line; the others still get it.
void write_all(int fd, std::string_view text) { (void)files::write_all_to(fd, std::span(text.data(), text.size())); }

// A console whose reader has gone (a closed pipe) must not end the program:
// SIGPIPE is held back on this thread for the write, and a signal the write
// raised is taken off again, so the line is only lost.
void write_console(int fd, std::string_view text) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  if (pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous) != 0) {
    write_all(fd, text);
    return;
  }
  sigset_t pending;
  sigemptyset(&pending);
  const bool already_pending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  write_all(fd, text);
  if (!already_pending) {
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec no_wait{};
      while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

class FileTarget {
 public:
  FileTarget(fs::path path, std::uint64_t limit) : path_(std::move(path)), limit_(limit) {}

  std::optional<std::string> open_at_start() {
    if (auto info = files::stat(path_); info && info->size >= limit_) {
      if (auto removed = files::remove_file(path_); !removed) return error("cannot remove the full log file", removed.error());
    }
    return reopen();
  }

  void write(std::string_view line) {
    if (!file_.is_open()) return;
    auto info = file_.info();
    const std::uint64_t size = info ? info->size : 0;
    // A line is never split: one longer than the limit goes whole into a fresh file.
    if (size > 0 && size + line.size() > limit_) {
      (void)file_.close();
      (void)files::remove_file(path_);
      if (reopen()) return;
    }
    (void)file_.write_all(line);
  }

 private:
  std::optional<std::string> reopen() {
    auto opened = files::open_for_appending(path_, 0644);
    if (!opened) return error("cannot open the log file", opened.error());
    file_ = std::move(opened).value();
    return std::nullopt;
  }
  std::optional<std::string> error(const char* what, const files::IoError& e) const {
    return std::string(what) + " " + path_.string() + ": " + e.text();
  }

  fs::path path_;
  std::uint64_t limit_;
  files::File file_;
};

class Sink final : public LogSink {
 public:
  // Opens the targets. A file target that cannot start (no folder known, a read-only or
  // full disk, something else at its name) is left out, so the program still runs and
  // logs to its console; why is answered.
  std::optional<std::string> open(const LogConfig& config) {
    std::optional<std::string> left_out;
    for (const auto& target : config.targets) {
      if (const auto* console = std::get_if<LogConsoleTarget>(&target)) {
        consoles_.push_back(console->stream == ConsoleStream::Stdout ? STDOUT_FILENO : STDERR_FILENO);
        console_names_.push_back(console->stream == ConsoleStream::Stdout ? "standard output" : "standard error");
        continue;
      }
      const auto& folder = std::get<LogFolderTarget>(target);
      if (folder.folder.empty()) {
        left_out = "no log folder is known";
        continue;
      }
      // The log names the user's files: the folder is the user's alone.
      if (auto made = files::create_folders(folder.folder, 0700); !made) {
        left_out = "cannot create the log folder " + folder.folder.string() + ": " + made.error().text();
        continue;
      }
      auto file = std::make_unique<FileTarget>(folder.folder / (folder.file_name + ".log"), config.max_file_size);
      if (auto failed = file->open_at_start()) {
        left_out = std::move(failed);
        continue;
      }
      files_.push_back(std::move(file));
    }
    return left_out;
  }

  // "standard error", or "nowhere" without a console.
  std::string consoles() const {
    std::string out;
    for (const auto& name : console_names_) out += (out.empty() ? "" : " and ") + name;
    return out.empty() ? "nowhere" : out;
  }

  void write(LogLevel level, std::string_view target, std::string_view message) override {
    const std::string line = format_log_line(std::time(nullptr), level, target, message);
    std::lock_guard lock(mutex_);
    for (int fd : consoles_) write_console(fd, line);
    for (auto& file : files_) file->write(line);
  }

 private:
  std::mutex mutex_;
  std::vector<int> consoles_;
  std::vector<std::string> console_names_;
  std::vector<std::unique_ptr<FileTarget>> files_;
};

void two_digits(std::string& out, int value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

std::string format_log_line(std::int64_t unix_seconds, LogLevel level, std::string_view target,
                            std::string_view message) {
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  gmtime_r(&t, &tm);
  std::string line;
  line.reserve(32 + target.size() + message.size());
  line += '[';
  const int year = tm.tm_year + 1900;
  line += std::to_string(year / 1000 % 10) + std::to_string(year / 100 % 10);
  two_digits(line, year % 100);
  line += '-';
  two_digits(line, tm.tm_mon + 1);
  line += '-';
  two_digits(line, tm.tm_mday);
  line += "][";
  two_digits(line, tm.tm_hour);
  line += ':';
  two_digits(line, tm.tm_min);
  line += ':';
  two_digits(line, tm.tm_sec);
  line += "][";
  line += target;
  line += "][";
  line += log_level_name(level);
  line += "] ";
  line += message;
  line += '\n';
  return line;
}

void LogPlugin::install() {
  auto sink = std::make_shared<Sink>();
  const auto left_out = sink->open(config_);
  const std::string consoles = sink->consoles();
  set_logger(std::move(sink), config_.level);
  if (left_out) log_warn(kLogPluginTarget, "the log is written only to " + consoles + ": " + *left_out);
}

pv::value::Result<void> LogPlugin::initialize(App&) {
  install();
  return {};
}

bool LogPlugin::handle(std::string_view, CommandCall&) { return false; }

}  // namespace pv::shell
