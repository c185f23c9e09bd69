// Base-plate bending from anchor-rod tension: the rods on the tension side pull the plate about a
// line at the column flange's mid-thickness; the width resisting is B, or twice the lever per
// rod when that is less (a 45° spread from each rod).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/base_plate.hpp"

namespace pv::calc::steel {

SteelResult check_base_plate_plate_bending_uplift(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "plateThickness";
  const std::string ref = ed.ref("§J8");
  if (auto bad = base_plate_problem(in)) return not_made(channel, "in", 0.0, in.comboName, ref, *bad);
  const SteelSection& c = in.column;
  std::vector<std::string> section, other;
  if (!(c.d > 0.0)) section.emplace_back("d");
  if (!(c.tf > 0.0)) section.emplace_back("tf");
  for (auto [k, v] : {std::pair{"bIn", in.bIn}, {"nIn", in.nIn}, {"tpIn", in.tpIn}, {"fyPlateKsi", in.fyPlateKsi},
                      {"anchorOffsetIn", in.anchorOffsetIn}, {"anchorsInTension", in.anchorsInTension}})
    if (!(v > 0.0)) other.emplace_back(k);
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "in", 0.0, in.comboName, ref, missing_note("base plate uplift", section, other));
  }
  // Uplift: the given tension, or a net tensile axial load (negative puKip).
  const double T = std::max(std::fabs(in.tuKip), in.puKip < 0.0 ? -in.puKip : 0.0);
  const double x = in.nIn / 2.0 - in.anchorOffsetIn - c.d / 2.0 + c.tf / 2.0;
  if (!(x > 0.0)) {
    return not_made(channel, "in", 0.0, in.comboName, ref,
                    "The anchor rods lie within the column's flanges: the plate is not bent by their tension.");
  }
  const bool lrfd = is_lrfd(in.methodology);
  const double width = std::min(in.bIn, 2.0 * x * in.anchorsInTension);
  const double Mpl = T * x / width;
  const double t_req = thickness_for(Mpl, in.fyPlateKsi, lrfd);
  Intermediates v;
  v.opt("phi", lrfd ? std::optional<double>(0.90) : std::nullopt)
      .opt("omega", lrfd ? std::nullopt : std::optional<double>(1.67))
      .num("Tu", T)
      .num("x", x)
      .num("bEffective", width)
      .num("Mpl", Mpl)
      .num("tRequired", t_req);
  return rated(channel, "in", t_req, in.tpIn, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_base_plate_plate_bending_uplift, steel::check_base_plate_plate_bending_uplift, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_base_plate_plate_bending_uplift, steel::check_base_plate_plate_bending_uplift, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_base_plate_plate_bending_uplift, steel::check_base_plate_plate_bending_uplift, steel::aisc360_22)
