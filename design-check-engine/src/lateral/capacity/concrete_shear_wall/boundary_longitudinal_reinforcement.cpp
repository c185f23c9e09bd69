// The end-zone area 6 √f'c / fy × 0.15 lw × tw (§18.10.2.4(a)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue boundary_longitudinal_reinforcement(const CswBoundaryLongitudinalInput& in, const Aci318Edition& ed) {
  CswValue v = make("in2", ed.ref("§18.10.2.4(a)"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double rho = 6.0 * std::sqrt(in.fcPsi) / in.fyPsi;
  const double length = 0.15 * in.lwIn;
  v.intermediates.num("rho_min", rho).num("zone_length_in", length).num("zone_area_in2", length * in.twIn);
  return v.set(rho * length * in.twIn);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_boundary_longitudinal_reinforcement_aci318_19, lateral::capacity::csw::boundary_longitudinal_reinforcement, concrete::aci318_19)
