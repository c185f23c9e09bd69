// Concrete bearing under a base plate (J8): Pp = 0.85 f'c A1 √(A2/A1) ≤ 1.7 f'c A1.
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/base_plate.hpp"
#include "steel/ranges.hpp"

namespace pv::calc::steel {

SteelResult check_base_plate_concrete_bearing(const BasePlateBearingInput& in, const Aisc360Edition& ed) {
  const char* channel = "concreteBearing";
  const std::string ref = ed.ref("§J8");
  if (auto bad = bad_overrides(in.overrides, ed)) return not_made(channel, "kip", in.puKip, in.comboName, ref, *bad);
  std::vector<std::string> missing;
  for (auto [k, v] : {std::pair{"fcKsi", in.fcKsi}, {"bIn", in.bIn}, {"nIn", in.nIn}})
    if (!(v > 0.0)) missing.emplace_back(k);
  if (!missing.empty()) return not_made(channel, "kip", in.puKip, in.comboName, ref, missing_note("concrete bearing", {}, missing));
  const Bearing b = concrete_bearing(in.fcKsi, in.bIn, in.nIn, in.a2In2);
  const double Pp = b.fp_nominal * b.A1;
  const Resistance res = resistance(in.methodology, 0.65, 2.31, in.overrides);
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("A1", b.A1)
      .num("A2", b.A2)
      .num("sqrtA2A1", b.sqrtA2A1)
      .num("Pp", Pp);
  return rated(channel, "kip", std::fabs(in.puKip), res.available(Pp), in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_base_plate_concrete_bearing, steel::check_base_plate_concrete_bearing, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_base_plate_concrete_bearing, steel::check_base_plate_concrete_bearing, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_base_plate_concrete_bearing, steel::check_base_plate_concrete_bearing, steel::aisc360_22)
