// Medians of the project file commands against a floor measured in the same run:
//   save_project_atomic of 1, 20 and 100 MB beside `dd conv=fsync` of the same bytes
//   into the same folder; prune_autosave_roots over a tree of old files beside
//   `find -delete` of an equal tree.
// Usage: pv_bench_project_files [--dir FOLDER] [--reps N] [--prune-files N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pv/files/fs.hpp"
#include "pv/project_files/project_files.hpp"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_plain(const stdfs::path& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::exit(1);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// folders x files_per_folder files of 64 bytes, all a year old.
void build_tree(const stdfs::path& root, int folders, int files_per_folder) {
  stdfs::create_directories(root);
  const std::string bytes(64, 'x');
  const std::int64_t old = pv::files::now_ns() - 365LL * 86'400 * 1'000'000'000;
  for (int d = 0; d < folders; ++d) {
    auto folder = root / ("session-" + std::to_string(d));
    stdfs::create_directory(folder);
    for (int i = 0; i < files_per_folder; ++i) {
      auto file = folder / ("autosave-" + std::to_string(i) + ".pvd");
      int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
      ::close(fd);
      (void)pv::files::set_mtime(file, old);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  stdfs::path dir;
  int reps = 5;
  int prune_files = 100'000;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--reps" && i + 1 < argc) reps = std::atoi(argv[++i]);
    else if (a == "--prune-files" && i + 1 < argc) prune_files = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--dir FOLDER] [--reps N] [--prune-files N]\n", argv[0]);
      return 2;
    }
  }
  bool own_dir = dir.empty();
  if (own_dir) {
    std::string pattern = (stdfs::temp_directory_path() / "pv-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  dir = stdfs::canonical(dir);
  pv::project_files::FileCommandContext context{[](const stdfs::path&) { return true; },
                                        [] { return pv::project_files::KnownFolders{}; }};

  std::printf("folder: %s, %d repetitions, medians in ms\n\n", dir.c_str(), reps);
  std::printf("%-28s %12s %12s %8s\n", "case", "ours", "floor", "ratio");

  std::mt19937_64 gen(42);
  for (int mb : {1, 20, 100}) {
    std::string bytes(static_cast<std::size_t>(mb) << 20, '\0');
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      auto v = gen();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    const auto source = dir / "source.bin";
    const auto target = dir / "Bench.pvd";
    const auto dd_target = dir / "dd.pvd";
    write_plain(source, bytes);
    std::vector<double> ours, floor;
    for (int r = 0; r < reps + 1; ++r) {  // the first round warms up and is not counted
      for (int order = 0; order < 2; ++order) {
        ::sync();
        if ((order == 0) == (r % 2 == 0)) {
          auto t = Clock::now();
          auto result = pv::project_files::save_project_atomic(target.native(), bytes, context);
          double ms = ms_since(t);
          if (!result) {
            std::fprintf(stderr, "save failed: %s\n", result.error().c_str());
            return 1;
          }
          if (r > 0) ours.push_back(ms);
        } else {
          auto t = Clock::now();
          int rc = run({"dd", "if=" + source.native(), "of=" + dd_target.native(), "bs=1M", "conv=fsync"});
          double ms = ms_since(t);
          if (rc != 0) {
            std::fprintf(stderr, "dd failed\n");
            return 1;
          }
          if (r > 0) floor.push_back(ms);
        }
      }
    }
    std::printf("%-28s %12.2f %12.2f %8.2f\n", ("save " + std::to_string(mb) + " MB vs dd").c_str(), median(ours),
                median(floor), median(ours) / median(floor));
    stdfs::remove(source);
    stdfs::remove(target);
    stdfs::remove(dd_target);
  }

  const int per_folder = 100;
  const int folders = std::max(1, prune_files / per_folder);
  std::vector<double> ours, floor;
  int prune_reps = std::max(1, std::min(reps, 3));
  for (int r = 0; r < prune_reps; ++r) {
    const auto a = dir / "prune-ours";
    const auto b = dir / "prune-find";
    build_tree(a, folders, per_folder);
    build_tree(b, folders, per_folder);
    ::sync();
    auto t = Clock::now();
    auto report = pv::project_files::prune_autosave_roots({a}, {}, pv::files::now_ns());
    ours.push_back(ms_since(t));
    if (report.files_removed != static_cast<std::uint64_t>(folders * per_folder) || report.failures != 0) {
      std::fprintf(stderr, "prune removed %llu files with %llu failures\n",
                   static_cast<unsigned long long>(report.files_removed),
                   static_cast<unsigned long long>(report.failures));
      return 1;
    }
    ::sync();
    t = Clock::now();
    if (run({"find", b.native(), "-mindepth", "1", "-delete"}) != 0) return 1;
    floor.push_back(ms_since(t));
    stdfs::remove_all(a);
    stdfs::remove_all(b);
  }
  std::printf("%-28s %12.2f %12.2f %8.2f\n",
              ("prune " + std::to_string(folders * per_folder) + " files vs find").c_str(), median(ours),
              median(floor), median(ours) / median(floor));
  if (own_dir) stdfs::remove_all(dir);
  return 0;
}
