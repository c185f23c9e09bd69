// Whether the boundary's longitudinal ratio exceeds 400/fy, so that it needs ties (§18.10.6.5(a)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue ties_required_for_vertical_reinforcement(const CswTiesRequiredInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.6.5(a)"));
  const double limit = 400.0 / in.fyPsi;
  v.intermediates.num("rho", in.rhoBoundary).num("limit", limit);
  return v.set_flag(in.rhoBoundary > limit);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_ties_required_for_vertical_reinforcement_aci318_19, lateral::capacity::csw::ties_required_for_vertical_reinforcement, concrete::aci318_19)
