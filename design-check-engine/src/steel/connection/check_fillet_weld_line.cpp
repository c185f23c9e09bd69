// A line of fillet weld per unit length (J2.4) with the directional factor, and the base metal
// it is laid on in shear (J4.2) when its thickness is given.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_fillet_weld_line(const FilletWeldLineInput& in, const Aisc360Edition& ed) {
  const char* channel = "weld";
  std::vector<std::string> missing;
  if (!(in.weldSizeIn > 0.0)) missing.emplace_back("weldSizeIn");
  if (!(in.fexxKsi > 0.0)) missing.emplace_back("fexxKsi");
  const bool base = in.baseThicknessIn > 0.0;
  if (base && !(in.fyBaseKsi > 0.0) && !(in.fuBaseKsi > 0.0)) missing.emplace_back("fyBaseKsi or fuBaseKsi");
  if (!missing.empty()) {
    return not_made(channel, "kip/in", in.ruKipPerIn, in.comboName, ed.ref("§J2.4"),
                    missing_note("fillet weld", {}, missing));
  }
  const bool lrfd = is_lrfd(in.methodology);
  const double s = std::fabs(std::sin(in.angleDeg * kPi / 180.0));
  const double kds = 1.0 + 0.5 * std::pow(s, 1.5);
  const double te = in.weldSizeIn / std::sqrt(2.0);
  const double Fnw = 0.60 * in.fexxKsi * kds;
  const double Rn = Fnw * te;
  const Resistance weld = resistance(in.methodology, 0.75, 2.00);
  double capacity = weld.available(Rn);
  std::string ref = "§J2.4", limit = "weld metal";
  std::optional<double> RnBM;
  if (base) {
    // J4.2 per unit length: shear yielding 0.60 Fy t (φ 1.00, Ω 1.50), shear rupture 0.60 Fu t (φ 0.75, Ω 2.00).
    double best = std::numeric_limits<double>::infinity(), best_rn = 0.0;
    const char* best_name = "";
    if (in.fyBaseKsi > 0.0) {
      const double y = 0.60 * in.fyBaseKsi * in.baseThicknessIn;
      best = lrfd ? y : y / 1.50, best_rn = y, best_name = "base metal shear yielding";
    }
    if (in.fuBaseKsi > 0.0) {
      const double u = 0.60 * in.fuBaseKsi * in.baseThicknessIn;
      const double a = lrfd ? 0.75 * u : u / 2.00;
      if (a < best) best = a, best_rn = u, best_name = "base metal shear rupture";
    }
    RnBM = best_rn;
    if (best < capacity) capacity = best, ref = "§J4.2", limit = best_name;
  }
  Intermediates v;
  v.opt("phi", weld.phi_used())
      .opt("omega", weld.omega_used())
      .num("Fnw", Fnw)
      .num("kds", kds)
      .num("te", te)
      .num("Rn", Rn)
      .opt("RnBM", RnBM)
      .str("limitState", limit);
  return rated(channel, "kip/in", std::fabs(in.ruKipPerIn), capacity, in.comboName, ed.ref(ref), std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_fillet_weld_line, steel::check_fillet_weld_line, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_fillet_weld_line, steel::check_fillet_weld_line, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_fillet_weld_line, steel::check_fillet_weld_line, steel::aisc360_22)
