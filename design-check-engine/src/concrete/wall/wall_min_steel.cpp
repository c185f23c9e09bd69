#include "concrete/wall/wall_min_steel.hpp"

#include <algorithm>
#include <cmath>

#include "concrete/wall/wall_shear.hpp"

namespace pv::calc::concrete {

CheckResult wall_min_steel(const WallMinSteelInput& in, const Aci318Edition& ed, bool vertical) {
  CheckResult r = answer("minReinforcement", "ratio", in.comboName,
                         ed.ref(vertical ? "§11.6, Table 11.6.1, §11.7.2" : "§11.6, Table 11.6.1, §11.7.3"));

  const double lambda = lambda_of(in.lambda);
  const double vu = std::fabs(in.vuKip) * kLbPerKip;
  const double ag = in.hIn * in.lwIn;
  // §11.6.2 applies above half the concrete's share of the in-plane shear strength (φ 0.75).
  const double threshold = ed.wall_shear_alpha_c
                               ? 0.5 * 0.75 * alpha_c(in.hwIn, in.lwIn, 0.0, ag) * lambda * sqrt_fc_limited(in.fcPsi) * ag
                               : 0.5 * 0.75 * wall_vc_simple(in.hIn, in.lwIn, in.fcPsi, lambda);
  const bool high_shear = vu > threshold;
  const bool small_bar = in.dbIn <= 0.625 && in.fyPsi >= 60000.0;
  std::string note;
  double rho_min = 0.0;
  if (!high_shear) {
    if (vertical) {
      rho_min = (in.weldedWire || small_bar) ? 0.0012 : 0.0015;
    } else {
      rho_min = (in.weldedWire || small_bar) ? 0.0020 : 0.0025;
    }
  } else if (!vertical) {
    rho_min = 0.0025;
  } else {
    // ρl ≥ 0.0025 + 0.5 (2.5 − hw/lw)(ρt − 0.0025), at least 0.0025; without hw (or ρt) the
    // squat-wall bound ρl = ρt is taken.
    const double rho_t = in.rhoT.value_or(0.0025);
    const double hw_lw = in.hwIn ? *in.hwIn / in.lwIn : 0.5;
    rho_min = std::max(0.0025, 0.0025 + 0.5 * (2.5 - hw_lw) * (rho_t - 0.0025));
    if (!in.hwIn) note = "Without `hwIn` the wall is taken as squat (ρl = ρt).";
  }
  if (high_shear) add_note(note, "Vu exceeds the threshold of §11.6.2, so its ratios and the shear spacing apply.");
  double s_max = std::min(3.0 * in.hIn, 18.0);
  if (high_shear) s_max = std::min(s_max, vertical ? in.lwIn / 3.0 : in.lwIn / 5.0);
  r.rate(rho_min, in.rho);
  // The headline unity is the governing one of the steel and the bar spacing.
  double spacing_unity = 0.0;
  std::string governing = "rho";
  if (in.spacingIn) {
    spacing_unity = *in.spacingIn / s_max;
    if (*in.spacingIn > s_max) add_note(note, "The bar spacing exceeds the maximum.");
    if (spacing_unity > r.unity) {
      r.unity = spacing_unity;
      r.status = status_from_unity(spacing_unity);
      governing = "spacing";
    }
  }
  r.intermediates.num("rhoMin", rho_min).flag("highShear", high_shear).num("VuThreshold", threshold / kLbPerKip)
      .num("sMax", s_max).num("spacingUnity", spacing_unity)
      .str("governing", governing).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete
