// Neutral-axis depth c at nominal strength under Pu, by strain compatibility (εcu 0.003, β1, no φ), for the displacement trigger of §18.10.6.2.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"
#include "lateral/capacity/concrete_shear_wall/wall_section.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue neutral_axis_depth_at_axial(const CswSectionInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§18.10.6.2"));
  const WallSection w = wall_section(in.lwIn, in.twIn, in.fcPsi, in.fyPsi, in.esPsi, in.bars);
  if (!w.why.empty()) return v.null(w.why);
  const auto c = neutral_axis(w.section, in.puKip);
  v.intermediates.num("beta1", w.section.beta1).num("Po_kip", concrete::section::uniform_compression(w.section).Pn / kLbPerKip)
      .num("Pnt_kip", concrete::section::uniform_tension(w.section).Pn / kLbPerKip);
  if (!c) return v.null("The check is not made: Pu lies outside the section's nominal axial range (uniform tension to Po).");
  const auto st = concrete::section::at_depth(w.section, *c);
  v.intermediates.num("a", st.a).num("Pn_kip", st.Pn / kLbPerKip).num("Mn_kipft", st.Mn / kLbInPerKipFt)
      .num("epsilon_t", st.eps_t);
  return v.set(*c);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_neutral_axis_depth_at_axial_aci318_19, lateral::capacity::csw::neutral_axis_depth_at_axial, concrete::aci318_19)
