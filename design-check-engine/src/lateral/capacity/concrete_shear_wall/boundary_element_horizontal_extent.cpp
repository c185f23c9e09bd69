// The special boundary element's length from the compression end: greater of c − 0.1 lw and c/2 (§18.10.6.4(a)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue boundary_element_horizontal_extent(const CswHorizontalExtentInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§18.10.6.4(a)"));
  Guard g;
  g.positive("lwIn", in.lwIn);
  if (!g.ok()) return v.null(g.why());
  v.intermediates.num("c_minus_0_1lw", in.cIn - 0.1 * in.lwIn).num("c_half", in.cIn / 2.0);
  return v.set(std::max(in.cIn - 0.1 * in.lwIn, in.cIn / 2.0));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_boundary_element_horizontal_extent_aci318_19, lateral::capacity::csw::boundary_element_horizontal_extent, concrete::aci318_19)
