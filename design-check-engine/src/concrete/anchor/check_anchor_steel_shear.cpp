// Steel strength of anchors in shear: Vsa = Ase,V futa for headed studs, 0.6 Ase,V futa for
// bolts and post-installed anchors, times 0.80 on a built-up grout pad.
#include <algorithm>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "concrete/anchor/common.hpp"
#include "concrete/anchor/steel.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_anchor_steel_shear(const AnchorSteelShearInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.steel_shear);
  const char* channel = "steelShear";
  Notes notes;
  const double n = static_cast<double>(std::max<std::size_t>(in.nAnchors, 1));
  const double futa = limited_futa(in.futaPsi, in.fyaPsi, notes);
  const double k = in.anchorType == ShearAnchorType::HeadedStud ? 1.0 : 0.6;
  if (in.anchorType == ShearAnchorType::PostInstalledSleeved) {
    notes.add("Sleeve through the shear plane: 0.6 Ase,V futa is taken; the product's tested Vsa may be used instead.");
  }
  const double grout = in.groutPad ? 0.80 : 1.0;
  if (in.groutPad) notes.add("Built-up grout pad (" + ed.ref(ed.grout_pad) + "): Vsa x 0.80.");
  const double Vsa = k * in.aseIn2 * futa * grout / 1000.0;
  const double phi = in.ductile ? 0.65 : 0.60;
  if (in.seismic) notes.add("Seismic: the steel strength in shear is not reduced.");
  Intermediates v;
  v.num("Vsa", Vsa).num("n", n).num("futa", futa).num("phi", phi).num("Ase", in.aseIn2).num("steelFactor", k)
      .num("groutPadFactor", grout).str("note", notes.text());
  return rated(channel, in.vuaKip, phi * n * Vsa, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_anchor_steel_shear, concrete::anchor::check_anchor_steel_shear, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_anchor_steel_shear, concrete::anchor::check_anchor_steel_shear, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_anchor_steel_shear, concrete::anchor::check_anchor_steel_shear, concrete::anchor::aci318_25)
