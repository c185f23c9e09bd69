#pragma once
// Physical ranges of the footing and pole records' soil values, in the keys' units. The
// presumptive values of Table 1806.2 and the values of a geotechnical report lie inside them; a
// pressure typed in ksf or psi does not.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/guard.hpp"

namespace pv::calc::foundations {

namespace range {
// IBC §1806.2 lets a geotechnical investigation set the allowable bearing: sound rock can be given
// about 1,400 psi (200,000 psf); below Table 1806.2's 1,500 psf lie only the softest clays a
// report still values. A value in ksf or psi lands below 250.
inline constexpr Range kBearingPsf{250.0, 200000.0, "psf", {{{0.001, "ksf"}, {1.0 / 144.0, "psi"}}}};
// Table 1806.2's lateral bearing runs 100–400 psf/ft; a report may give more for rock.
inline constexpr Range kLateralBearingPsfPerFt{25.0, 2000.0, "psf/ft", {{{0.001, "ksf/ft"}, {}}}};
}  // namespace range

// A value of 0 is a key left out (each check says what it does without it).
inline constexpr std::array<KeyRange, 3> kFoundationRanges{{
    {"qAllow", range::kBearingPsf},
    {"verticalBearingPsf", range::kBearingPsf},
    {"s1PerFt", range::kLateralBearingPsfPerFt},
}};

// A friction coefficient of soil on concrete (Table 1806.2: 0.25 to 0.35) is at most 1; a
// cohesion in psf typed for it is not.
inline constexpr Bounds kFriction{0.0, false, 1.0, false};
// The least safety factor a stability check takes: below 1 the footing tips or slides.
inline constexpr Bounds kStabilitySafetyFactor{1.0, false, 1e300, false};

// The note of the first key out of its range, or empty; 0 is left out.
inline std::string out_of_range(std::initializer_list<std::pair<std::string_view, double>> keys) {
  Guard g("The check is not made: ");
  for (const auto& [key, x] : keys)
    if (x != 0.0) g.in_range(key, x, range_of(kFoundationRanges, key));
  return g.why();
}

}  // namespace pv::calc::foundations
