#pragma once
// What the masonry checks accept: the physical range of each strength and modulus key in its
// own unit (a value typed in ksi or psf lands outside it), and the limits the TMS 402 editions
// put on the strengths a design may use.

#include <array>
#include <string_view>

#include "common/guard.hpp"
#include "common/ranges.hpp"

namespace pv::calc::masonry {

inline constexpr Slip kKsi{0.001, "ksi"};
inline constexpr Slip kPsf{144.0, "psf"};

// f'm from the 1,000 psi of old hollow units to clay masonry's 6,000+ psi (the unit strength
// tables of TMS 602 run 1,500–6,000 psi); units up to 30,000 psi clay brick (TMS 602 clay
// table); Em = 700–900 f'm. The corpus takes f'm 1,500–4,000 psi.
inline constexpr Range kMasonryStrengthPsi{1000.0, 10000.0, "psi", {{kKsi, {}}}};
inline constexpr Range kUnitStrengthPsi{1000.0, 30000.0, "psi", {{kKsi, {}}}};
inline constexpr Range kMasonryModulusPsi{500000.0, 10.0e6, "psi", {{kKsi, {}}}};
// Allowable steel stress: at most the 32,000 psi of Grade 60 bars; the grade's own limit is
// applied beside it.
inline constexpr Range kAllowableSteelStressPsi{5000.0, 32000.0, "psi", {{kKsi, {}}}};
// Modulus of rupture and allowable flexural tension of TMS 402 Table 9.1.9.2 run about 30–200 psi.
inline constexpr Range kFlexuralTensionPsi{5.0, 300.0, "psi", {{kKsi, kPsf}}};
inline constexpr Range kModulusOfRupturePsi{5.0, 400.0, "psi", {{kKsi, kPsf}}};


// Strength design (§9.1.9): f'm at least 1,500 psi, and used up to 4,000 psi for concrete
// masonry and 6,000 psi for clay masonry; fy used up to 60,000 psi.
inline constexpr double kStrengthFmMinPsi = 1500.0;
inline constexpr double kStrengthFmMaxConcretePsi = 4000.0;
inline constexpr double kStrengthFmMaxClayPsi = 6000.0;
inline constexpr double kStrengthFyMaxPsi = 60000.0;

// Allowable stress design (§8.3.3.1): the allowable tensile stress of Grade 60 bars, and of
// Grade 40 and 50 bars.
inline constexpr double kFsGrade60Psi = 32000.0;
inline constexpr double kFsGrade40Psi = 20000.0;

// The friction coefficient of the shear-friction provisions is at most 1.0.
inline constexpr Bounds kFrictionBounds{0.0, true, 1.0, false};

}  // namespace pv::calc::masonry
