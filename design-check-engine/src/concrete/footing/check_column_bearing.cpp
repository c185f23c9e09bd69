// Bearing on concrete (§22.8.3): Bn = 0.85 f'c A1 √(A2/A1) with √(A2/A1) ≤ 2, φ 0.65.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_column_bearing(const ConcreteBearingInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("bearing", "kip", in.comboName, ed.ref("§22.8.3, Table 21.2.1"));
  const double demand = std::max(in.puKip, 0.0);
  const double a2 = in.a2In2.value_or(in.a1In2);
  const double root = std::min(std::sqrt(a2 / in.a1In2), 2.0);
  const double bn = 0.85 * in.fcPsi * in.a1In2 * root / kLbPerKip;
  const double phi = phi_or(in.overrides, 0.65);
  r.rate(demand, phi * bn);
  r.intermediates.num("A1", in.a1In2).num("A2", a2).num("sqrtA2A1", root).num("Bn", bn).num("phi", phi)
      .str("note", in.puKip < 0.0 ? "The force is tension; bearing rates compression only." : "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_column_bearing, concrete::check_column_bearing, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_column_bearing, concrete::check_column_bearing, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_column_bearing, concrete::check_column_bearing, concrete::aci318_25)
