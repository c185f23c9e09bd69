// Soil bearing of a footing under eccentric load (kern and beyond).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "foundations/ibc_checks.hpp"
#include "foundations/ranges.hpp"

namespace pv::calc::foundations {

using namespace detail;

EccentricBearing check_eccentric_soil_bearing(const EccentricParams& in, const IbcEdition& ed) {
  if (!std::isfinite(in.qAllow) || !(in.qAllow > 0.0)) return {};
  CheckResult r = base("soilBearingEccentric", "psf", in.comboName);
  r.capacity = in.qAllow;
  r.codeRef = ed.ref("§1806.1");

  const double area = in.b * in.l;
  double q_avg = 0.0, q_max = 0.0, factor = 0.0, ux_out = 0.0, uy_out = 0.0;
  bool unstable = false, kern_x = false, kern_y = false;
  std::string mode;
  const double ex = std::fabs(in.ex);
  const double ey = std::fabs(in.ey);

  std::string why = first_non_finite({{"p", in.p}, {"ex", in.ex}, {"ey", in.ey}, {"b", in.b}, {"l", in.l}});
  if (why.empty() && bad_plan(in.b, in.l, in.p)) why = kPlanNote;
  if (why.empty()) why = out_of_range({{"qAllow", in.qAllow}});

  if (!why.empty()) {
    not_made(r, std::move(why));
    r.capacity = in.qAllow;
  } else if (!(area > 0.0) || !(in.p > 0.0)) {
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
  return {r};
}

}  // namespace pv::calc::foundations

PV_CALC_EXPORT(ibc2018_check_eccentric_soil_bearing, foundations::check_eccentric_soil_bearing, foundations::ibc2018)
PV_CALC_EXPORT(ibc2021_check_eccentric_soil_bearing, foundations::check_eccentric_soil_bearing, foundations::ibc2021)
PV_CALC_EXPORT(ibc2024_check_eccentric_soil_bearing, foundations::check_eccentric_soil_bearing, foundations::ibc2024)
