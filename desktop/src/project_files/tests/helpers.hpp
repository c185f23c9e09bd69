#pragma once
// Shared fixtures of the file-layer tests: a scratch folder, file helpers and a
// capture of warning records.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pv/files/fault.hpp"
#include "pv/files/fs.hpp"
#include "pv/project_files/project_files.hpp"
#include "pv/project_files/warn.hpp"

namespace pv::project_files::test {

namespace stdfs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (stdfs::temp_directory_path() / "pv-files-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (!made) std::abort();
    path_ = made;
  }
  ~TempDir() {
    std::error_code ec;
    // Make everything removable again (tests set read-only modes).
    for (auto it = stdfs::recursive_directory_iterator(path_, ec); !ec && it != stdfs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(path_.c_str(), 0755);
    stdfs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const stdfs::path& path() const { return path_; }
  stdfs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  stdfs::path path_;
};

inline void write_file(const stdfs::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

inline std::string read_file(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string out;
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) out.append(buf, static_cast<std::size_t>(in.gcount()));
  return out;
}

inline bool exists_nofollow(const stdfs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Names in a folder, sorted.
inline std::vector<std::string> listing(const stdfs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a forked child; its exit code (77: the machine does not allow the test).
template <class Body>
int in_child(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

inline void send(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

inline std::string receive_all(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    auto n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

class WarningCapture {
 public:
  WarningCapture() {
    previous_ = set_warning_sink([this](std::string_view target, std::string_view message) {
      std::lock_guard lock(mutex_);
      records_.emplace_back(std::string(target), std::string(message));
    });
  }
  ~WarningCapture() { set_warning_sink(std::move(previous_)); }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  std::vector<std::pair<std::string, std::string>> records() {
    std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> records_;
  WarningSink previous_;
};

// A home folder with the known folders, and a context whose scope allows the
// folders listed in `granted`.
struct Home {
  TempDir dir;
  stdfs::path documents = dir / "Documents";
  stdfs::path desktop = dir / "Desktop";
  stdfs::path downloads = dir / "Downloads";
  stdfs::path local_data = dir / "local";
  stdfs::path program_data = local_data / "Plovencade";
  stdfs::path app_data = local_data / "com.plovencade.desktop";
  stdfs::path outside = dir / "outside";
  std::vector<stdfs::path> granted;

  Home() {
    for (const auto& p : {documents, desktop, downloads, local_data, program_data, outside}) stdfs::create_directories(p);
  }

  KnownFolders folders() const {
    return KnownFolders{.document = documents, .desktop = desktop, .download = downloads, .local_data = local_data,
                        .app_local_data = app_data};
  }

  FileCommandContext context() const {
    return FileCommandContext{
        [this](const stdfs::path& p) {
          for (const auto& g : granted) {
            if (lies_inside(p, g)) return true;
          }
          return false;
        },
        [this] { return folders(); }};
  }
};

// What a writer may find at its own temporary name, planted before it runs. Each is removed
// as an entry and the write goes through (`taken`), except a folder that holds something,
// which is left for the user and the write refused. `victim` is a file outside that a
// followed link would reach.
struct Planted {
  const char* name;
  void (*plant)(const stdfs::path& temp, const stdfs::path& victim);
  bool taken;
};
inline std::vector<Planted> planted_at_temporary_name() {
  return {
      {"link", [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_symlink(v, t); }, true},
      {"FIFO", [](const stdfs::path& t, const stdfs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, true},
      {"empty folder", [](const stdfs::path& t, const stdfs::path&) { stdfs::create_directory(t); }, true},
      {"folder holding a file",
       [](const stdfs::path& t, const stdfs::path&) {
         stdfs::create_directory(t);
         std::ofstream(t / "mine.txt") << "user's";
       },
       false},
  };
}

}  // namespace pv::project_files::test
