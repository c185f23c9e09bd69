// The upper limit on Vn: 8 √f'c Acv for segments sharing a lateral force, 10 √f'c Acv for one (§18.10.4.4).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue in_plane_shear_ceiling(const CswShearCeilingInput& in, const Aci318Edition& ed) {
  CswValue v = make("kip", ed.ref("§18.10.4.4"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double acv = in.lwIn * in.twIn;
  const double k = in.scope == CeilingScope::IndividualSegment ? 10.0 : 8.0;
  v.intermediates.num("Acv", acv).num("coefficient", k).num("sqrt_fc", std::sqrt(in.fcPsi));
  return v.set(k * std::sqrt(in.fcPsi) * acv / kLbPerKip);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_in_plane_shear_ceiling_aci318_19, lateral::capacity::csw::in_plane_shear_ceiling, concrete::aci318_19)
