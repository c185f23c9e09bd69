// Steel strength of anchors in tension: Nsa = Ase,N futa.
#include <algorithm>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/common.hpp"
#include "concrete/anchor/steel.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_anchor_steel_tension(const AnchorSteelTensionInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.steel_tension);
  const char* channel = "steelTension";
  Notes notes;
  const double n = static_cast<double>(std::max<std::size_t>(in.nAnchors, 1));
  const double futa = limited_futa(in.futaPsi, in.fyaPsi, notes);
  const double Nsa = in.aseIn2 * futa / 1000.0;
  const double phi = in.ductile ? 0.75 : 0.65;
  if (in.seismic && !in.ductile) {
    notes.add("Seismic: a brittle steel element cannot be the yielding element of the seismic tension design; "
              "the steel strength itself is not reduced.");
  }
  Intermediates v;
  v.num("Nsa", Nsa).num("n", n).num("futa", futa).num("phi", phi).num("Ase", in.aseIn2).str("note", notes.text());
  return rated(channel, in.nuaKip, phi * n * Nsa, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_anchor_steel_tension, concrete::anchor::check_anchor_steel_tension, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_anchor_steel_tension, concrete::anchor::check_anchor_steel_tension, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_anchor_steel_tension, concrete::anchor::check_anchor_steel_tension, concrete::anchor::aci318_25)
