// Stresses of an open section under torsion and other forces (H3.3): normal stress against
// yielding (Fy) or buckling (Fcr when given), shear stress against shear yielding (0.6 Fy).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_torsion_open(const TorsionOpenInput& in, const Aisc360Edition& ed) {
  const char* channel = "torsionStress";
  const std::string ref = ed.ref("§H3.3");
  if (!(in.fyKsi > 0.0)) {
    return not_made(channel, "ksi", std::max(std::fabs(in.fnKsi), std::fabs(in.fvKsi)), in.comboName, ref,
                    missing_note("open-section torsion", {}, {"fyKsi"}));
  }
  const Resistance res = resistance(in.methodology, 0.90, 1.67);
  const double fn = std::fabs(in.fnKsi), fv = std::fabs(in.fvKsi);
  const bool buckling = in.fcrKsi > 0.0 && in.fcrKsi < in.fyKsi;
  const double Fn_normal = buckling ? in.fcrKsi : in.fyKsi;
  const double Fn_shear = 0.6 * in.fyKsi;
  const double cap_n = res.available(Fn_normal), cap_v = res.available(Fn_shear);
  const double un = fn / cap_n, uv = fv / cap_v;
  const bool shear_governs = uv > un;
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("fn", fn)
      .num("fv", fv)
      .num("FnNormal", Fn_normal)
      .num("FnShear", Fn_shear)
      .num("unityNormal", un)
      .num("unityShear", uv)
      .str("limitState", shear_governs ? "shear yielding" : buckling ? "buckling" : "yielding");
  return rated(channel, "ksi", shear_governs ? fv : fn, shear_governs ? cap_v : cap_n, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_torsion_open, steel::check_torsion_open, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_torsion_open, steel::check_torsion_open, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_torsion_open, steel::check_torsion_open, steel::aisc360_22)
