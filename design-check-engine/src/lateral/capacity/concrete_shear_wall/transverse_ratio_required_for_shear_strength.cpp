// ρt that makes φVn reach Vu, not below the 0.0025 of §18.10.2.1.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue transverse_ratio_required_for_shear_strength(const CswTransverseRatioInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.4.1, §18.10.2.1"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn).positive("hwIn", in.hwIn).positive("fytPsi", in.fytPsi);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double phi = in.phi == 0.0 ? 0.75 : in.phi;
  const double acv = in.lwIn * in.twIn;
  const double lambda = lambda_of(in.lambda);
  const double alpha = alpha_c_of_ratio(in.hwIn / in.lwIn);
  const double strength = (in.vuKip * kLbPerKip / (phi * acv) - alpha * lambda * std::sqrt(in.fcPsi)) / in.fytPsi;
  v.intermediates.num("phi", phi).num("Acv", acv).num("alpha_c", alpha).num("lambda", lambda)
      .num("rho_t_strength", strength).num("rho_t_min", 0.0025);
  return v.set(std::max(strength, 0.0025));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_transverse_ratio_required_for_shear_strength_aci318_19, lateral::capacity::csw::transverse_ratio_required_for_shear_strength, concrete::aci318_19)
