// In-plane shear of a wall: 318-14 §11.5.4 (Vc of Table 11.5.4.6, d = 0.8 lw, Vn ≤ 10√f'c h d);
// 318-19 on §11.5.4.3 (Vn = (αc λ√f'c + ρt fyt) Acv ≤ 8√f'c Acv).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/beam/shear.hpp"
#include "concrete/wall/wall_shear.hpp"

namespace pv::calc::concrete {

ConcreteResult check_wall_shear(const WallShearInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("shear", "kip", in.comboName,
                         ed.ref(ed.wall_shear_alpha_c ? "§11.5.4.3" : "§11.5.4, Table 11.5.4.6"));
  const double demand = std::fabs(in.vuKip);

  const double lambda = lambda_of(in.lambda);
  const double rt = sqrt_fc_limited(in.fcPsi);
  const double fyt = shear_fyt(in.fytPsi);
  const double phi = phi_or(in.overrides, 0.75);
  const double nu = in.nuKip * kLbPerKip;
  const double ag = in.hIn * in.lwIn;
  std::string note;
  double vc = 0.0, vs = 0.0, vn_max = 0.0;
  std::optional<double> ac;
  std::optional<double> d;
  if (ed.wall_shear_alpha_c) {
    ac = alpha_c(in.hwIn, in.lwIn, nu, ag);
    if (!in.hwIn) note = "Without `hwIn` the wall is taken as slender (αc = 2).";
    vc = *ac * lambda * rt * ag;
    vs = in.rhoT * fyt * ag;
    vn_max = 8.0 * rt * ag;
  } else {
    d = 0.8 * in.lwIn;
    const double hd = in.hIn * *d;
    // Table 11.5.4.6: the lesser of (a) and, where Mu/Vu − lw/2 is positive, (b).
    double vca = 3.3 * lambda * rt * hd + nu * *d / (4.0 * in.lwIn);
    vc = vca;
    const double mu = std::fabs(in.muKipFt) * kLbInPerKipFt;
    const double vu = demand * kLbPerKip;
    if (vu > 0.0 && mu / vu - in.lwIn / 2.0 > 0.0) {
      const double vcb = (0.6 * lambda * rt + in.lwIn * (1.25 * lambda * rt + 0.2 * nu / (in.lwIn * in.hIn)) /
                                                  (mu / vu - in.lwIn / 2.0)) * hd;
      vc = std::min(vca, vcb);
    }
    vc = std::max(vc, 0.0);
    vs = in.rhoT * fyt * hd;  // Av fyt d / s with ρt = Av / (h s)
    vn_max = 10.0 * rt * hd;
  }
  if (in.fytPsi > kShearFytMaxPsi) add_note(note, kShearFytNote);
  const double vn_raw = vc + vs;
  const double vn = std::min(vn_raw, vn_max);
  if (vn_raw > vn_max) add_note(note, "Vn is held at its upper limit.");
  r.rate(demand, phi * vn / kLbPerKip);
  r.intermediates.opt("d", d).opt("alpha_c", ac).num("Vc", vc / kLbPerKip).num("Vs", vs / kLbPerKip)
      .num("Vn", vn / kLbPerKip).num("VnMax", vn_max / kLbPerKip).num("phi", phi).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_wall_shear, concrete::check_wall_shear, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_wall_shear, concrete::check_wall_shear, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_wall_shear, concrete::check_wall_shear, concrete::aci318_25)
