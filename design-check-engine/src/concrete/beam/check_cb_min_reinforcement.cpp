// Minimum flexural steel of a beam (§9.6.1.2), waived where As ≥ 4/3 As,required (§9.6.1.3).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/beam/flexure.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cb_min_reinforcement(const CbMinSteelInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("minReinforcement", "in2", in.comboName, ed.ref("§9.6.1.2"));
  const double as_min = beam_min_steel(in.fcPsi, in.fyPsi, in.bwIn, in.dIn);
  double required = as_min;
  std::string note;
  bool waived = false;
  if (in.asRequiredIn2 && 4.0 / 3.0 * *in.asRequiredIn2 < as_min) {
    required = 4.0 / 3.0 * *in.asRequiredIn2;
    waived = true;
    note = "As,min is waived where As is at least 4/3 of As required by analysis (§9.6.1.3).";
    r.codeRef = ed.ref("§9.6.1.2, §9.6.1.3");
  }
  r.rate(required, in.asIn2);
  r.intermediates.num("AsMin", as_min).opt("AsRequired", in.asRequiredIn2).flag("waived", waived)
      .num("AsNeeded", required).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cb_min_reinforcement, concrete::check_cb_min_reinforcement, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cb_min_reinforcement, concrete::check_cb_min_reinforcement, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cb_min_reinforcement, concrete::check_cb_min_reinforcement, concrete::aci318_25)
