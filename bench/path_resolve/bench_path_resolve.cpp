// What resolving a path of many nested folders costs, at 250, 500, 1,000 and 2,000
// levels: medians of the file plugin's resolution (canonical_for_scope, with a missing
// last name as a new file has) and of the file layer's canonical(), each beside the
// 250-deep median of the same run. Linear growth shows as ratios near 2, 4 and 8; the
// per-level figure stays flat. The same is measured for the earlier resolution (one
// std::filesystem::canonical per component) at 125 and 250 levels, where it is still
// quick enough to run.
// Usage: pv_bench_path_resolve [--dir FOLDER] [--reps N]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "median_time.hpp"
#include "pv/files/fs.hpp"
#include "pv/shell/plugins/fs.hpp"

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

using pv::bench::median_us;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pv_bench_path_resolve: %s failed\n", what);
    std::exit(1);
  }
}

// The earlier resolution: each component made canonical by the standard library.
std::optional<stdfs::path> earlier_resolution(const stdfs::path& path) {
  stdfs::path resolved = path.root_path();
  auto it = path.begin();
  ++it;
  for (; it != path.end(); ++it) {
    if (it->empty() || *it == ".") continue;
    const stdfs::path candidate = resolved / *it;
    std::error_code ec;
    const auto st = stdfs::symlink_status(candidate, ec);
    if (!ec && stdfs::exists(st)) {
      resolved = stdfs::canonical(candidate, ec);
      if (ec) return std::nullopt;
      continue;
    }
    resolved = candidate;
    for (++it; it != path.end(); ++it) resolved /= *it;
    break;
  }
  return resolved;
}

}  // namespace

int main(int argc, char** argv) {
  stdfs::path base = stdfs::temp_directory_path();
  int reps = 21;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--dir") == 0) base = argv[i + 1];
    if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
  }
  std::string pattern = (base / "pv-bench-resolve-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr, "scratch folder");
  const stdfs::path top = stdfs::canonical(pattern);

  // 2,000 folders "d" nested, made through descriptors.
  constexpr int kDeepest = 2000;
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < kDeepest; ++i) {
    check(::mkdirat(fd, "d", 0700) == 0, "mkdir");
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
    check(fd >= 0, "open");
  }
  ::close(fd);
  const auto at_depth = [&](int depth) {
    std::string p = top.string();
    for (int i = 0; i < depth; ++i) p += "/d";
    return stdfs::path(p);
  };

  std::printf("levels  scope resolution us  ratio  us/level   canonical() us  ratio  us/level\n");
  double scope_base = 0, canon_base = 0;
  for (int depth : {250, 500, 1000, 2000}) {
    const auto folder = at_depth(depth);
    const auto file = folder / "new.pvd";
    check(pv::shell::plugins::canonical_for_scope(file) == file, "scope resolution");
    check(pv::files::canonical(folder).ok() && *pv::files::canonical(folder) == folder, "canonical");
    const double scope = median_us(reps, [&] { (void)pv::shell::plugins::canonical_for_scope(file); });
    const double canon = median_us(reps, [&] { (void)pv::files::canonical(folder); });
    if (depth == 250) {
      scope_base = scope;
      canon_base = canon;
    }
    std::printf("%6d  %19.1f  %5.2f  %8.3f   %14.1f  %5.2f  %8.3f\n", depth, scope, scope / scope_base,
                scope / depth, canon, canon / canon_base, canon / depth);
  }
  std::printf("\nthe earlier resolution, same tree:\n");
  double earlier_base = 0;
  for (int depth : {125, 250}) {
    const auto file = at_depth(depth) / "new.pvd";
    check(earlier_resolution(file) == file, "earlier resolution");
    const double earlier = median_us(std::min(reps, 5), [&] { (void)earlier_resolution(file); });
    if (depth == 125) earlier_base = earlier;
    std::printf("%6d  %19.1f  %5.2f  %8.3f\n", depth, earlier, earlier / earlier_base, earlier / depth);
  }

  // The tree goes the way it came, from the bottom up.
  for (int depth = kDeepest; depth >= 1; --depth) ::rmdir(at_depth(depth).c_str());
  ::rmdir(top.c_str());
  return 0;
}
