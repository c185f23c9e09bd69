// Ve = Ωv ωv Vu, not more than 3 Vu (§18.10.3.1).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue amplified_design_shear(const CswAmplifiedShearInput& in, const Aci318Edition& ed) {
  CswValue v = make("kip", ed.ref("§18.10.3.1"));
  const double om = in.overstrength == 0.0 ? 1.0 : in.overstrength;
  const double wv = in.dynamicAmplification == 0.0 ? 1.0 : in.dynamicAmplification;
  const double raw = om * wv * in.vuKip;
  const double cap = 3.0 * in.vuKip;
  v.intermediates.num("Omega_v", om).num("omega_v", wv).num("Vu_kip", in.vuKip).num("Ve_uncapped_kip", raw)
      .num("Ve_max_kip", cap).flag("capped", raw > cap);
  if (in.overstrength == 0.0 || in.dynamicAmplification == 0.0)
    v.note = "A factor left out (0) is taken as 1.0.";
  return v.set(std::min(raw, cap));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_amplified_design_shear_aci318_19, lateral::capacity::csw::amplified_design_shear, concrete::aci318_19)
