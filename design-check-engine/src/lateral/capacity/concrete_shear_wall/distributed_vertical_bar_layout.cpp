// Spacing of the distributed vertical bars for ρl in one or two curtains (§18.10.2.1, §18.10.2.2).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue distributed_vertical_bar_layout(const CswBarLayoutInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§18.10.2.1, §18.10.2.2"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn).positive("rhoL", in.rhoL).positive("barAreaIn2", in.barAreaIn2);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double acv = in.lwIn * in.twIn;
  std::size_t curtains = in.curtains.value;
  if (curtains == 0) {
    // Two curtains where Vu > 2 λ √f'c Acv or hw/lw ≥ 2.0; two when either cannot be decided.
    const bool know_shear = in.vuKip == 0.0 || in.fcPsi > 0.0;
    const bool know_ratio = in.hwIn > 0.0;
    const bool by_shear = in.fcPsi > 0.0 && in.vuKip * kLbPerKip > 2.0 * std::sqrt(in.fcPsi) * acv;
    const bool by_ratio = know_ratio && in.hwIn / in.lwIn >= 2.0;
    curtains = (by_shear || by_ratio || !know_shear || !know_ratio) ? 2 : 1;
    if (!know_shear || !know_ratio)
      v.note = "Two curtains taken: without `fcPsi` and `hwIn` §18.10.2.2 cannot be decided.";
  }
  const double code_max = std::min(18.0, 3.0 * in.twIn);
  const double s_max = in.maxSpacingIn > 0.0 ? std::min(in.maxSpacingIn, code_max) : code_max;
  const double s_required = static_cast<double>(curtains) * in.barAreaIn2 / (in.rhoL * in.twIn);
  const double s_target = std::min(s_required, s_max);
  const double n = std::ceil(in.lwIn / s_target - 1e-9);
  const double spacing = in.lwIn / n;
  const double as = n * static_cast<double>(curtains) * in.barAreaIn2;
  v.intermediates.num("sRequired", s_required).num("sMax", s_max).num("nBars", n).num("asProvided", as)
      .num("rhoProvided", as / acv).num("curtains", static_cast<double>(curtains));
  return v.set(spacing);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_distributed_vertical_bar_layout_aci318_19, lateral::capacity::csw::distributed_vertical_bar_layout, concrete::aci318_19)
