// Flexible diaphragm: the story force spread uniformly over the plan and carried to the lines of
// resistance as simple spans between them, overhanging to the end lines (ASCE 7 §12.3.1).
#include <algorithm>
#include <numeric>

#include "lateral/distribute/records.hpp"

namespace pv::calc::lateral::distribute {

using steps::fmt;

void distribute_flexible(const DiaphragmDistributeInput& in, DiaphragmDistribution& r, steps::StepLog& log) {
  const bool along_x = in.direction == Direction::X;
  const double L = along_x ? in.dimensionYFt : in.dimensionXFt;
  const char* dim_key = along_x ? "dimensionYFt" : "dimensionXFt";
  if (!(L > 0.0)) {
    r.note = std::string("`") + dim_key + "` must be greater than 0: the story force is spread over the plan dimension "
             "perpendicular to it.";
    return;
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    if (in.lines[i].direction != in.direction) continue;
    if (!(in.lines[i].positionFt >= 0.0 && in.lines[i].positionFt <= L)) {
      r.note = "`lines[" + std::to_string(i) + "].positionFt` lies outside the plan (0 to " + fmt(L) + " ft).";
      return;
    }
    order.push_back(i);
  }
  if (order.empty()) {
    r.note = std::string("No line of resistance in direction ") + (along_x ? "X" : "Y") +
             ": the story force has nowhere to go.";
    return;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return in.lines[a].positionFt < in.lines[b].positionFt; });
  const double w = log.num("w", "story force per unit length of the plan", "V / L",
                           fmt(in.storyForceKip) + " / " + fmt(L), in.storyForceKip / L, "kip/ft");
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double p = in.lines[order[k]].positionFt;
    const double from = k == 0 ? 0.0 : (in.lines[order[k - 1]].positionFt + p) / 2.0;
    const double to = k + 1 == order.size() ? L : (p + in.lines[order[k + 1]].positionFt) / 2.0;
    LineForce& o = r.lines[order[k]];
    o.tributaryWidthFt = to - from;
    o.directKip = w * (to - from);
    o.caseForcesKip = {o.directKip};
    o.designKip = std::fabs(o.directKip);
    const std::string& label = in.lines[order[k]].label;
    const std::string tag = " (" + (label.empty() ? std::to_string(order[k] + 1) : label) + ")";
    log.num("F" + tag, "reaction of the tributary spans", "w × tributary width",
            fmt(w) + " × (" + fmt(to) + " − " + fmt(from) + ")", o.directKip, "kip");
  }
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    if (in.lines[i].direction != in.direction) r.lines[i].caseForcesKip = {0.0};
  }
  r.available = true;
}

}  // namespace pv::calc::lateral::distribute
