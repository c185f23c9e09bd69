// Soil bearing of a footing under concentric load.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "foundations/ibc_checks.hpp"
#include "foundations/ranges.hpp"

namespace pv::calc::foundations {

using namespace detail;

FoundationResult check_concentric_soil_bearing(const FoundationConcentricInput& in, const IbcEdition& ed) {
  CheckResult r = base("soilBearingConcentric", "psf", in.comboName);
  const double area = in.b * in.l;
  std::string why = first_non_finite({{"p", in.p}, {"b", in.b}, {"l", in.l}, {"qAllow", in.qAllow}});
  if (why.empty() && bad_plan(in.b, in.l, in.p)) why = kPlanNote;
  if (why.empty()) why = out_of_range({{"qAllow", in.qAllow}});
  if (!why.empty()) {
    not_made(r, std::move(why));
    r.capacity = in.qAllow;
    r.codeRef = ed.ref("§1806.1");
    r.intermediates.num("P", in.p).num("B", in.b).num("L", in.l).num("area", area).num("q", 0.0)
        .num("qAllow", in.qAllow).str("mode", "uniform");
    return r;
  }
  const double q = area > 0.0 ? in.p / area : 0.0;
  r.demand = q;
  r.capacity = in.qAllow;
  r.unity = ratio_or_inf(q, in.qAllow, q > 0.0);
  r.status = status_from_unity(r.unity);
  r.codeRef = ed.ref("§1806.1");
  r.intermediates.num("P", in.p).num("B", in.b).num("L", in.l).num("area", area).num("q", q)
      .num("qAllow", in.qAllow).str("mode", "uniform");
  return r;
}

}  // namespace pv::calc::foundations

PV_CALC_EXPORT(ibc2018_check_concentric_soil_bearing, foundations::check_concentric_soil_bearing, foundations::ibc2018)
PV_CALC_EXPORT(ibc2021_check_concentric_soil_bearing, foundations::check_concentric_soil_bearing, foundations::ibc2021)
PV_CALC_EXPORT(ibc2024_check_concentric_soil_bearing, foundations::check_concentric_soil_bearing, foundations::ibc2024)
