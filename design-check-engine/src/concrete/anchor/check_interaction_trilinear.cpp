// Tension-shear interaction from the given design strengths phiNn and phiVn.
#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/interaction.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_interaction_trilinear(const AnchorInteractionInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.interaction);
  const InteractionOutcome o = interact(in.nuaKip, in.phiNnKip, in.vuaKip, in.phiVnKip, in.method);
  Intermediates v;
  v.num("phiNn", in.phiNnKip).num("phiVn", in.phiVnKip);
  const char* note = in.method == InteractionMethod::FiveThirds
                         ? "(Nua/phiNn)^(5/3) + (Vua/phiVn)^(5/3) <= 1.0, the commentary's interaction expression."
                         : "";
  return interaction_result(o, in.comboName, ref, std::move(v), note);
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_interaction_trilinear, concrete::anchor::check_interaction_trilinear, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_interaction_trilinear, concrete::anchor::check_interaction_trilinear, concrete::anchor::aci318_19)
