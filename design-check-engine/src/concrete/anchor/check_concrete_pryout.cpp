// Concrete pryout strength in shear: Vcp = kcp Ncp, Ncp the breakout strength in tension.
#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/breakout_tension.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_concrete_pryout(const PryoutInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.pryout);
  const char* channel = "pryout";
  TensionBreakout b = tension_breakout(in, ed);
  if (b.refusal) return not_made(channel, in.demandKip, in.comboName, ref, *b.refusal);
  // kcp follows the actual embedment, not a reduced one.
  const double kcp = in.hefIn < 2.5 ? 1.0 : 2.0;
  if (!is_cast_in(in.anchorType)) {
    b.notes.add("Ncp is the breakout strength; for adhesive anchors the smaller of it and the bond strength governs.");
  }
  if (in.seismic) b.notes.add("Seismic: the pryout strength is not reduced.");
  const double Vcpg = kcp * b.Ncbg;
  Intermediates v = breakout_intermediates(b);
  v.num("kcp", kcp).num("Vcpg", Vcpg).num("phi", kPhiPryout).str("note", b.notes.text());
  return rated(channel, in.demandKip, kPhiPryout * Vcpg, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_concrete_pryout, concrete::anchor::check_concrete_pryout, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_concrete_pryout, concrete::anchor::check_concrete_pryout, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_concrete_pryout, concrete::anchor::check_concrete_pryout, concrete::anchor::aci318_25)
