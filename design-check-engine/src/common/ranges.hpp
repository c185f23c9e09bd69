#pragma once
// Physical ranges shared by several families, each in its key's unit. Generous enough that no
// real design is refused, narrow enough that a value typed in the wrong unit (a factor of 12,
// 144 or 1,000 away) always is. A family's README lists the ranges it applies.

#include "common/guard.hpp"

namespace pv::calc::ranges {

// Steel (AISC 360): yield and tensile strengths, moduli, weld metal.
inline constexpr Range kSteelStrengthKsi{20.0, 150.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kSteelModulusKsi{20000.0, 40000.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kSteelShearModulusKsi{8000.0, 16000.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kWeldStrengthKsi{50.0, 150.0, "ksi", {{{1000.0, "psi"}, {}}}};

// Concrete and grout compressive strength, and reinforcing steel yield strength.
inline constexpr Range kConcreteStrengthPsi{1000.0, 20000.0, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr Range kConcreteStrengthKsi{1.0, 20.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kRebarYieldPsi{20000.0, 150000.0, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr Range kRebarYieldKsi{20.0, 150.0, "ksi", {{{1000.0, "psi"}, {}}}};
// f'c accepted: the least of ACI 318 Table 19.2.1.1 up to the physical top.
inline constexpr Range kFcAcceptedPsi{2500.0, 20000.0, "psi", {{{0.001, "ksi"}, {}}}};
// Concrete modulus: 57,000 √f'c runs about 1.8–8.1 million psi over the f'c range.
inline constexpr Range kConcreteModulusPsi{1.0e6, 12.0e6, "psi", {{{0.001, "ksi"}, {}}}};
// A service or allowable stress of reinforcement: up to the yield strength.
inline constexpr Range kSteelStressPsi{1000.0, 150000.0, "psi", {{{0.001, "ksi"}, {}}}};
// A reinforcement ratio: above what a section holds, and a percentage is 100 times too big.
inline constexpr Range kSteelRatio{0.0, 0.1, "", {{{100.0, "%"}, {}}}};
inline constexpr Range kRebarModulusPsi{20.0e6, 40.0e6, "psi", {{{0.001, "ksi"}, {}}}};

}  // namespace pv::calc::ranges
