// Candidate lengths of a supporting member, ft, in order of preference.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "connections/decoders.hpp"

namespace pv::model {

struct SupporterLengthCandidates {
  std::optional<double> combinedBeam;
  std::optional<double> concreteBeam;
  std::optional<double> foundationWall;
  std::optional<double> concreteColumn;
};

template <>
struct RecordTraits<SupporterLengthCandidates> {
  using R = SupporterLengthCandidates;
  static constexpr std::string_view name = "SupporterLengthCandidates";
  static constexpr std::array fields = {
      field<&R::combinedBeam>("combinedBeam", Presence::optional),
      field<&R::concreteBeam>("concreteBeam", Presence::optional),
      field<&R::foundationWall>("foundationWall", Presence::optional),
      field<&R::concreteColumn>("concreteColumn", Presence::optional)};
};

// The first candidate that is present, finite and above 0.
std::optional<double> get_supporter_length_feet(const SupporterLengthCandidates& candidates);

}  // namespace pv::model
