#include "steel/stability/diagram.hpp"

#include <cmath>

namespace pv::calc::steel {

std::optional<std::string> diagram_problem(const MomentDiagramInput& in, Segment& seg) {
  const auto& x = in.xFt;
  const auto& m = in.mKipFt;
  if (x.size() != m.size()) return "The moment diagram needs one moment per station (xFt and mKipFt differ in length).";
  if (x.size() < 2) return "The moment diagram needs at least two stations.";
  for (std::size_t i = 1; i < x.size(); ++i)
    if (x[i] < x[i - 1]) return "The stations xFt must not decrease.";
  if (in.startFt == 0.0 && in.endFt == 0.0) {
    seg = {x.front(), x.back()};
  } else {
    seg = {in.startFt, in.endFt};
  }
  const double slack = 1e-9 * std::max(1.0, std::fabs(x.back() - x.front()));
  if (!(seg.end > seg.start) || seg.start < x.front() - slack || seg.end > x.back() + slack) {
    return "The segment startFt to endFt must have a positive length and lie within the stations.";
  }
  seg.start = std::max(seg.start, x.front());
  seg.end = std::min(seg.end, x.back());
  return std::nullopt;
}

double moment_at(const MomentDiagramInput& in, double at) {
  const auto& x = in.xFt;
  const auto& m = in.mKipFt;
  if (at <= x.front()) return m.front();
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (at <= x[i]) {
      const double span = x[i] - x[i - 1];
      if (!(span > 0.0)) return m[i];
      return m[i - 1] + (m[i] - m[i - 1]) * (at - x[i - 1]) / span;
    }
  }
  return m.back();
}

}  // namespace pv::calc::steel
