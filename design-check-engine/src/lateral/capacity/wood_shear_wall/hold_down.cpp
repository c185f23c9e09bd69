// End-chord uplift of a shear-wall segment against its hold-down (SDPWS §4.3.6.1,
// §4.3.6.4.2): T = (V h - f wD bs^2 / 2) / (bs - 2 e / 12).
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"

namespace pv::calc::lateral::capacity::wood_shear_wall {

WoodResult check_hold_down(const HoldDownParams& p, const SdpwsEdition& ed) {
  const double V = std::fabs(p.shearLb), h = p.heightFt, bs = p.lengthFt;
  CheckResult r;
  r.channel = "holdDownTension";
  r.unit = "lb";
  r.combo = p.comboName;
  r.codeRef = ed.ref("§4.3.6.1, §4.3.6.4.2");

  std::optional<double> v, ratio, T, M_ot, M_r, arm;
  auto intermediates = [&] {
    Intermediates i;
    i.opt("v", v).nul("vNominal").opt("aspectRatio", ratio).nul("aspectRatioFactor").nul("reduction").nul("vAllow")
        .num("V_lb", V).num("h_ft", h).num("bs_ft", bs).num("e_in", p.holdDownOffsetIn)
        .num("wD_plf", p.deadLoadPlf).num("deadLoadFactor", p.deadLoadFactor).opt("momentArmFt", arm)
        .opt("overturningLbFt", M_ot).opt("resistingLbFt", M_r).opt("T_lb", T).num("allowableLb", p.allowableLb);
    return i;
  };
  auto not_made = [&](std::string why) -> WoodResult {
    r.demand = T.value_or(0.0);
    r.not_made(std::move(why));
    r.intermediates = intermediates();
    return r;
  };

  // Left out; any other unusable value is the registry's.
  if (h == 0.0 || bs == 0.0) {
    return not_made("The segment's height and length are needed, so the check is not made.");
  }
  v = V / bs;
  ratio = h / bs;
  // The registry's relation keeps the offsets inside the segment.
  arm = bs - 2.0 * p.holdDownOffsetIn / 12.0;
  M_ot = V * h;
  M_r = p.deadLoadFactor * p.deadLoadPlf * bs * bs / 2.0;
  T = (*M_ot - *M_r) / *arm;
  if (!(*T > 0.0)) {
    r.demand = 0.0;
    r.capacity = p.allowableLb;
    r.unity = 0.0;
    r.status = Status::Ok;
    r.note = "No uplift.";
  } else if (p.allowableLb == 0.0) {
    return not_made("There is uplift, but no allowable value of the hold-down was given, so the check is not made.");
  } else {
    r.rate(*T, p.allowableLb);
  }
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::lateral::capacity::wood_shear_wall

PV_CALC_EXPORT(lateral_hold_down_sdpws2021, lateral::capacity::wood_shear_wall::check_hold_down, lateral::capacity::wood_shear_wall::sdpws2021_holddown)
