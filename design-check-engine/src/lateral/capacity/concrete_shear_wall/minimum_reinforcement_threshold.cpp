// Whether Vu exceeds λ √f'c Acv, so that ρl and ρt of at least 0.0025 apply (§18.10.2.1).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue minimum_reinforcement_threshold(const CswMinimumThresholdInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.2.1"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double acv = in.lwIn * in.twIn;
  const double limit = lambda_of(in.lambda) * std::sqrt(in.fcPsi) * acv / kLbPerKip;
  v.intermediates.num("Acv", acv).num("limit_kip", limit).num("Vu_kip", in.vuKip);
  return v.set_flag(in.vuKip > limit);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_minimum_reinforcement_threshold_aci318_19, lateral::capacity::csw::minimum_reinforcement_threshold, concrete::aci318_19)
