// Tension-shear interaction on the governing (smallest) of the tension-mode and shear-mode
// design strengths passed in.
#include <cmath>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/interaction.hpp"

namespace pv::calc::concrete::anchor {

namespace {

const ModeCapacity* governing(const std::vector<ModeCapacity>& modes) {
  const ModeCapacity* g = nullptr;
  for (const ModeCapacity& m : modes) {
    if (g == nullptr || m.capacityKip < g->capacityKip) g = &m;
  }
  return g;
}

}  // namespace

ConcreteResult check_combined_interaction_final(const CombinedInteractionInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.interaction);
  const char* channel = "tensionShearInteraction";
  const ModeCapacity* t = governing(in.tensionModes);
  const ModeCapacity* s = governing(in.shearModes);
  if ((t == nullptr && in.nuaKip > 0.0) || (s == nullptr && in.vuaKip > 0.0)) {
    return not_made(channel, 0.0, in.comboName, ref,
                    "The check is not made: a tension or shear demand is given without any strength for that direction.");
  }
  const double phi_nn = t ? t->capacityKip : 0.0;
  const double phi_vn = s ? s->capacityKip : 0.0;
  const InteractionOutcome o = interact(in.nuaKip, phi_nn, in.vuaKip, phi_vn, in.method);
  Intermediates v;
  v.num("phiNn", phi_nn).num("phiVn", phi_vn);
  if (t) v.str("governingTension", t->channel); else v.nul("governingTension");
  if (s) v.str("governingShear", s->channel); else v.nul("governingShear");
  const char* note = in.method == InteractionMethod::FiveThirds
                         ? "(Nua/phiNn)^(5/3) + (Vua/phiVn)^(5/3) <= 1.0, the commentary's interaction expression."
                         : "";
  return interaction_result(o, in.comboName, ref, std::move(v), note);
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_combined_interaction_final, concrete::anchor::check_combined_interaction_final, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_combined_interaction_final, concrete::anchor::check_combined_interaction_final, concrete::anchor::aci318_19)
