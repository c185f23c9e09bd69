// Minimum wall thickness (Table 11.3.1.1).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/members_records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_wall_min_thickness(const WallThicknessInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("minThickness", "in", in.comboName, ed.ref("§11.3.1.1, Table 11.3.1.1"));
  const double lesser = std::min(in.unsupportedHeightIn, in.unsupportedLengthIn.value_or(in.unsupportedHeightIn));
  double required = 0.0;
  switch (in.wallType) {
    case WallKind::Bearing: required = std::max(4.0, lesser / 25.0); break;
    case WallKind::Nonbearing: required = std::max(4.0, lesser / 30.0); break;
    case WallKind::ExteriorBasement:
    case WallKind::Foundation: required = 7.5; break;
  }
  r.rate(required, in.hIn);
  r.intermediates.num("hMin", required).num("lesserUnsupportedIn", lesser).str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_wall_min_thickness, concrete::check_wall_min_thickness, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_wall_min_thickness, concrete::check_wall_min_thickness, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_wall_min_thickness, concrete::check_wall_min_thickness, concrete::aci318_25)
