// αc of a wall under net axial tension, 2 (1 + Nu / (500 Ag)) ≥ 0 with Nu in lb.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue shear_coefficient_alpha_c_net_tension(const CswAlphaCNetTensionInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref(std::string(kNetTensionRef) + ", applied through §18.10.4.1"));
  Guard g;
  g.positive("agIn2", in.agIn2);
  if (!g.ok()) return v.null(g.why());
  v.intermediates.num("Nu_lb", in.nuKip * kLbPerKip).num("Ag", in.agIn2);
  if (in.nuKip >= 0.0)
    return v.null("The check is not made: the wall is not in net axial tension (`nuKip` is 0 or more); αc follows from hw/lw.");
  return v.set(alpha_c_net_tension(in.nuKip, in.agIn2));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_shear_coefficient_alpha_c_net_tension_aci318_19, lateral::capacity::csw::shear_coefficient_alpha_c_net_tension, concrete::aci318_19)
