#include "pv/shell/log_plugin.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace pv::shell;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogPluginTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pv-log-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    set_logger(nullptr, LogLevel::Error);
    fs::remove_all(dir_);
  }
  void install(std::uint64_t limit = 5'000'000) {
    LogConfig config;
    config.targets = {LogFolderTarget{dir_ / "logs", "plovencade"}};
    config.max_file_size = limit;
    LogPlugin(config).install();
  }
  fs::path file() const { return dir_ / "logs/plovencade.log"; }
  fs::path dir_;
};

TEST(LogLine, FormatIsUtcWhateverTheTimeZone) {
  ::setenv("TZ", "Etc/GMT-2", 1);  // UTC+2
  ::tzset();
  // 2026-03-04 09:05:07 UTC
  EXPECT_EQ(format_log_line(1772615107, LogLevel::Warn, "app_lib", "disk almost full"),
            "[2026-03-04][09:05:07][app_lib][WARN] disk almost full\n");
  EXPECT_EQ(format_log_line(0, LogLevel::Error, "webview", ""), "[1970-01-01][00:00:00][webview][ERROR] \n");
  ::unsetenv("TZ");
  ::tzset();
}

TEST_F(LogPluginTest, WarningsReachTheFileAndInfoIsDropped) {
  install();
  log_info("app_lib", "not kept");
  log_warn("app_lib::detail_files", "kept");
  log_error("webview", "also kept");
  const auto text = read_file(file());
  EXPECT_EQ(text.find("not kept"), std::string::npos);
  EXPECT_NE(text.find("][app_lib::detail_files][WARN] kept\n"), std::string::npos) << text;
  EXPECT_NE(text.find("][webview][ERROR] also kept\n"), std::string::npos) << text;
}

TEST_F(LogPluginTest, FileAtTheLimitIsReplacedAtStartAndOneBelowIsAppended) {
  fs::create_directories(dir_ / "logs");
  for (std::uint64_t size : {5'000'000ull, 4'999'999ull}) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << std::string(size, 'x');
    install();
    const auto after = fs::file_size(file());
    if (size == 5'000'000) {
      EXPECT_EQ(after, 0u);
    } else {
      EXPECT_EQ(after, size);
    }
  }
}

TEST_F(LogPluginTest, RotatesBeforeALineWouldCrossTheLimitAndNeverSplitsOne) {
  install(100);
  const std::string message(40, 'a');  // each line is 40 + 36 bytes
  log_warn("app_lib", message);
  const auto first = fs::file_size(file());
  log_warn("app_lib", message);
  EXPECT_EQ(fs::file_size(file()), first) << "the second line starts a new file";
  log_warn("app_lib", std::string(200, 'b'));
  EXPECT_GT(fs::file_size(file()), 200u) << "an over-long line is written whole";
  log_warn("app_lib", "next");
  EXPECT_LT(fs::file_size(file()), 100u);
}

TEST_F(LogPluginTest, AWarningAppearsOnceOnTheConsoleStreamAndOnceInTheFile) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(pipe_fds[1], STDERR_FILENO);
  LogConfig config;
  config.targets = {LogConsoleTarget{ConsoleStream::Stderr}, LogFolderTarget{dir_ / "logs", "plovencade"}};
  LogPlugin(config).install();
  log_warn("app_lib", "grant refused");
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(pipe_fds[1]);
  std::string console;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    console.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  const auto file_text = read_file(file());
  EXPECT_EQ(console, file_text);
  ASSERT_EQ(std::count(console.begin(), console.end(), '\n'), 1);
  // [YYYY-MM-DD][HH:MM:SS][app_lib][WARN] grant refused
  EXPECT_TRUE(std::regex_match(
      console, std::regex(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[app_lib\]\[WARN\] grant refused\n)")))
      << console;
}

// A file target that cannot start is left out: the logger is installed with the console
// alone, whose first line says why, and nothing is written elsewhere.
TEST_F(LogPluginTest, FileTargetThatCannotStartLeavesTheConsoleAlone) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain-file") << "x";
  fs::create_directories(dir_ / "logs" / "plovencade.log");  // a folder where the file goes
  const fs::path cwd_file = fs::current_path() / "plovencade.log";
  const bool cwd_file_before = fs::exists(cwd_file);
  struct Case {
    std::string name;
    fs::path folder;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"no log folder resolved", fs::path(), "no log folder is known"},
      {"folder below a regular file", dir_ / "plain-file" / "logs",
       "cannot create the log folder " + (dir_ / "plain-file" / "logs").string() + ": Not a directory (os error 20)"},
      {"the file's name is taken by a folder", dir_ / "logs",
       "cannot open the log file " + (dir_ / "logs" / "plovencade.log").string() + ": Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(pipe_fds[1], STDERR_FILENO);
    LogConfig config;
    config.targets = {LogConsoleTarget{ConsoleStream::Stderr}, LogFolderTarget{c.folder, "plovencade"}};
    LogPlugin(config).install();
    log_warn("app_lib", "still here");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(pipe_fds[1]);
    std::string console;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      console.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    const std::string first_line = "the log is written only to standard error: " + c.why;
    EXPECT_NE(console.find("[log][WARN] " + first_line + "\n"), std::string::npos) << c.name << ": " << console;
    EXPECT_NE(console.find("[app_lib][WARN] still here\n"), std::string::npos) << c.name << ": " << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2) << c.name << ": " << console;
  }
  EXPECT_EQ(fs::exists(cwd_file), cwd_file_before) << "nothing written beside the program";
  EXPECT_TRUE(fs::is_directory(dir_ / "logs" / "plovencade.log"));
}

// In a child: standard output is a pipe without reader, SIGPIPE at its default.
[[noreturn]] void log_into_a_closed_pipe(const fs::path& folder, const fs::path& log_file) {
  std::signal(SIGPIPE, SIG_DFL);
  int fds[2];
  if (::pipe(fds) != 0) std::_Exit(2);
  ::close(fds[0]);
  ::dup2(fds[1], STDOUT_FILENO);
  LogConfig config;
  config.targets = {LogConsoleTarget{ConsoleStream::Stdout}, LogFolderTarget{folder, "plovencade"}};
  LogPlugin(config).install();
  log_warn("app_lib", "reader gone");
  log_warn("app_lib", "still running");
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool left_pending = sigismember(&pending, SIGPIPE) == 1;
  const auto text = read_file(log_file);
  std::_Exit(!left_pending && text.find("still running\n") != std::string::npos ? 0 : 4);
}

// A console stream whose reader has gone (standard output piped into a program
// that ended) loses the line; it does not kill the program, and the file still
// gets it.
TEST_F(LogPluginTest, ClosedConsolePipeDoesNotEndTheProgram) {
  EXPECT_EXIT(log_into_a_closed_pipe(dir_ / "logs", file()), testing::ExitedWithCode(0), "");
}

}  // namespace
