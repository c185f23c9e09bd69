// Beam detailing: clear spacing of the bars in a layer (§25.2.1), specified cover (Table 20.6.1.3.1
// in 318-14, Table 20.5.1.3.1 in 318-19 and -25) and skin reinforcement of deep beams (§9.7.2.3).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/beam/records.hpp"
#include "concrete/detailing.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cb_detailing(const CbDetailingInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("detailing", "in", in.comboName, ed.ref(std::string("§25.2.1, ") + std::string(ed.cover_table) + ", §9.7.2.3"));
  std::vector<Requirement> list;
  std::string note;
  if (in.barCount.value >= 2) {
    const double n = static_cast<double>(in.barCount.value);
    const double clear = (in.bwIn - 2.0 * (in.coverIn + in.stirrupDiameterIn) - n * in.barDiameterIn) / (n - 1.0);
    double needed = std::max(1.0, in.barDiameterIn);
    if (in.aggregateIn) needed = std::max(needed, 4.0 / 3.0 * *in.aggregateIn);
    else note = "Without `aggregateIn` the 4/3 dagg term of §25.2.1 is not checked.";
    list.push_back({"clearSpacing", needed, std::max(clear, 0.0), "§25.2.1"});
  }
  double cover_needed = 1.5;
  if (in.exposure == Exposure::CastAgainstEarth) cover_needed = 3.0;
  if (in.exposure == Exposure::Weather) cover_needed = in.barDiameterIn > 0.625 ? 2.0 : 1.5;
  list.push_back({"cover", cover_needed, in.coverIn, std::string(ed.cover_table)});
  if (in.hIn > 36.0) {
    // Skin bars are spaced as §24.3.2 spaces flexural bars, with fs = 2/3 fy and the cover to them.
    const double ratio = 40000.0 / (2.0 / 3.0 * in.fyPsi);
    const double cc = in.coverIn + in.stirrupDiameterIn;
    const double s_max = std::max(0.0, std::min(15.0 * ratio - 2.5 * cc, 12.0 * ratio));
    if (in.skinSpacingIn) {
      list.push_back({"skinSpacing", *in.skinSpacingIn, s_max, "§9.7.2.3"});
    } else {
      list.push_back({"skinSpacing", 1.0, 0.0, "§9.7.2.3"});
      add_note(note, "h exceeds 36 in: skin reinforcement is required on both side faces (§9.7.2.3).");
    }
  }
  return rate_requirements(r, list, note);
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cb_detailing, concrete::check_cb_detailing, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cb_detailing, concrete::check_cb_detailing, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cb_detailing, concrete::check_cb_detailing, concrete::aci318_25)
