#pragma once
// The median wall time of repeated runs of a body, in microseconds: the figure the plain
// (non-Google-Benchmark) benchmarks print against a baseline measured in the same run.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace pv::bench {

inline double median_us(int reps, const std::function<void()>& body) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> v;
  for (int i = 0; i < reps; ++i) {
    auto start = Clock::now();
    body();
    v.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace pv::bench
