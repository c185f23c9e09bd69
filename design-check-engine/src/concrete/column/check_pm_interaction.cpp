// P-M interaction of a rectangular section with bar layers (§22.4, strain compatibility §22.2).
#include "common/export.hpp"
#include "concrete/column/pm.hpp"

namespace pv::calc::concrete {

ConcreteResult check_pm_interaction(const PmInput& in, const Aci318Edition& ed) {
  const std::string why = pm_guard(in.bIn, in.hIn, in.bars);
  if (!why.empty())
    return not_made(answer("pmInteraction", "kip-ft", in.comboName, ed.ref("§22.4, Table 21.2.2")),
                    std::fabs(in.muKipFt), why);
  const section::Section s = pm_section(in.bIn, in.hIn, in.fcPsi, in.fyPsi, in.esPsi, in.bars);
  return pm_check(s, in.confinement, in.puKip, in.muKipFt, in.comboName, ed);
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_pm_interaction, concrete::check_pm_interaction, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_pm_interaction, concrete::check_pm_interaction, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_pm_interaction, concrete::check_pm_interaction, concrete::aci318_25)
