// Minimum steel and bar spacing of a footing (§13.3 by way of §7.6.1.1 / §7.7.2.3 for one-way and
// §8.6.1.1 / §8.7.2.2 for two-way footings).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/beam/flexure.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_footing_min_reinforcement(const FootingMinSteelInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("minReinforcement", "in2", in.comboName,
                         ed.ref(in.twoWay ? "§13.3.3, §8.6.1.1, §8.7.2.2" : "§13.3.2, §7.6.1.1, §7.7.2.3"));
  const double as_min = slab_min_steel(in.fyPsi, in.bIn * in.hIn, ed);
  const double s_max = std::min(in.twoWay ? 2.0 * in.hIn : 3.0 * in.hIn, 18.0);
  r.rate(as_min, in.asIn2);
  std::string note;
  // The headline unity is the governing one of the steel and the bar spacing.
  double spacing_unity = 0.0;
  std::string governing = "As";
  if (in.spacingIn) {
    spacing_unity = *in.spacingIn / s_max;
    if (*in.spacingIn > s_max) add_note(note, "The bar spacing exceeds the maximum.");
    if (spacing_unity > r.unity) {
      r.unity = spacing_unity;
      r.status = status_from_unity(spacing_unity);
      governing = "spacing";
    }
  }
  r.intermediates.num("AsMin", as_min).num("sMax", s_max).opt("s", in.spacingIn).num("spacingUnity", spacing_unity)
      .str("governing", governing).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_footing_min_reinforcement, concrete::check_footing_min_reinforcement, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_footing_min_reinforcement, concrete::check_footing_min_reinforcement, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_footing_min_reinforcement, concrete::check_footing_min_reinforcement, concrete::aci318_25)
