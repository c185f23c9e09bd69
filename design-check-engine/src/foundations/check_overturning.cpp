// Overturning of a footing about either axis.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "foundations/ibc_checks.hpp"
#include "foundations/ranges.hpp"

namespace pv::calc::foundations {

using namespace detail;

FoundationResult check_overturning(const FoundationOverturningInput& in, const IbcEdition& ed) {
  CheckResult r = base("overturning", "lb-ft", in.comboName);
  std::string why = first_non_finite(
      {{"p", in.p}, {"mx", in.mx}, {"my", in.my}, {"b", in.b}, {"l", in.l}, {"sf", in.sf}});
  if (why.empty() && (in.b < 0.0 || in.l < 0.0)) why = kPlanNote;
  // A safety factor below 1 lets a footing that tips pass (§1807.2.3 asks 1.5, 1.1 with earthquake).
  if (why.empty() && in.sf > 0.0) {
    why = Guard("The check is not made: ").factor("sf", in.sf, kStabilitySafetyFactor, ed.ref("§1807.2.3")).why();
  }
  if (!why.empty()) {
    not_made(r, std::move(why));
    r.codeRef = ed.ref("§1605.1.1 (SF=" + shortest_decimal(in.sf) + ")");
    r.intermediates.num("P", in.p).num("Mx", in.mx).num("My", in.my).num("B", in.b).num("L", in.l)
        .num("SF", in.sf).num("Presist", 0.0).num("Mover_x", 0.0).num("Mover_y", 0.0)
        .num("Mresist_x", 0.0).num("Mresist_y", 0.0).num("uX", 0.0).num("uY", 0.0)
        .str("governingAxis", "X");
    return r;
  }
  const double resisting_load = std::max(in.p, 0.0);
  const double resist_x = resisting_load * in.l / 2.0;
  const double resist_y = resisting_load * in.b / 2.0;
  const double over_x = std::fabs(in.mx);
  const double over_y = std::fabs(in.my);
  const bool sf_given = in.sf > 0.0;
  const double sf = in.sf;
  const double ux = ratio_or_inf(over_x * sf, resist_x, over_x != 0.0);
  const double uy = ratio_or_inf(over_y * sf, resist_y, over_y != 0.0);
  const bool govern_x = ux >= uy || std::isnan(uy);
  r.demand = govern_x ? over_x : over_y;
  const double governing_resist = govern_x ? resist_x : resist_y;
  r.codeRef = ed.ref("§1605.1.1 (SF=" + shortest_decimal(in.sf) + ")");
  if (!sf_given) {
    r.capacity = 0.0;
    r.unity = 0.0;
    r.status = Status::NotApplicable;
    r.note = "The check is not made: the required safety factor SF must be greater than 0.";
  } else {
    r.capacity = governing_resist / sf;
    r.unity = std::max(ux, uy);
    if (std::isnan(ux) || std::isnan(uy)) r.unity = std::numeric_limits<double>::quiet_NaN();
    r.status = status_from_unity(r.unity);
  }
  r.intermediates.num("P", in.p).num("Mx", in.mx).num("My", in.my).num("B", in.b).num("L", in.l)
      .num("SF", in.sf).num("Presist", resisting_load).num("Mover_x", over_x).num("Mover_y", over_y)
      .num("Mresist_x", resist_x).num("Mresist_y", resist_y).num("uX", ux).num("uY", uy)
      .str("governingAxis", govern_x ? "X" : "Y");
  return r;
}

}  // namespace pv::calc::foundations

PV_CALC_EXPORT(ibc2018_check_overturning, foundations::check_overturning, foundations::ibc2018)
PV_CALC_EXPORT(ibc2021_check_overturning, foundations::check_overturning, foundations::ibc2021)
PV_CALC_EXPORT(ibc2024_check_overturning, foundations::check_overturning, foundations::ibc2024)
