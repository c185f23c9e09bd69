// A beam's reaction points R1, R2, ... on the canvas, from its supports and spans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cascade/model.hpp"
#include "connections/decoders.hpp"
#include "segment.hpp"

namespace pv::model {

struct SupportPosition {
  std::string label;  // "R1", "R2", ...
  Point point;
  std::uint64_t supportIndex = 0;
  bool free = false;
};

// Never empty: one point for a beam shorter than 1 px, the two ends without supports, else one
// per support.
std::vector<SupportPosition> get_support_positions(const LinearMember& beam);

StringMap<std::uint64_t> build_reaction_to_support_index_map(
    const std::vector<SupportPosition>& positions);
StringMap<std::uint64_t> build_reaction_to_support_index_map(const LinearMember& beam);

}  // namespace pv::model
