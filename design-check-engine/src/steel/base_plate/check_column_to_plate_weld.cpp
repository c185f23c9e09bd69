// Fillet welds all round an I-shaped column at its base plate (J2.4, kds 1.0) by the elastic line
// method: both faces of each flange (the inner faces less the web) and both faces of the web.
// Compression bears on the plate; the welds take tension, the moments and the shear.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/base_plate.hpp"

namespace pv::calc::steel {

SteelResult check_column_to_plate_weld(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "weld";
  const std::string ref = ed.ref("§J2.4");
  if (auto bad = base_plate_problem(in)) return not_made(channel, "kip/in", 0.0, in.comboName, ref, *bad);
  const SteelSection& c = in.column;
  if (c.shape != "I") {
    return not_made(channel, "kip/in", 0.0, in.comboName, ref,
                    "The column weld group is formed for I-shaped columns only, not \"" + c.shape + "\".");
  }
  std::vector<std::string> section, other;
  for (auto [k, v] : {std::pair{"d", c.d}, {"bf", c.bf}, {"tf", c.tf}, {"tw", c.tw}})
    if (!(v > 0.0)) section.emplace_back(k);
  for (auto [k, v] : {std::pair{"weldSizeIn", in.weldSizeIn}, {"fexxKsi", in.fexxKsi}})
    if (!(v > 0.0)) other.emplace_back(k);
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "kip/in", 0.0, in.comboName, ref, missing_note("column weld", section, other));
  }
  const double d = c.d, bf = c.bf, tf = c.tf, tw = c.tw, web = d - 2.0 * tf;
  const double length = 2.0 * bf + 2.0 * (bf - tw) + 2.0 * web;
  // Line moments of inertia (in³ per unit weld size) about x (strong) and y (weak).
  const double Ix = 2.0 * bf * (d / 2.0) * (d / 2.0) + 2.0 * (bf - tw) * (d / 2.0 - tf) * (d / 2.0 - tf) +
                    2.0 * web * web * web / 12.0;
  const double Iy = 2.0 * bf * bf * bf / 12.0 + 4.0 * (std::pow(bf / 2.0, 3.0) - std::pow(tw / 2.0, 3.0)) / 3.0 +
                    2.0 * web * (tw / 2.0) * (tw / 2.0);
  const double Sx = Ix / (d / 2.0), Sy = Iy / (bf / 2.0);
  const double T = std::max({std::fabs(in.tuKip), in.puKip < 0.0 ? -in.puKip : 0.0, 0.0});
  const double fn = T / length + std::fabs(in.muxKipFt) * 12.0 / Sx + std::fabs(in.muyKipFt) * 12.0 / Sy;
  const double fv = std::fabs(in.vuKip) / length;
  const double fr = std::hypot(fn, fv);
  const double te = in.weldSizeIn / std::sqrt(2.0);
  const double Rn = 0.60 * in.fexxKsi * te;  // kds 1.0: the resultant's direction varies round the group
  const Resistance res = resistance(in.methodology, 0.75, 2.00);
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("Lw", length)
      .num("Sx", Sx)
      .num("Sy", Sy)
      .num("fn", fn)
      .num("fv", fv)
      .num("Fnw", 0.60 * in.fexxKsi)
      .num("kds", 1.0)
      .num("te", te)
      .num("Rn", Rn);
  return rated(channel, "kip/in", fr, res.available(Rn), in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_column_to_plate_weld, steel::check_column_to_plate_weld, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_column_to_plate_weld, steel::check_column_to_plate_weld, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_column_to_plate_weld, steel::check_column_to_plate_weld, steel::aisc360_22)
