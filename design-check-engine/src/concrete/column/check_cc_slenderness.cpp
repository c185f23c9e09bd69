// Column slenderness: the limits of §6.2.5 (22 sway; 34 + 12 M1/M2 ≤ 40 nonsway) and, beyond them,
// moment magnification of a nonsway column (§6.6.4.5): δ = Cm / (1 − Pu/0.75Pc) ≥ 1 with
// Pc = π² (EI)eff / (k lu)², (EI)eff = 0.4 Ec Ig / (1 + βdns), M2 ≥ Pu (0.6 + 0.03 h).
// The rating is Pu against 0.75 Pc (δ grows without bound as it nears 1); a second-order moment
// above 1.4 times the first-order moment (§6.2.6) fails.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/export.hpp"
#include "concrete/column/records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cc_slenderness(const CcSlendernessInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("slenderness", "kip", in.comboName, ed.ref("§6.2.5, §6.6.4"));
  Guard g;
  g.require(std::fabs(in.m1KipFt) <= std::fabs(in.m2KipFt), "|M1| must not exceed |M2|.");
  const double pu = std::max(in.puKip, 0.0);
  if (!g.ok()) return not_made(r, pu, g.why());

  const double rg = in.rIn.value_or(0.3 * in.hIn);
  const double slenderness = in.k * in.luIn / rg;
  const double m_ratio = in.m2KipFt != 0.0 ? in.m1KipFt / in.m2KipFt : 0.0;
  const double limit = in.sway ? 22.0 : std::min(34.0 + 12.0 * m_ratio, 40.0);
  const bool neglect = slenderness <= limit;
  const double ec = in.ecPsi.value_or(57000.0 * std::sqrt(in.fcPsi));
  const double ig = in.bIn * std::pow(in.hIn, 3) / 12.0;
  const double ei = 0.4 * ec * ig / (1.0 + in.betaDns);
  const double pc = std::numbers::pi * std::numbers::pi * ei / std::pow(in.k * in.luIn, 2) / kLbPerKip;
  const double m2_min = pu * (0.6 + 0.03 * in.hIn) / 12.0;  // kip-ft
  const double m2 = std::max(std::fabs(in.m2KipFt), m2_min);
  const double cm = (in.transverseLoads || std::fabs(in.m2KipFt) < m2_min) ? 1.0 : 0.6 - 0.4 * m_ratio;
  std::string note;
  double delta = 1.0;
  const double stability = pu / (0.75 * pc);
  if (in.sway) {
    note = "A sway column is magnified with the story's ΣPu and ΣPc (§6.6.4.6); only the limit and Pc are reported.";
  } else if (!neglect) {
    delta = stability < 1.0 ? std::max(cm / (1.0 - stability), 1.0) : std::numeric_limits<double>::infinity();
  }
  const double mc = delta * (neglect ? std::fabs(in.m2KipFt) : m2);
  r.rate(pu, 0.75 * pc);
  if (!neglect && !in.sway && !(delta <= 1.4)) {
    r.status = Status::Fail;
    add_note(note, "The magnified moment exceeds 1.4 times the first-order moment (§6.2.6).");
  }
  if (slenderness > 100.0) add_note(note, "k lu/r exceeds 100: a second-order analysis is required (§6.2.6).");
  if (neglect) add_note(note, "k lu/r is within the limit of §6.2.5: slenderness may be neglected.");
  r.intermediates.num("klu_r", slenderness).num("limit", limit).flag("slendernessNeglected", neglect).num("r", rg)
      .num("EIeff", ei).num("Pc", pc).num("Cm", cm).num("M2min", m2_min).opt("delta", finite_or_empty(delta)).opt("Mc", finite_or_empty(mc))
      .str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cc_slenderness, concrete::check_cc_slenderness, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cc_slenderness, concrete::check_cc_slenderness, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cc_slenderness, concrete::check_cc_slenderness, concrete::aci318_25)
