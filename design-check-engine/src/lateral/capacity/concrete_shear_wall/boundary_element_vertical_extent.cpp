// The special boundary element's height above and below the critical section: greater of lw and Mu/(4 Vu) (§18.10.6.2(b)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue boundary_element_vertical_extent(const CswVerticalExtentInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§18.10.6.2(b)"));
  Guard g;
  g.positive("lwIn", in.lwIn);
  if (!g.ok()) return v.null(g.why());
  if (in.vuKip == 0.0) return v.null("The check is not made: Mu/(4 Vu) needs a shear `vuKip` greater than 0.");
  const double ratio = in.muKipFt * 12.0 / (4.0 * in.vuKip);
  v.intermediates.num("lw", in.lwIn).num("Mu_4Vu_in", ratio);
  return v.set(std::max(in.lwIn, ratio));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_boundary_element_vertical_extent_aci318_19, lateral::capacity::csw::boundary_element_vertical_extent, concrete::aci318_19)
