// Walls by the simple design method (§11.5.3): Pn = 0.55 f'c Ag [1 − (k lc/32h)²], φ 0.65, for a
// resultant load within the middle third of the thickness (e ≤ h/6).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_wall_axial_empirical(const WallAxialEmpiricalInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("axialCompression", "kip", in.comboName, ed.ref("§11.5.3.1"));
  const double demand = std::max(in.puKip, 0.0);
  if (std::fabs(in.eccentricityIn) > in.hIn / 6.0)
    return not_made(r, demand, "The check is not made: the resultant lies outside the middle third (e > h/6), so the simple "
                               "design method of §11.5.3 does not apply; design the wall by §11.5.2.");
  const double ag = in.hIn * in.lengthIn;
  const double slender = in.k * in.lcIn / (32.0 * in.hIn);
  const double reduction = std::max(0.0, 1.0 - slender * slender);
  const double pn = 0.55 * in.fcPsi * ag * reduction / kLbPerKip;
  r.rate(demand, 0.65 * pn);
  r.intermediates.num("Ag", ag).num("slendernessTerm", reduction).num("Pn", pn).num("phi", 0.65).str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_wall_axial_empirical, concrete::check_wall_axial_empirical, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_wall_axial_empirical, concrete::check_wall_axial_empirical, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_wall_axial_empirical, concrete::check_wall_axial_empirical, concrete::aci318_25)
