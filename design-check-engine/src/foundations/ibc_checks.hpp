#pragma once
// The footing checks under the building code; the editions differ only in the year cited.

#include <optional>
#include <string>
#include <string_view>

#include "common/check_result.hpp"
#include "foundations/records.hpp"

namespace pv::calc::foundations {

struct IbcEdition {
  std::string_view year;
  [[nodiscard]] std::string ref(std::string_view section) const {
    return "IBC " + std::string(year) + " " + std::string(section);
  }
};

inline constexpr IbcEdition kIbc2018{"2018"};
inline constexpr IbcEdition kIbc2021{"2021"};
inline constexpr IbcEdition kIbc2024{"2024"};

CheckResult check_concentric_soil_bearing(const IbcEdition& ed, const FoundationConcentricInput& in);
// No answer when qAllow is not a finite number greater than 0.
std::optional<CheckResult> check_eccentric_soil_bearing(const IbcEdition& ed, const EccentricParams& in);
CheckResult check_overturning(const IbcEdition& ed, const FoundationOverturningInput& in);
CheckResult check_sliding(const IbcEdition& ed, const FoundationSlidingInput& in);

}  // namespace pv::calc::foundations
