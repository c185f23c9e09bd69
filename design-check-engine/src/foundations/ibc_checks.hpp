#pragma once
// The footing checks under the building code; the editions differ only in the year cited.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <cmath>
#include <limits>

#include "common/check_result.hpp"
#include "foundations/records.hpp"

namespace pv::calc::foundations {

struct IbcEdition {
  std::string_view year;
  [[nodiscard]] std::string ref(std::string_view section) const {
    return "IBC " + std::string(year) + " " + std::string(section);
  }
};

// The edition tables the exports name.
inline constexpr IbcEdition ibc2018{"2018"};
inline constexpr IbcEdition ibc2021{"2021"};
inline constexpr IbcEdition ibc2024{"2024"};

FoundationResult check_concentric_soil_bearing(const FoundationConcentricInput& in, const IbcEdition& ed);
// Eccentric bearing answers null without a finite qAllow greater than 0: there is nothing to
// compare the pressure with, and null is never a pass.
struct EccentricBearing {
  std::optional<FoundationResult> result;
};
inline void encode_value(value::Builder& out, const EccentricBearing& a) {
  if (a.result) {
    encode_value(out, *a.result);
  } else {
    out.null();
  }
}
// A refused input: the footing's check not made, or null where qAllow is missing, whatever else
// is refused.
inline void refuse_answer(EccentricBearing& a, std::string_view note, const EccentricParams& in) {
  if (!(std::isfinite(in.qAllow) && in.qAllow > 0.0)) {
    a.result.reset();
    return;
  }
  if (!a.result) a.result.emplace();
  refuse_answer(*a.result, note);
}
EccentricBearing check_eccentric_soil_bearing(const EccentricParams& in, const IbcEdition& ed);
FoundationResult check_overturning(const FoundationOverturningInput& in, const IbcEdition& ed);
FoundationResult check_sliding(const FoundationSlidingInput& in, const IbcEdition& ed);

namespace detail {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

// demand / capacity, +inf for a demand against nothing, 0 when there is neither.
inline double ratio_or_inf(double demand, double capacity, bool has_demand) {
  if (capacity > 0.0) return demand / capacity;
  return has_demand ? kInf : 0.0;
}

inline constexpr std::string_view kPlanNote = "The check is not made: B and L must be greater than 0.";

// The first key (in record order) whose number is not finite, as the note of a check not made;
// empty when every number is finite.
inline std::string first_non_finite(std::initializer_list<std::pair<std::string_view, double>> keys) {
  for (const auto& [key, x] : keys) {
    if (!std::isfinite(x)) return "The check is not made: " + std::string(key) + " must be a finite number.";
  }
  return {};
}

// A footing cannot have a negative side; no width or length under a real load has no bearing either.
inline bool bad_plan(double b, double l, double p) {
  return b < 0.0 || l < 0.0 || (!(b * l > 0.0) && p > 0.0);
}

// A check not made: nothing demanded, nothing rated.
inline void not_made(CheckResult& r, std::string why) {
  r.demand = 0.0;
  r.capacity = 0.0;
  r.unity = 0.0;
  r.status = Status::NotApplicable;
  r.note = std::move(why);
}

inline CheckResult base(std::string channel, std::string unit, const std::string& combo) {
  CheckResult r;
  r.channel = std::move(channel);
  r.unit = std::move(unit);
  r.combo = combo;
  return r;
}
}  // namespace detail

}  // namespace pv::calc::foundations
