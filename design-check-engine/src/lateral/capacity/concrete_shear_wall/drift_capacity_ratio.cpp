// δc/hw = (1/100)(4 − (1/50)(lw/b)(c/b) − Ve/(8 √f'c Acv)), not below 0.015, against 1.5 δu/hw (§18.10.6.2(b)).
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

CswValue drift_capacity_ratio(const CswDriftCapacityInput& in, const Aci318Edition& ed) {
  CswValue v = make("", ed.ref("§18.10.6.2(b)"));
  Guard g;
  g.positive("lwIn", in.lwIn).positive("bIn", in.bIn).positive("acvIn2", in.acvIn2).positive("hwIn", in.hwIn);
  special_wall_fc(g, in.fcPsi);
  if (!g.ok()) return v.null(g.why());
  const double slender = (in.lwIn / in.bIn) * (in.cIn / in.bIn) / 50.0;
  const double shear = in.veKip * kLbPerKip / (8.0 * std::sqrt(in.fcPsi) * in.acvIn2);
  const double raw = (4.0 - slender - shear) / 100.0;
  const double capacity = std::max(raw, 0.015);
  const double demand = 1.5 * in.deltaUIn / in.hwIn;
  v.intermediates.num("lw_b_c_b_50", slender).num("Ve_8sqrtfcAcv", shear).num("deltaC_hw_formula", raw)
      .num("demand", demand).num("unity", demand / capacity);
  return v.set(capacity);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_drift_capacity_ratio_aci318_19, lateral::capacity::csw::drift_capacity_ratio, concrete::aci318_19)
