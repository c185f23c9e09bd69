// Concrete breakout strength in tension of an anchor or a rectangular group.
#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/breakout_tension.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_concrete_breakout_tension(const AnchorBreakoutTensionInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.breakout_tension);
  const char* channel = "concreteBreakoutTension";
  TensionBreakout b = tension_breakout(in, ed);
  if (b.refusal) return not_made(channel, in.demandKip, in.comboName, ref, *b.refusal);
  const double phi = phi_concrete_tension(in.anchorType, in.supplementaryReinforcement, b.category);
  const double seismic = in.seismic ? kSeismicTensionFactor : 1.0;
  if (in.seismic) b.notes.add("Seismic design category C to F: 0.75 x the breakout strength (" + ed.ref(ed.seismic_tension) + ").");
  Intermediates v = breakout_intermediates(b);
  v.num("phi", phi).num("seismicFactor", seismic).str("note", b.notes.text());
  return rated(channel, in.demandKip, phi * seismic * b.Ncbg, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_concrete_breakout_tension, concrete::anchor::check_concrete_breakout_tension, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_concrete_breakout_tension, concrete::anchor::check_concrete_breakout_tension, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_concrete_breakout_tension, concrete::anchor::check_concrete_breakout_tension, concrete::anchor::aci318_25)
