// Ωv, the flexural overstrength factor at the critical section (Table 18.10.3.1.2).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue overstrength_factor_omega_v(const CswOverstrengthInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("Table 18.10.3.1.2"));
  Guard g;
  g.positive("hwcsIn", in.hwcsIn).positive("lwIn", in.lwIn);
  if (!g.ok()) return v.null(g.why());
  const double ratio = in.hwcsIn / in.lwIn;
  v.intermediates.num("hwcs_lw", ratio);
  if (ratio <= 1.5) {
    v.intermediates.nul("Mpr_Mu");
    return v.set(1.0);
  }
  // Without Mpr/Mu the floor of 1.5 alone could understate the overstrength.
  if (!(in.mprKipFt > 0.0 && in.muKipFt > 0.0))
    return v.null("The check is not made: hwcs/lw exceeds 1.5, so Ωv is the greater of Mpr/Mu and 1.5; give `mprKipFt` and `muKipFt`.");
  const double mpr_mu = in.mprKipFt / in.muKipFt;
  v.intermediates.num("Mpr_Mu", mpr_mu);
  return v.set(std::max(mpr_mu, 1.5));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_overstrength_factor_omega_v_aci318_19, lateral::capacity::csw::overstrength_factor_omega_v, concrete::aci318_19)
