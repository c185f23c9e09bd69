#pragma once
// Physical ranges shared by several families, each in its key's unit. Generous enough that no
// real design is refused, narrow enough that a value typed in the wrong unit (a factor of 12,
// 144 or 1,000 away) always is. A family's README lists the ranges it applies.

#include "common/guard.hpp"

namespace pv::calc::ranges {

// Steel (AISC 360): yield and tensile strengths, moduli, weld metal. Strengths: below the 24 ksi
// of the oldest structural steels (AISC's historic shapes tables) to above A514's Fu of 110–130
// ksi; moduli: E 29,000 ksi and G 11,200 ksi, with room for the older 30,000 ksi; weld metal
// E60 to E120 electrodes (AWS D1.1), in the corpus's grades from A36 to A913 Gr 65.
inline constexpr Range kSteelStrengthKsi{20.0, 150.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kSteelModulusKsi{20000.0, 40000.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kSteelShearModulusKsi{8000.0, 16000.0, "ksi", {{{1000.0, "psi"}, {}}}};
inline constexpr Range kWeldStrengthKsi{50.0, 150.0, "ksi", {{{1000.0, "psi"}, {}}}};

// Concrete and grout compressive strength (grout of 1,000 psi to ultra-high-strength 20,000 psi),
// and reinforcing steel yield strength (Grade 40 to ASTM A1035's Grade 120, with room below for
// old Grade 33 bars). The corpus reaches f'c 2,500–12,000 psi and Grades 60 and 80.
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
// A reinforcement ratio: above what a section holds (§10.6.1.1 caps columns at 0.08), and a
// percentage is 100 times too big.
inline constexpr Range kSteelRatio{0.0, 0.1, "", {{{100.0, "%"}, {}}}};
// Es of §20.2.2.2 is 29,000,000 psi; the range leaves room for either side.
inline constexpr Range kRebarModulusPsi{20.0e6, 40.0e6, "psi", {{{0.001, "ksi"}, {}}}};

}  // namespace pv::calc::ranges
