// Whether special boundary elements are required: by displacement (§18.10.6.2(a)) or by the extreme-fibre stress (§18.10.6.3).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue special_boundary_element_trigger(const CswTriggerInput& in, const Aci318Edition& ed) {
  if (in.method == TriggerMethod::Displacement) {
    CswValue v = make("", ed.ref("§18.10.6.2(a)"));
    Guard g;
    // 318-19 divides δu by hwcs, the height above the critical section; 318-14 by hw.
    const bool above_critical = ed.year >= 2019 && in.hwcsIn > 0.0;
    const double h = above_critical ? in.hwcsIn : in.hwIn;
    g.positive("lwIn", in.lwIn).positive("cIn", in.cIn).positive(above_critical ? "hwcsIn" : "hwIn", h);
    if (!g.ok()) return v.null(g.why() + " The displacement method needs `cIn`, `lwIn`, `hwIn` (or `hwcsIn`) and `deltaUIn`.");
    const double drift = in.deltaUIn / h;
    const double used = std::max(drift, 0.005);
    const double c_limit = in.lwIn / (600.0 * 1.5 * used);
    v.intermediates.num("deltaU_hw", drift).num("deltaU_hw_used", used).num("c", in.cIn).num("cLimit", c_limit);
    return v.set_flag(in.cIn >= c_limit);
  }
  CswValue v = make("", ed.ref("§18.10.6.3"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn).positive("fcPsi", in.fcPsi);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why() + " The stress method needs `lwIn`, `twIn`, `fcPsi`, `puKip` and `muKipFt`.");
  const double ag = in.lwIn * in.twIn;
  const double ig = in.twIn * in.lwIn * in.lwIn * in.lwIn / 12.0;
  const double sigma = in.puKip * kLbPerKip / ag + in.muKipFt * kLbInPerKipFt * (in.lwIn / 2.0) / ig;
  const double limit = 0.2 * in.fcPsi;
  v.intermediates.num("Ag", ag).num("Ig", ig).num("sigma", sigma).num("sigmaLimit", limit);
  return v.set_flag(sigma >= limit);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_special_boundary_element_trigger_aci318_19, lateral::capacity::csw::special_boundary_element_trigger, concrete::aci318_19)
