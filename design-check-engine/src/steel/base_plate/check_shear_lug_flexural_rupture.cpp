// Flexural rupture of the shear lug at its root: Mn = Fu Znet, Znet = W t²/4 of the full width
// (the lug carries no holes), with the rupture factors of J4.1(b) (φ 0.75, Ω 2.00), as the Manual
// takes flexural rupture of connecting elements. F13.1 (holes in tension flanges) is not used.
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/lug.hpp"

namespace pv::calc::steel {

SteelResult check_shear_lug_flexural_rupture(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "moment";
  const std::string ref = ed.ref("§J4.1(b)");
  if (auto why = lug_problem(in, "shear lug rupture", false, true)) return not_made(channel, "kip-ft", 0.0, in.comboName, ref, *why);
  const ShearLug& l = *in.lug;
  const LugMoment m = lug_moment(in);
  const double Znet = l.widthIn * l.thicknessIn * l.thicknessIn / 4.0;
  const double Mn = l.fuKsi * Znet;
  const Resistance res = resistance(in.methodology, 0.75, 2.00);
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("hbearing", m.hbearing)
      .num("Mlug", m.Mlug / 12.0)
      .num("Znet", Znet)
      .num("Mn", Mn / 12.0);
  return rated(channel, "kip-ft", m.Mlug / 12.0, res.available(Mn) / 12.0, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_shear_lug_flexural_rupture, steel::check_shear_lug_flexural_rupture, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_shear_lug_flexural_rupture, steel::check_shear_lug_flexural_rupture, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_shear_lug_flexural_rupture, steel::check_shear_lug_flexural_rupture, steel::aisc360_22)
