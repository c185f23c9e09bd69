#pragma once
// The probable maximum moment at a beam's plastic hinge, Mpr = Cpr Ry Fy Ze with
// Cpr = (Fy + Fu)/(2 Fy) ≤ 1.2.

#include <algorithm>
#include <cmath>
#include <string>

#include "lateral/capacity/steel_moment_frame/records.hpp"
#include "lateral/steps/calc_step.hpp"
#include "steel/ranges.hpp"

namespace pv::calc::lateral::capacity {

inline std::string steps_fmt(double x) { return steps::fmt(x); }

struct ProbableMoment {
  std::string fault;  // the first unusable input, or empty
  double Cpr = 0, Ze = 0, mprKipFt = 0;
};

inline ProbableMoment probable_moment(const MomentFrameBeam& b, const std::string& at) {
  ProbableMoment p;
  auto bad = [&](const char* key, const char* rule) {
    p.fault = "`" + at + "." + key + "` must be a finite number" + rule + ".";
    return p;
  };
  if (!std::isfinite(b.fyKsi) || b.fyKsi <= 0.0) return bad("fyKsi", " above 0");
  if (!std::isfinite(b.fuKsi) || b.fuKsi < b.fyKsi) return bad("fuKsi", " not below fyKsi");
  for (auto [key, x] : {std::pair{".fyKsi", b.fyKsi}, std::pair{".fuKsi", b.fuKsi}}) {
    if (auto far = steel::outside(at + key, x)) {
      p.fault = *far;
      return p;
    }
  }
  if (!std::isfinite(b.Ry) || b.Ry <= 0.0) return bad("Ry", " above 0");
  if (!std::isfinite(b.lhFt) || b.lhFt <= 0.0) return bad("lhFt", " above 0");
  if (!std::isfinite(b.shIn) || b.shIn < 0.0) return bad("shIn", " not below 0");
  if (!std::isfinite(b.gravityShearKip)) return bad("gravityShearKip", "");
  p.Ze = b.zeIn3.value_or(b.section.Zx);
  if (!std::isfinite(p.Ze) || p.Ze <= 0.0) return bad(b.zeIn3 ? "zeIn3" : "section.Zx", " above 0");
  p.Cpr = std::min((b.fyKsi + b.fuKsi) / (2.0 * b.fyKsi), 1.2);
  p.mprKipFt = p.Cpr * b.Ry * b.fyKsi * p.Ze / 12.0;
  return p;
}

}  // namespace pv::calc::lateral::capacity
