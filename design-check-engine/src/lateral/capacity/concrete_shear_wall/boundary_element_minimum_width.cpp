// The special boundary element's least width: hu/16 (§18.10.6.4(b)), and 12 in where c/lw ≥ 3/8 with hw/lw ≥ 2.0 (§18.10.6.4(c)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue boundary_element_minimum_width(const CswBoundaryMinimumWidthInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§18.10.6.4(b)"));
  Guard g;
  g.positive("huIn", in.huIn).positive("lwIn", in.lwIn);
  if (!g.ok()) return v.null(g.why());
  double width = in.huIn / 16.0;
  v.intermediates.num("hu_16", width);
  const bool slender = in.hwIn / in.lwIn >= 2.0;
  const bool deep_c = in.cIn / in.lwIn >= 3.0 / 8.0;
  v.intermediates.num("c_lw", in.cIn / in.lwIn).num("hw_lw", in.hwIn / in.lwIn).flag("twelveInchApplies", slender && deep_c);
  if (slender && deep_c) {
    width = std::max(width, 12.0);
    v.codeRef = ed.ref("§18.10.6.4(b), (c)");
  }
  if (in.cIn == 0.0 || in.hwIn == 0.0)
    v.note = "Without `cIn` and `hwIn` the 12 in width of §18.10.6.4(c) was not considered.";
  return v.set(width);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_boundary_element_minimum_width_aci318_19, lateral::capacity::csw::boundary_element_minimum_width, concrete::aci318_19)
