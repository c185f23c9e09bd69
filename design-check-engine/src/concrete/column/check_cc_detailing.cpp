// Column detailing: ρg from 0.01 to 0.08 (§10.6.1.1), bar count (§10.7.3.1), clear spacing of the
// longitudinal bars (§25.2.3), tie size and spacing (§25.7.2.1, §25.7.2.2).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/column/column_section.hpp"
#include "concrete/detailing.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cc_detailing(const CcSectionInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("detailing", "ratio", in.comboName, ed.ref("§10.6.1.1, §10.7.3.1, §25.2.3, §25.7.2"));
  const std::string why = column_guard(in);
  if (!why.empty()) return not_made(r, 0.0, why);
  const double nb = static_cast<double>(in.barsAlongB.value);
  const double nh = static_cast<double>(in.barsAlongH.value);
  const double count = 2.0 * nb + 2.0 * (nh - 2.0);
  const double ast = count * in.barAreaIn2;
  const double ag = in.bIn * in.hIn;
  const double rho = ast / ag;
  std::string note;
  std::vector<Requirement> list;
  list.push_back({"rhoMin", 0.01, rho, "§10.6.1.1"});
  list.push_back({"rhoMax", rho, 0.08, "§10.6.1.1"});
  list.push_back({"barCount", in.confinement == Confinement::Spiral ? 6.0 : 4.0, count, "§10.7.3.1"});
  const double inner = 2.0 * (in.coverIn + in.tieDiameterIn);
  const double clear_b = (in.bIn - inner - nb * in.barDiameterIn) / (nb - 1.0);
  const double clear_h = (in.hIn - inner - nh * in.barDiameterIn) / (nh - 1.0);
  double needed = std::max(1.5, 1.5 * in.barDiameterIn);
  if (in.aggregateIn) needed = std::max(needed, 4.0 / 3.0 * *in.aggregateIn);
  else note = "Without `aggregateIn` the 4/3 dagg term of §25.2.3 is not checked.";
  list.push_back({"clearSpacing", needed, std::max(0.0, std::min(clear_b, clear_h)), "§25.2.3"});
  if (in.confinement == Confinement::Tied) {
    // No. 3 ties for bars up to No. 10, No. 4 for larger bars.
    list.push_back({"tieDiameter", in.barDiameterIn > 1.27 ? 0.5 : 0.375, in.tieDiameterIn, "§25.7.2.2"});
    const double s_max = std::min({16.0 * in.barDiameterIn, 48.0 * in.tieDiameterIn, std::min(in.bIn, in.hIn)});
    if (in.tieSpacingIn) {
      list.push_back({"tieSpacing", *in.tieSpacingIn, s_max, "§25.7.2.1"});
    } else {
      add_note(note, "Without `tieSpacingIn` the tie spacing is not checked.");
    }
  }
  r.intermediates.num("Ast", ast).num("rho_g", rho);
  return rate_requirements(r, list, note);
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cc_detailing, concrete::check_cc_detailing, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cc_detailing, concrete::check_cc_detailing, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cc_detailing, concrete::check_cc_detailing, concrete::aci318_25)
