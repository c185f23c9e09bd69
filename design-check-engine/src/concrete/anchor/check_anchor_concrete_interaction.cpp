// Tension-shear interaction of the concrete failure modes from the given governing concrete
// design strengths in tension and in shear.
#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/interaction.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_anchor_concrete_interaction(const AnchorInteractionInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.interaction);
  const InteractionOutcome o = interact(in.nuaKip, in.phiNnKip, in.vuaKip, in.phiVnKip, in.method);
  Intermediates v;
  v.num("phiNn", in.phiNnKip).num("phiVn", in.phiVnKip);
  const char* note =
      in.method == InteractionMethod::FiveThirds
          ? "Concrete failure modes, the 5/3 form: (Nua/phiNn)^(5/3) + (Vua/phiVn)^(5/3) <= 1.0, with no ratio "
            "neglected."
          : "Concrete failure modes: Nua/phiNn <= 0.2 leaves Vua/phiVn alone against 1.0, Vua/phiVn <= 0.2 leaves "
            "Nua/phiNn alone against 1.0, otherwise Nua/phiNn + Vua/phiVn <= 1.2 (the trilinear rule as this "
            "edition is read here).";
  return interaction_result(o, in.comboName, ref, std::move(v), note);
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_25_check_anchor_concrete_interaction, concrete::anchor::check_anchor_concrete_interaction, concrete::anchor::aci318_25)
