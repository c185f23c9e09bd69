// Linked into every benchmark of a build configured with PV_BENCH_BUILD_ONLY: its figures are not
// the release build's. Only a terminal hears it, so no script that reads a benchmark's output
// sees a difference.
#include <unistd.h>

#include <cstdio>

namespace {

[[maybe_unused]] const bool kNoticeShown = [] {
  if (isatty(STDERR_FILENO) == 1)
    std::fputs("note: this benchmark was compiled at -O1 only to prove that it builds "
               "(PV_BENCH_BUILD_ONLY); configure with -DPV_BENCH_BUILD_ONLY=OFF to measure\n",
               stderr);
  return true;
}();

}  // namespace
