#pragma once
// A scratch folder (canonical) and small file helpers for the file layer's tests.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pv/files/fault.hpp"

namespace pv::files::test {

namespace stdfs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (stdfs::temp_directory_path() / "pv-layer-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = stdfs::canonical(pattern);
  }
  ~TempDir() {
    std::error_code ec;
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
  out << contents;
}

inline bool exists_nofollow(const stdfs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline std::string read_file(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string out;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) out.append(buf, static_cast<std::size_t>(in.gcount()));
  return out;
}

// Runs the test body once with openat2 and once with the component walk.
class WalkMode {
 public:
  explicit WalkMode(bool walk) { fault::use_component_walk(walk); }
  ~WalkMode() { fault::use_component_walk(false); }
  WalkMode(const WalkMode&) = delete;
  WalkMode& operator=(const WalkMode&) = delete;
};

}  // namespace pv::files::test
