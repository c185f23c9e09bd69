// Tension-shear interaction of the anchor steel from the given steel design strengths
// phiNsa and phiVsa: an elliptical interaction of the two ratios.
#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/interaction.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_anchor_steel_interaction(const AnchorInteractionInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.interaction);
  // The 5/3 form, when asked for, is the stricter of the two for ratios up to 1, so it is honoured.
  const bool five_thirds = in.method == InteractionMethod::FiveThirds;
  const InteractionOutcome o = five_thirds ? interact(in.nuaKip, in.phiNnKip, in.vuaKip, in.phiVnKip, in.method)
                                           : interact_elliptical(in.nuaKip, in.phiNnKip, in.vuaKip, in.phiVnKip);
  Intermediates v;
  v.num("phiNn", in.phiNnKip).num("phiVn", in.phiVnKip);
  const char* note =
      five_thirds
          ? "Steel failure modes, the 5/3 form asked for: (Nua/phiNsa)^(5/3) + (Vua/phiVsa)^(5/3) <= 1.0, with no "
            "ratio neglected. The steel rule of this edition, read here as (Nua/phiNsa)^2 + (Vua/phiVsa)^2 <= 1.0, "
            "is less strict than this form."
          : "Steel failure modes: (Nua/phiNsa)^2 + (Vua/phiVsa)^2 <= 1.0, with no ratio neglected (the elliptical "
            "steel interaction as this edition is read here; the 0.2 exemptions and the 1.2 sum apply to the "
            "concrete modes only).";
  return interaction_result(o, in.comboName, ref, std::move(v), note);
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_25_check_anchor_steel_interaction, concrete::anchor::check_anchor_steel_interaction, concrete::anchor::aci318_25)
