#pragma once
// Physical ranges of the SDPWS records' material and capacity keys, in the keys' units. Every
// sheathing and diaphragm of the standard's tables lies inside them; a unit shear typed in klf,
// a stiffness in lb/in or a modulus in ksi does not.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/guard.hpp"

namespace pv::calc::lateral::capacity {

namespace range {
inline constexpr Range kNominalUnitShearPlf{100.0, 6000.0, "plf", {{{0.001, "klf"}, {}}}};
inline constexpr Range kChordEPsi{100000.0, 5000000.0, "psi", {{{0.001, "ksi"}, {1.0e-6, "million psi"}}}};
inline constexpr Range kGaKipsPerIn{2.0, 200.0, "kips/in", {{{1000.0, "lb/in"}, {}}}};
inline constexpr Range kHoldDownLb{100.0, 200000.0, "lb", {{{0.001, "kips"}, {}}}};
}  // namespace range

// A value of 0 is a key left out (each check says what it does without it).
inline constexpr std::array<KeyRange, 4> kSdpwsRanges{{
    {"nominalUnitShearPlf", range::kNominalUnitShearPlf},
    {"chordEPsi", range::kChordEPsi},
    {"gaKipsPerIn", range::kGaKipsPerIn},
    {"allowableLb", range::kHoldDownLb},
}};

// The factor on the dead load that resists uplift (0.6 under ASD, 0.9 under LRFD): more than 1
// would count more dead load than there is.
inline constexpr Bounds kDeadLoadFactor{0.0, false, 1.0, false};

// The note of the first key out of its range, or empty; 0 is left out.
inline std::string out_of_range(std::initializer_list<std::pair<std::string_view, double>> keys) {
  Guard g("The check is not made: ");
  for (const auto& [key, x] : keys)
    if (x != 0.0) g.in_range(key, x, range_of(kSdpwsRanges, key));
  return g.why();
}

}  // namespace pv::calc::lateral::capacity
