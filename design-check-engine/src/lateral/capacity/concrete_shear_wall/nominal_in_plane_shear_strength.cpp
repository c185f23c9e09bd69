// Vn = Acv (αc λ √f'c + ρt fyt) (§18.10.4.1); the ceiling of §18.10.4.4 is a check of its own.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue nominal_in_plane_shear_strength(const CswNominalShearInput& in, const Aci318Edition& ed) {
  CswValue v = make("kip", ed.ref("§18.10.4.1"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn).positive("hwIn", in.hwIn);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double acv = in.lwIn * in.twIn;
  const double lambda = lambda_of(in.lambda);
  const bool tension = in.nuKip < 0.0;
  const double alpha = tension ? alpha_c_net_tension(in.nuKip, acv) : alpha_c_of_ratio(in.hwIn / in.lwIn);
  const double vc = acv * alpha * lambda * std::sqrt(in.fcPsi) / kLbPerKip;
  const double vs = acv * in.rhoT * in.fytPsi / kLbPerKip;
  v.intermediates.num("Acv", acv).num("hw_lw", in.hwIn / in.lwIn).num("alpha_c", alpha)
      .str("alpha_c_basis", tension ? "net axial tension" : "hw/lw").num("lambda", lambda)
      .num("sqrt_fc", std::sqrt(in.fcPsi)).num("rho_t", in.rhoT).num("fyt", in.fytPsi).num("Vc_kip", vc)
      .num("Vs_kip", vs);
  if (tension) v.codeRef += ", " + std::string(kNetTensionRef);
  return v.set(vc + vs);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_nominal_in_plane_shear_strength_aci318_19, lateral::capacity::csw::nominal_in_plane_shear_strength, concrete::aci318_19)
