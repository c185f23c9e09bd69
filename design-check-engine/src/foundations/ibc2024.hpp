#pragma once
// IBC 2024: the footing checks citing this edition.

#include "foundations/ibc_checks.hpp"
#include "foundations/pole_embedment.hpp"

namespace pv::calc::foundations::ibc2024 {

inline CheckResult check_concentric_soil_bearing(const FoundationConcentricInput& in) {
  return foundations::check_concentric_soil_bearing(kIbc2024, in);
}
inline std::optional<CheckResult> check_eccentric_soil_bearing(const EccentricParams& in) {
  return foundations::check_eccentric_soil_bearing(kIbc2024, in);
}
inline CheckResult check_overturning(const FoundationOverturningInput& in) {
  return foundations::check_overturning(kIbc2024, in);
}
inline CheckResult check_sliding(const FoundationSlidingInput& in) { return foundations::check_sliding(kIbc2024, in); }
inline Value check_pole_post_embedment(const PoleEmbedmentParams& in) {
  return pole_embedment::check_pole_post_embedment(kIbc2024, in);
}

}  // namespace pv::calc::foundations::ibc2024
