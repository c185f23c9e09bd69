// The least width of the flexural compression zone where boundary elements are required by displacement: √(0.025 c lw) (§18.10.6.2(b)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue boundary_width_alternative(const CswBoundaryWidthAlternativeInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§18.10.6.2(b)"));
  Guard g;
  g.positive("lwIn", in.lwIn);
  if (!g.ok()) return v.null(g.why());
  v.intermediates.num("c", in.cIn).num("lw", in.lwIn);
  return v.set(std::sqrt(0.025 * in.cIn * in.lwIn));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_boundary_width_alternative_aci318_19, lateral::capacity::csw::boundary_width_alternative, concrete::aci318_19)
