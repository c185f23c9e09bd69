// Bearing and tear-out at a bolt hole. 360-10 writes them as one equation (J3-6a, -6b); 360-16
// separates bearing (J3-6a, -6b) from tear-out (J3-6c, -6d); the strength is the smaller.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_plate_hole_bearing(const PlateHoleBearingInput& in, const Aisc360Edition& ed) {
  const char* channel = "boltBearing";
  const std::string ref = ed.ref(ed.bolt_bearing_ref);
  std::vector<std::string> missing;
  for (auto [k, v] : {std::pair{"boltDiaIn", in.boltDiaIn}, {"tIn", in.tIn}, {"fuKsi", in.fuKsi}, {"lcIn", in.lcIn}})
    if (!(v > 0.0)) missing.emplace_back(k);
  if (!missing.empty()) return not_made(channel, "kip", in.rKip, in.comboName, ref, missing_note("bolt bearing", {}, missing));
  const bool deformation = !in.deformationNotConsidered;
  const double bearing = (deformation ? 2.4 : 3.0) * in.boltDiaIn * in.tIn * in.fuKsi;
  const double tearout = (deformation ? 1.2 : 1.5) * in.lcIn * in.tIn * in.fuKsi;
  const double Rn = std::min(bearing, tearout);
  const Resistance res = resistance(in.methodology, 0.75, 2.00);
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("Rn_bearing", bearing)
      .num("Rn_tearout", tearout)
      .num("lc", in.lcIn)
      .num("Rn", Rn)
      .str("limitState", tearout < bearing ? "tear-out" : "bearing")
      .flag("deformationConsidered", deformation);
  return rated(channel, "kip", std::fabs(in.rKip), res.available(Rn), in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_plate_hole_bearing, steel::check_plate_hole_bearing, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_plate_hole_bearing, steel::check_plate_hole_bearing, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_plate_hole_bearing, steel::check_plate_hole_bearing, steel::aisc360_22)
