// Whether the plate is stiff enough for the linear (rigid-plate) bearing of the combined checks:
// elastic bending of the longest cantilever under the peak pressure, tp ≥ ℓmax √(3 fp,max / Fy).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/combined.hpp"

namespace pv::calc::steel {

SteelResult check_rigid_plate_validation(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "plateThickness";
  const std::string ref = ed.ref("§J8");
  if (auto bad = base_plate_problem(in)) return not_made(channel, "in", 0.0, in.comboName, ref, *bad);
  const SteelSection& c = in.column;
  std::vector<std::string> section, other;
  for (auto [k, v] : {std::pair{"d", c.d}, {"bf", c.bf}})
    if (!(v > 0.0)) section.emplace_back(k);
  for (auto [k, v] : {std::pair{"bIn", in.bIn}, {"nIn", in.nIn}, {"tpIn", in.tpIn}, {"fyPlateKsi", in.fyPlateKsi},
                      {"fcKsi", in.fcKsi}})
    if (!(v > 0.0)) other.emplace_back(k);
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "in", 0.0, in.comboName, ref, missing_note("rigid plate", section, other));
  }
  if (!(in.puKip > 0.0)) {
    return not_made(channel, "in", 0.0, in.comboName, ref, "Axial compression (puKip > 0) is needed for the bearing pressure.");
  }
  const bool lrfd = is_lrfd(in.methodology);
  const double P = in.puKip;
  const double M = std::fabs(in.muxKipFt) * 12.0;
  const CombinedBearing cb = combined_bearing(in, P, M, lrfd);
  const Bearing b = concrete_bearing(in.fcKsi, in.bIn, in.nIn, in.a2In2);
  const Cantilevers k = cantilevers(in.nIn, in.bIn, c.d, c.bf, P, available_bearing(b, lrfd) * b.A1);
  // The peak pressure: the bearing block's, or the available stress when bearing cannot balance.
  const double fp = cb.solvable ? cb.fp : cb.fp_max;
  const double t_req = k.l * std::sqrt(3.0 * fp / in.fyPlateKsi);
  Intermediates v;
  v.num("m", k.m).num("n", k.n).num("lambda_n", k.lambda_n).num("lMax", k.l).num("fpMax", fp).num("tRequired", t_req);
  return rated(channel, "in", t_req, in.tpIn, in.comboName, ref, std::move(v),
               in.muyKipFt != 0.0 ? "The peak pressure is taken from the major-axis moment; muyKipFt is not used." : "");
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_rigid_plate_validation, steel::check_rigid_plate_validation, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_rigid_plate_validation, steel::check_rigid_plate_validation, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_rigid_plate_validation, steel::check_rigid_plate_validation, steel::aisc360_22)
