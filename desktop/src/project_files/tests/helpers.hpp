#pragma once
// Shared fixtures of the file-command tests: the scratch folder and handshake of the test
// support, a home with its known folders, and a capture of warning records.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pv/files/fault.hpp"
#include "pv/files/fs.hpp"
#include "pv/project_files/project_files.hpp"
#include "pv/project_files/warn.hpp"
#include "pv/test_support/handshake.hpp"
#include "pv/test_support/scratch.hpp"

namespace pv::project_files::test {

namespace stdfs = std::filesystem;

using test_support::exists_nofollow;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Names in a folder, sorted.
inline std::vector<std::string> listing(const stdfs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The name of Plan.pvd's numbered backup copy `n`.
inline std::string copy_name(std::uint32_t n) { return "Plan (Backup " + std::to_string(n) + ").pvd"; }

using Copies = std::map<std::uint32_t, std::string>;

// What stands at Plan.pvd's copy names 1 to 30 in `folder`: a copy's text, or "(not a file)"
// for anything else there (a folder, a link, a pipe), which the copies must pass over.
inline Copies copies_in(const stdfs::path& folder) {
  Copies out;
  for (std::uint32_t n = 1; n <= 30; ++n) {
    struct stat st {};
    const auto p = folder / copy_name(n);
    if (::lstat(p.c_str(), &st) != 0) continue;
    out[n] = S_ISREG(st.st_mode) ? read_file(p) : "(not a file)";
  }
  return out;
}

using test_support::in_child;
using test_support::Pipe;
using test_support::receive_all;
using test_support::send;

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
