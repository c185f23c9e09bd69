#include "connections/supporter.hpp"

#include <cmath>

namespace pv::model {

std::optional<double> get_supporter_length_feet(const SupporterLengthCandidates& c) {
  for (const auto* candidate : {&c.combinedBeam, &c.concreteBeam, &c.foundationWall, &c.concreteColumn}) {
    if (candidate->has_value() && std::isfinite(**candidate) && **candidate > 0) return **candidate;
  }
  return std::nullopt;
}

}  // namespace pv::model
