#pragma once
// What the anchorage checks accept: the physical range of each strength in its key's unit
// (concrete/anchor/README.md lists them). A value typed in ksi where the key is psi lands a
// thousand times below the range and is refused with that hint.

#include <span>

#include "common/guard.hpp"
#include "common/ranges.hpp"

namespace pv::calc::concrete::anchor {

// Anchor steel: F1554 Grade 36 and A307 (58 ksi) up to A193 B7 and F1554 Grade 105 (125 ksi),
// with room on either side.
inline constexpr Range kAnchorTensileStrengthPsi{30000.0, 250000.0, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr Range kAnchorYieldStrengthPsi{20000.0, 200000.0, "psi", {{{0.001, "ksi"}, {}}}};

inline constexpr KeyRange kAnchorRanges[] = {
    {"fcPsi", ranges::kConcreteStrengthPsi},
    {"futaPsi", kAnchorTensileStrengthPsi},
    {"fyaPsi", kAnchorYieldStrengthPsi},
};

inline const Range& anchor_range(std::string_view key) { return range_of(kAnchorRanges, key); }

}  // namespace pv::calc::concrete::anchor
