// 6 √f'c / fy, the least longitudinal ratio at the wall ends (§18.10.2.4(a)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue minimum_longitudinal_ratio(const CswLongitudinalRatioInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.2.4(a)"));
  Guard g;
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  v.intermediates.num("sqrt_fc", std::sqrt(in.fcPsi));
  return v.set(6.0 * std::sqrt(in.fcPsi) / in.fyPsi);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_minimum_longitudinal_ratio_aci318_19, lateral::capacity::csw::minimum_longitudinal_ratio, concrete::aci318_19)
