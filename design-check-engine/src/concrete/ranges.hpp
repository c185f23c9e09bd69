#pragma once
// The ranges the ACI 318 member checks accept, each in the key's unit; the rows that apply them
// are in rules.cpp (with the shared ones in common/rules.cpp). Strengths and moduli outside them
// are a check not made, with the likely unit slip named.

#include <array>

#include "common/ranges.hpp"

namespace pv::calc::concrete {

// Concrete modulus: 57,000 √f'c runs about 1.8–8.1 million psi over the f'c range.
inline constexpr Range kConcreteModulusPsi{1.0e6, 12.0e6, "psi", {{{0.001, "ksi"}, {}}}};
// Service stress in the bars: up to the yield strength.
inline constexpr Range kSteelStressPsi{1000.0, 150000.0, "psi", {{{0.001, "ksi"}, {}}}};
// f'c accepted: the least of Table 19.2.1.1 up to the physical top.
inline constexpr Range kFcAcceptedPsi{2500.0, 20000.0, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr double kFcLeastPsi = 2500.0;         // structural concrete, Table 19.2.1.1
inline constexpr double kFcLeastSpecialPsi = 3000.0;  
// The special structural walls (lateral/capacity/concrete_shear_wall) still read their ranges
// here until they take the registry's rows.
inline constexpr std::array<KeyRange, 6> kRanges{{
    {"fcPsi", kFcAcceptedPsi},
    {"fyPsi", ranges::kRebarYieldPsi},
    {"fytPsi", ranges::kRebarYieldPsi},
    {"esPsi", ranges::kRebarModulusPsi},
    {"ecPsi", kConcreteModulusPsi},
    {"fsPsi", kSteelStressPsi},
}};

}  // namespace pv::calc::concrete
