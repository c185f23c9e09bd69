#pragma once
// The ranges the ACI 318 member checks accept, each in the key's unit; the rows that apply them
// are in rules.cpp (with the shared ones in common/rules.cpp). Strengths and moduli outside them
// are a check not made, with the likely unit slip named.

#include "common/ranges.hpp"

namespace pv::calc::concrete {

using ranges::kConcreteModulusPsi;
using ranges::kFcAcceptedPsi;
using ranges::kSteelStressPsi;
inline constexpr double kFcLeastPsi = 2500.0;         // structural concrete, Table 19.2.1.1
inline constexpr double kFcLeastSpecialPsi = 3000.0;  // special moment frames and walls

}  // namespace pv::calc::concrete
