#pragma once
// The probable maximum moment at a beam's plastic hinge, Mpr = Cpr Ry Fy Ze with
// Cpr = (Fy + Fu)/(2 Fy) ≤ 1.2.

#include <algorithm>
#include <string>

#include "lateral/capacity/steel_moment_frame/records.hpp"
#include "lateral/steps/calc_step.hpp"

namespace pv::calc::lateral::capacity {

inline std::string steps_fmt(double x) { return steps::fmt(x); }

struct ProbableMoment {
  std::string fault;  // the first unusable input, or empty
  double Cpr = 0, Ze = 0, mprKipFt = 0;
};

// Signs, ranges and Fu ≥ Fy are the registry's rows; Ze, which may come from the section, must be there.
inline ProbableMoment probable_moment(const MomentFrameBeam& b, const std::string& at) {
  ProbableMoment p;
  p.Ze = b.zeIn3.value_or(b.section.Zx);
  if (!(p.Ze > 0.0)) {
    p.fault = "`" + at + "." + (b.zeIn3 ? "zeIn3" : "section.Zx") + "` must be a finite number greater than 0.";
    return p;
  }
  p.Cpr = std::min((b.fyKsi + b.fuKsi) / (2.0 * b.fyKsi), 1.2);
  p.mprKipFt = p.Cpr * b.Ry * b.fyKsi * p.Ze / 12.0;
  return p;
}

}  // namespace pv::calc::lateral::capacity
