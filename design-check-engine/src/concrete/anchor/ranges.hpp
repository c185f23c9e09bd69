#pragma once
// The physical ranges of the anchorage keys, each in its key's unit (concrete/anchor/README.md
// lists them); the rows that apply them are in concrete/rules.cpp. A value typed in ksi where the
// key is psi lands a thousand times below the range and is refused with that hint.

#include "common/guard.hpp"
#include "common/ranges.hpp"

namespace pv::calc::concrete::anchor {

// Anchor steel: F1554 Grade 36 and A307 (58 ksi) up to A193 B7 and F1554 Grade 105 (125 ksi),
// with room on either side.
inline constexpr Range kAnchorTensileStrengthPsi{30000.0, 250000.0, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr Range kAnchorYieldStrengthPsi{20000.0, 200000.0, "psi", {{{0.001, "ksi"}, {}}}};
// The effective area of one anchor: about 10 in² for a 4 in rod, so 25 in² leaves room; an area
// typed in mm² is 645 times too big. 0 is a steel of no area, which a demand rates at 999.
inline constexpr Range kAnchorSteelAreaIn2{0.0, 25.0, "in²", {{{645.16, "mm²"}, {}}}};

}  // namespace pv::calc::concrete::anchor
