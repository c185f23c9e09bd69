// What opening beneath a granted folder costs: medians of a read and of a save of a
// small file three folders below the root, the old way (the canonical path opened by
// name, O_NOFOLLOW on the last component only) against the new one (the root held by
// descriptor, everything below it opened without following a link), with openat2
// and with the component walk, all in the same run.
// Usage: pv_bench_file_open [--dir FOLDER] [--reps N]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pv/files/fault.hpp"
#include "median_time.hpp"
#include "pv/files/fs.hpp"
#include "pv/files/replace.hpp"

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

using pv::bench::median_us;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pv_bench_file_open: %s failed\n", what);
    std::exit(1);
  }
}

// The old read: the checked canonical path opened by name.
void old_read(const stdfs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  check(fd >= 0, "old read");
  struct stat st {};
  ::fstat(fd, &st);
  char buf[8192];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

void new_read(const stdfs::path& root, const stdfs::path& relative) {
  auto top = pv::files::Folder::open(root);
  check(top.ok(), "root");
  auto file = top->open_regular(relative);
  check(file.ok(), "new read");
  check(file->read_at_most(64).ok(), "read");
}

// The old save: temporary file, write, flush and rename by path, then the folder's flush.
void old_save(const stdfs::path& folder, const std::string& bytes) {
  const auto temp = folder / "Plan.pvd.savetmp", target = folder / "Plan.pvd";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  check(fd >= 0, "old save");
  struct stat st {};
  ::fstat(fd, &st);
  check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
  ::fsync(fd);
  ::close(fd);
  check(::rename(temp.c_str(), target.c_str()) == 0, "rename");
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
}

// The opens of a save alone: the folder and the temporary file, the old way and the new.
void old_save_opens(const stdfs::path& folder) {
  const auto temp = folder / "Plan.pvd.savetmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  check(fd >= 0, "old temp");
  struct stat st {};
  ::fstat(fd, &st);
  ::close(fd);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  check(dir >= 0, "old folder");
  ::close(dir);
}

void new_save_opens(const stdfs::path& root, const stdfs::path& relative) {
  auto folder = pv::files::open_folder_beneath(root, relative);
  check(folder.ok(), "folder");
  check(pv::files::open_reusable_temp(*folder, "Plan.pvd.savetmp", 0666, true).ok(), "new temp");
}

void new_save(const stdfs::path& root, const stdfs::path& relative, const std::string& bytes) {
  auto folder = pv::files::open_folder_beneath(root, relative);
  check(folder.ok(), "folder");
  pv::files::ReplaceOptions options;
  options.temp = pv::files::TempUse::ReuseRegularOnly;
  options.keep_target_mode = true;
  check(pv::files::replace_file(*folder, "Plan.pvd.savetmp", "Plan.pvd", bytes, options).ok(), "new save");
}

}  // namespace

int main(int argc, char** argv) {
  stdfs::path base = stdfs::temp_directory_path();
  int reps = 2001;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--dir") base = argv[i + 1];
    if (a == "--reps") reps = std::atoi(argv[i + 1]);
  }
  std::string pattern = (base / "pv-bench-open-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  const stdfs::path root = stdfs::canonical(pattern);
  const stdfs::path relative = "Projects/2026/Site";
  const stdfs::path folder = root / relative;
  stdfs::create_directories(folder);
  const std::string bytes(4096, 'x');
  {
    FILE* f = std::fopen((folder / "read.txt").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // Interleaved rounds so that drift of the machine hits every path alike.
  struct Row {
    const char* name;
    bool walk;
    bool baseline;
    int reps;
    std::function<void()> body;
    std::vector<double> medians;
  };
  const int save_reps = std::max(1, reps / 20);
  std::vector<Row> rows = {
      {"read, old path", false, true, reps, [&] { old_read(folder / "read.txt"); }, {}},
      {"read, beneath root (openat2)", false, false, reps, [&] { new_read(root, relative / "read.txt"); }, {}},
      {"read, beneath root (walk)", true, false, reps, [&] { new_read(root, relative / "read.txt"); }, {}},
      {"save's opens, old path", false, true, reps, [&] { old_save_opens(folder); }, {}},
      {"save's opens, beneath (openat2)", false, false, reps, [&] { new_save_opens(root, relative); }, {}},
      {"save's opens, beneath (walk)", true, false, reps, [&] { new_save_opens(root, relative); }, {}},
      {"whole save, old path", false, true, save_reps, [&] { old_save(folder, bytes); }, {}},
      {"whole save, beneath (openat2)", false, false, save_reps, [&] { new_save(root, relative, bytes); }, {}},
      {"whole save, beneath (walk)", true, false, save_reps, [&] { new_save(root, relative, bytes); }, {}},
  };
  for (int round = 0; round < 7; ++round) {
    for (auto& row : rows) {
      pv::files::fault::use_component_walk(row.walk);
      row.medians.push_back(median_us(row.reps, row.body));
      pv::files::fault::use_component_walk(false);
    }
  }
  auto med = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("%-36s %11s %7s\n", "4 KiB file, 3 folders below the root", "median us", "ratio");
  double baseline = 1;
  for (const auto& row : rows) {
    const double m = med(row.medians);
    if (row.baseline) baseline = m;
    std::printf("%-36s %11.2f %7.2f\n", row.name, m, m / baseline);
  }
  std::error_code ec;
  stdfs::remove_all(root, ec);
  return 0;
}
