#pragma once
// Positions along a member, ft: sorted with near-equal ones merged, and found again by position.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace pv::calc::solver {

inline constexpr double kMergeFt = 1e-9;

// Sorted, leaving out each position within kMergeFt of the one kept before it.
inline std::vector<double> merged(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  std::vector<double> out;
  for (double x : xs)
    if (out.empty() || x - out.back() > kMergeFt) out.push_back(x);
  return out;
}

// The index of the first sorted position not below x - tol.
inline std::size_t index_of(const std::vector<double>& xs, double x, double tol = kMergeFt) {
  return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x - tol) - xs.begin());
}

}  // namespace pv::calc::solver
