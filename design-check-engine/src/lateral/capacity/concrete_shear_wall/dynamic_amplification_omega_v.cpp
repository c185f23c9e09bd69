// ωv, the dynamic amplification of wall shear (§18.10.3.1.2).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue dynamic_amplification_omega_v(const CswDynamicAmplificationInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.3.1.2"));
  Guard g;
  g.positive("hwcsIn", in.hwcsIn).positive("lwIn", in.lwIn);
  if (!g.ok()) return v.null(g.why());
  const OmegaV o = omega_v_of(in.nStories, in.hwcsIn, in.lwIn);
  v.intermediates.num("hwcs_lw", o.ratio).num("ns_given", in.nStories).num("ns_min", 0.007 * in.hwcsIn)
      .num("ns", o.ns);
  return v.set(o.value);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_dynamic_amplification_omega_v_aci318_19, lateral::capacity::csw::dynamic_amplification_omega_v, concrete::aci318_19)
