#pragma once
// Physical ranges of the wood checks' reference design values, in psi as the keys are. Sawn
// lumber, timbers, glulam and composite lumber all lie inside them; a value typed in ksi, in
// million psi or in psf does not.

#include <array>

#include "common/guard.hpp"

namespace pv::calc::wood {

namespace range {
inline constexpr Slip kKsi{0.001, "ksi"};
inline constexpr Slip kPsf{144.0, "psf"};
// A modulus in psi multiplied by 1000 once too often (580,000 typed as 580,000,000).
inline constexpr Slip kPsiTimes1000{1000.0, "psi \u00d7 1000"};

// From the lowest Table 4A/4D grades (Fb about 300 psi, Fv 65, Fc⊥ 135) to the strongest glulam
// and SCL (Fb 3,000+ psi, Fc 3,500 psi, Fc⊥ 800 psi densified): the NDS Supplement's tables and
// the SCL makers' reports. The corpus takes Fb 700–2,400, Fv 135–265, Fc 850–1,700 psi.
inline constexpr Range kFb{100.0, 5000.0, "psi", {kKsi, kPsf}};
inline constexpr Range kFt{50.0, 4000.0, "psi", {kKsi, kPsf}};
inline constexpr Range kFv{50.0, 1000.0, "psi", {kKsi, kPsf}};
inline constexpr Range kFc{100.0, 6000.0, "psi", {kKsi, kPsf}};
inline constexpr Range kFcPerp{100.0, 2000.0, "psi", {kKsi, kPsf}};
// E and Emin of sawn lumber, glulam and composite lumber (about 0.1 to 2.6 million psi): one
// range for every modulus key, so a modulus typed in ksi (580 for 580,000) is refused alike.
inline constexpr Range kModulus{50000.0, 5000000.0, "psi", {kKsi, kPsiTimes1000}};
}  // namespace range


// Factor limits: CD of Table 2.3.2 (0.9 permanent to 2.0 impact), λ of Table N3 (0.6 permanent to 1.25 impact),
// the service factors at most 1, the repetitive, flat-use, size and volume factors at most their
// tables' largest values.
inline constexpr Bounds kLoadDuration{0.9, false, 2.0, false};
inline constexpr Bounds kTimeEffect{0.6, false, 1.25, false};  // Table N3: 0.6 to 1.25
inline constexpr Bounds kReduction{0.0, false, 1.0, false};          // CM, Ct, Ci, Cvr: [0, 1]
inline constexpr Bounds kRepetitive{0.0, false, 1.15, false};        // Cr, dimension lumber
inline constexpr Bounds kRepetitiveScl{0.0, false, 1.04, false};     // Cr, composite lumber
// Dimension lumber takes Cr up to this thickness (2 to 4 in nominal; 4 in holds a full-sawn 4x).
inline constexpr double kRepetitiveThickestIn = 4.0;
inline constexpr Bounds kFlatUse{0.0, false, 1.3, false};            // Cfu
inline constexpr Bounds kSizeFactor{0.0, false, 1.5, false};         // CF
inline constexpr Bounds kCompositeVolume{0.0, true, 1.5, false};     // CV of composite lumber

}  // namespace pv::calc::wood
