#include "foundations/ibc_checks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/number_text.hpp"

namespace pv::calc::foundations {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// demand / capacity, +inf for a demand against nothing, 0 when there is neither.
double ratio_or_inf(double demand, double capacity, bool has_demand) {
  if (capacity > 0.0) return demand / capacity;
  return has_demand ? kInf : 0.0;
}

CheckResult base(std::string channel, std::string unit, const std::string& combo) {
  CheckResult r;
  r.channel = std::move(channel);
  r.unit = std::move(unit);
  r.combo = combo;
  return r;
}

}  // namespace

CheckResult check_concentric_soil_bearing(const IbcEdition& ed, const FoundationConcentricInput& in) {
  CheckResult r = base("soilBearingConcentric", "psf", in.comboName);
  const double area = in.b * in.l;
  const double q = area > 0.0 ? in.p / area : 0.0;
  r.demand = q;
  r.capacity = in.qAllow;
  r.unity = ratio_or_inf(q, in.qAllow, q > 0.0);
  r.status = status_from_unity(r.unity);
  r.codeRef = ed.ref("§1806.1");
  r.intermediates.num("P", in.p).num("B", in.b).num("L", in.l).num("area", area).num("q", q)
      .num("qAllow", in.qAllow).str("mode", "uniform");
  return r;
}

CheckResult check_sliding(const IbcEdition& ed, const FoundationSlidingInput& in) {
  CheckResult r = base("sliding", "lb", in.comboName);
  const double resisting_load = std::max(in.p, 0.0);
  const double resist = in.mu * resisting_load;
  const double required = in.sf * std::fabs(in.v);
  r.demand = required;
  r.capacity = resist;
  r.codeRef = ed.ref("§1605.1.1 (μ=" + shortest_decimal(in.mu) + ", SF=" + shortest_decimal(in.sf) + ")");
  if (!(in.sf > 0.0)) {
    // Without a required safety factor nothing is demanded, which must not read as a pass.
    r.unity = 0.0;
    r.status = Status::NotApplicable;
    r.note = "Sliding check not made: the required safety factor SF must be greater than 0.";
  } else {
    r.unity = ratio_or_inf(required, resist, in.v != 0.0);
    r.status = status_from_unity(r.unity);
  }
  r.intermediates.num("P", in.p).num("V", in.v).num("mu", in.mu).num("SF", in.sf).num("Presist", resisting_load)
      .num("slideResist", resist).num("slideRequired", required);
  return r;
}

CheckResult check_overturning(const IbcEdition& ed, const FoundationOverturningInput& in) {
  CheckResult r = base("overturning", "lb-ft", in.comboName);
  const double resisting_load = std::max(in.p, 0.0);
  const double resist_x = resisting_load * in.l / 2.0;
  const double resist_y = resisting_load * in.b / 2.0;
  const double over_x = std::fabs(in.mx);
  const double over_y = std::fabs(in.my);
  const bool sf_given = in.sf > 0.0;
  const double sf = in.sf;
  const double ux = ratio_or_inf(over_x * sf, resist_x, over_x != 0.0);
  const double uy = ratio_or_inf(over_y * sf, resist_y, over_y != 0.0);
  const bool govern_x = ux >= uy || std::isnan(uy);
  r.demand = govern_x ? over_x : over_y;
  const double governing_resist = govern_x ? resist_x : resist_y;
  r.codeRef = ed.ref("§1605.1.1 (SF=" + shortest_decimal(in.sf) + ")");
  if (!sf_given) {
    r.capacity = 0.0;
    r.unity = 0.0;
    r.status = Status::NotApplicable;
    r.note = "Overturning check not made: the required safety factor SF must be greater than 0.";
  } else {
    r.capacity = governing_resist / sf;
    r.unity = std::max(ux, uy);
    if (std::isnan(ux) || std::isnan(uy)) r.unity = std::numeric_limits<double>::quiet_NaN();
    r.status = status_from_unity(r.unity);
  }
  r.intermediates.num("P", in.p).num("Mx", in.mx).num("My", in.my).num("B", in.b).num("L", in.l)
      .num("SF", in.sf).num("Presist", resisting_load).num("Mover_x", over_x).num("Mover_y", over_y)
      .num("Mresist_x", resist_x).num("Mresist_y", resist_y).num("uX", ux).num("uY", uy)
      .str("governingAxis", govern_x ? "X" : "Y");
  return r;
}

std::optional<CheckResult> check_eccentric_soil_bearing(const IbcEdition& ed, const EccentricParams& in) {
  if (!std::isfinite(in.qAllow) || !(in.qAllow > 0.0)) return std::nullopt;
  CheckResult r = base("soilBearingEccentric", "psf", in.comboName);
  r.capacity = in.qAllow;
  r.codeRef = ed.ref("§1806.1");

  const double area = in.b * in.l;
  double q_avg = 0.0, q_max = 0.0, factor = 0.0, ux_out = 0.0, uy_out = 0.0;
  bool unstable = false, kern_x = false, kern_y = false;
  std::string mode;
  const double ex = std::fabs(in.ex);
  const double ey = std::fabs(in.ey);

  if (!(area > 0.0) || !(in.p > 0.0)) {
    mode = "no-compression";
    r.demand = 0.0;
    r.unity = 0.0;
    r.status = Status::Ok;
  } else {
    q_avg = in.p / area;
    if (ex >= in.b / 2.0 || ey >= in.l / 2.0) {
      mode = "unstable";
      unstable = true;
      q_max = 100.0 * in.qAllow;
      r.demand = q_max;
      r.unity = 100.0;
      r.status = Status::Fail;
      r.note = "Overturning-unstable: eccentricity outside footprint (|e| ≥ B/2 or L/2). Increase footing dimensions.";
    } else {
      if (ex < 1e-6 && ey < 1e-6) {
        mode = "uniform";
        q_max = q_avg;
      } else {
        const double ux = 6.0 * ex / in.b;
        const double uy = 6.0 * ey / in.l;
        kern_x = ex <= in.b / 6.0;
        kern_y = ey <= in.l / 6.0;
        if (ux + uy <= 1.0) {
          mode = "trapezoidal";
          factor = 1.0 + ux + uy;
          q_max = q_avg * factor;
        } else {
          // Partial bearing: the resultant leaves the kern and part of the base lifts off.
          const double qx = 2.0 * in.p / (3.0 * in.l * (in.b / 2.0 - ex));
          const double qy = 2.0 * in.p / (3.0 * in.b * (in.l / 2.0 - ey));
          ux_out = qx;
          uy_out = qy;
          if (ex >= 1e-6 && ey >= 1e-6) {
            mode = "corner-triangle (biaxial kern violation)";
            q_max = 3.0 * in.p / (8.0 * (in.b / 2.0 - ex) * (in.l / 2.0 - ey));
          } else {
            mode = "triangular (kern violation)";
            q_max = std::max(qx, qy);
          }
          r.codeRef = ed.ref("§1806.1 (Bowles partial bearing)");
        }
      }
      r.demand = q_max;
      r.unity = q_max / in.qAllow;
      r.status = status_from_unity(r.unity);
    }
  }
  r.intermediates.num("P", in.p).num("ex", in.ex).num("ey", in.ey).num("B", in.b).num("L", in.l)
      .num("area", area).num("qAvg", q_avg).num("qMax", q_max).str("mode", mode).flag("unstable", unstable)
      .num("factor", factor).num("uX", ux_out).num("uY", uy_out).flag("inKernX", kern_x)
      .flag("inKernY", kern_y);
  return r;
}

}  // namespace pv::calc::foundations
