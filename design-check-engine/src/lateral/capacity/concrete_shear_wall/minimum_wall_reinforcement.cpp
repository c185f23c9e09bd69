// Least distributed ratios ρl and ρt: 0.0025 where Vu exceeds λ √f'c Acv (§18.10.2.1), else those of §11.6;
// in a squat wall ρl at least ρt (§18.10.4.3).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue minimum_wall_reinforcement(const CswMinimumReinforcementInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.2.1"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double acv = in.lwIn * in.twIn;
  const double root = lambda_of(in.lambda) * std::sqrt(in.fcPsi) * acv / kLbPerKip;  // λ √f'c Acv, kip
  // §11.6.1 holds only while Vu ≤ 0.5 φ Vc; αc is taken at its least (2.0) since hw is not given.
  const double half_phi_vc = 0.5 * 0.75 * 2.0 * root;
  double rho_l = 0.0025, rho_t = 0.0025;
  std::string basis;
  if (in.vuKip > root) {
    basis = "Vu > λ√f'c Acv";
  } else if (in.vuKip > half_phi_vc) {
    basis = "Vu > 0.5 φ Vc";
    v.codeRef = ed.ref("§18.10.2.1, §11.6.2");
  } else {
    const bool small_bars = in.barDiameterIn > 0.0 && in.barDiameterIn <= 0.625 + 1e-9 && in.fyPsi >= 60000.0;
    rho_l = small_bars ? 0.0012 : 0.0015;
    rho_t = small_bars ? 0.0020 : 0.0025;
    basis = small_bars ? "deformed bars not larger than No. 5, fy ≥ 60,000 psi" : "other deformed bars";
    v.codeRef = ed.ref("§18.10.2.1, Table 11.6.1");
    if (in.barDiameterIn == 0.0 || in.fyPsi == 0.0)
      v.note = "Without `barDiameterIn` and `fyPsi` the ratios of other deformed bars were taken.";
  }
  // A squat wall (hw/lw ≤ 2.0) needs ρl of at least ρt (§18.10.4.3): the ratio provided where
  // given, else the least ρt.
  if (in.hwIn > 0.0 && in.hwIn / in.lwIn <= 2.0) {
    rho_l = std::max({rho_l, rho_t, in.rhoT});
    v.codeRef += ", §18.10.4.3";
  } else if (in.hwIn == 0.0) {
    v.note = v.note.empty() ? "" : v.note + " ";
    v.note += "Without `hwIn`, ρl ≥ ρt of §18.10.4.3 (walls with hw/lw ≤ 2.0) is not applied.";
  }
  v.intermediates.num("Acv", acv).num("lambda_sqrt_fc_Acv_kip", root).num("half_phi_Vc_kip", half_phi_vc)
      .str("basis", basis).num("rho_l_min", rho_l).num("rho_t_min", rho_t);
  return v.set(rho_t);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_minimum_wall_reinforcement_aci318_19, lateral::capacity::csw::minimum_wall_reinforcement, concrete::aci318_19)
