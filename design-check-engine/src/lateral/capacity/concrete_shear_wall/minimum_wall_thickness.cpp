// Table 11.3.1.1: 4 in and 1/25 (bearing) or 1/30 (nonbearing) of the lesser unsupported dimension.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue minimum_wall_thickness(const CswWallThicknessInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("Table 11.3.1.1"));
  Guard g;
  g.positive("huIn", in.huIn);
  if (!g.ok()) return v.null(g.why());
  const double lesser = in.lwIn > 0.0 ? std::min(in.huIn, in.lwIn) : in.huIn;
  const double divisor = in.bearing ? 25.0 : 30.0;
  v.intermediates.num("lesser_unsupported_in", lesser).num("divisor", divisor).flag("bearing", in.bearing);
  return v.set(std::max(4.0, lesser / divisor));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_minimum_wall_thickness_aci318_19, lateral::capacity::csw::minimum_wall_thickness, concrete::aci318_19)
