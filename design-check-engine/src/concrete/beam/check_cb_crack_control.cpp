// Crack control by bar spacing (§24.3.2): s ≤ 15 (40,000/fs) − 2.5 cc and ≤ 12 (40,000/fs).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cb_crack_control(const CrackControlInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("crackControl", "in", in.comboName, ed.ref("§24.3.2"));
  const double fs = in.fsPsi.value_or(2.0 / 3.0 * in.fyPsi);
  const double ratio = 40000.0 / fs;
  const double s_max = std::min(15.0 * ratio - 2.5 * in.ccIn, 12.0 * ratio);
  r.rate(in.spacingIn, std::max(s_max, 0.0));
  r.intermediates.num("fs", fs).num("sMax", s_max).str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cb_crack_control, concrete::check_cb_crack_control, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cb_crack_control, concrete::check_cb_crack_control, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cb_crack_control, concrete::check_cb_crack_control, concrete::aci318_25)
