#pragma once
// Time stamps at the stages of one automation round trip, for the staged round-trip
// benchmark's own build (configured with -DPV_TRACE_POINTS=ON). In every other build
// the macros expand to nothing.
//
//   PV_TRACE(Line)   the reader has a complete request line
//   PV_TRACE(Post)   a host message is queued for the page's main loop
//   PV_TRACE(Eval)   the main loop hands the page its script or its channel messages
//   PV_TRACE(Call)   a page's call (not the bridge's standing request) is read on the main thread
//   PV_TRACE(Write)  the writer has written a record line
//   PV_TRACE_DUMP()  writes every stamp to standard error as "pv-trace <point> <ns>"
#ifdef PV_TRACE_POINTS
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>

namespace pv::shell::trace {

enum class Point : unsigned char { Line, Post, Eval, Call, Write };

struct Stamp {
  Point point;
  long long ns;  // CLOCK_MONOTONIC, the clock a driver's process.hrtime() reads
};

inline constexpr std::size_t kCapacity = std::size_t{1} << 16;
inline std::array<Stamp, kCapacity> g_stamps;
inline std::atomic<std::size_t> g_count{0};

inline void stamp(Point point) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::size_t at = g_count.fetch_add(1, std::memory_order_acq_rel);
  if (at < kCapacity) g_stamps[at] = Stamp{point, now.tv_sec * 1'000'000'000LL + now.tv_nsec};
}

inline void dump(int fd) {
  static constexpr const char* kNames[] = {"line", "post", "eval", "call", "write"};
  const std::size_t count = g_count.load(std::memory_order_acquire);
  char text[64];
  for (std::size_t i = 0; i < count && i < kCapacity; ++i) {
    const int n = std::snprintf(text, sizeof text, "pv-trace %s %lld\n",
                                kNames[static_cast<int>(g_stamps[i].point)], g_stamps[i].ns);
    if (n > 0 && ::write(fd, text, static_cast<std::size_t>(n)) < 0) return;
  }
}

}  // namespace pv::shell::trace

#define PV_TRACE(point) ::pv::shell::trace::stamp(::pv::shell::trace::Point::point)
#define PV_TRACE_DUMP() ::pv::shell::trace::dump(2)
#else
#define PV_TRACE(point) ((void)0)
#define PV_TRACE_DUMP() ((void)0)
#endif
