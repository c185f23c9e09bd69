// Sliding of a footing against its safety factor.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "foundations/ibc_checks.hpp"
#include "foundations/ranges.hpp"

namespace pv::calc::foundations {

using namespace detail;

FoundationResult check_sliding(const FoundationSlidingInput& in, const IbcEdition& ed) {
  CheckResult r = base("sliding", "lb", in.comboName);
  std::string why = first_non_finite({{"p", in.p}, {"v", in.v}, {"mu", in.mu}, {"sf", in.sf}});
  if (why.empty() && in.sf > 0.0) {
    why = Guard("The check is not made: ").factor("sf", in.sf, kStabilitySafetyFactor, ed.ref("§1807.2.3")).why();
  }
  if (why.empty()) why = Guard("The check is not made: ").factor("mu", in.mu, kFriction, ed.ref("Table 1806.2")).why();
  if (!why.empty()) {
    not_made(r, std::move(why));
    r.codeRef = ed.ref("§1605.1.1 (μ=" + shortest_decimal(in.mu) + ", SF=" + shortest_decimal(in.sf) + ")");
    r.intermediates.num("P", in.p).num("V", in.v).num("mu", in.mu).num("SF", in.sf).num("Presist", 0.0)
        .num("slideResist", 0.0).num("slideRequired", 0.0);
    return r;
  }
  const double resisting_load = std::max(in.p, 0.0);
  const double resist = in.mu * resisting_load;
  const double required = in.sf * std::fabs(in.v);
  r.demand = required;
  r.capacity = resist;
  r.codeRef = ed.ref("§1605.1.1 (μ=" + shortest_decimal(in.mu) + ", SF=" + shortest_decimal(in.sf) + ")");
  if (!(in.sf > 0.0)) {
    // Without a required safety factor nothing is demanded, which must not read as a pass.
    r.unity = 0.0;
    r.status = Status::NotApplicable;
    r.note = "The check is not made: the required safety factor SF must be greater than 0.";
  } else {
    r.unity = ratio_or_inf(required, resist, in.v != 0.0);
    r.status = status_from_unity(r.unity);
  }
  r.intermediates.num("P", in.p).num("V", in.v).num("mu", in.mu).num("SF", in.sf).num("Presist", resisting_load)
      .num("slideResist", resist).num("slideRequired", required);
  return r;
}

}  // namespace pv::calc::foundations

PV_CALC_EXPORT(ibc2018_check_sliding, foundations::check_sliding, foundations::ibc2018)
PV_CALC_EXPORT(ibc2021_check_sliding, foundations::check_sliding, foundations::ibc2021)
PV_CALC_EXPORT(ibc2024_check_sliding, foundations::check_sliding, foundations::ibc2024)
