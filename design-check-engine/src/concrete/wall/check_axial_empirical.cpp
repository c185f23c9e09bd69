// Structural plain concrete in compression (§14.5.3.1): Pn = 0.60 f'c [1 − (lc/32h)²] A1, φ 0.60.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_axial_empirical(const PlainAxialInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("axialCompression", "kip", in.comboName, ed.ref("§14.5.3.1, Table 21.2.1"));
  const double demand = std::max(in.puKip, 0.0);
  const double slender = in.lcIn / (32.0 * in.hIn);
  const double reduction = std::max(0.0, 1.0 - slender * slender);
  const double pn = 0.60 * in.fcPsi * reduction * in.a1In2 / kLbPerKip;
  r.rate(demand, 0.60 * pn);
  r.intermediates.num("slendernessTerm", reduction).num("Pn", pn).num("phi", 0.60).str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_axial_empirical, concrete::check_axial_empirical, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_axial_empirical, concrete::check_axial_empirical, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_axial_empirical, concrete::check_axial_empirical, concrete::aci318_25)
