#pragma once
// What the helical pile check accepts: the physical range of the shaft's strength and modulus
// and of the soil's bearing capacity, each in its key's unit, so that a value typed in ksi,
// ksf or psi is refused rather than rated.

#include <array>
#include <string_view>

#include "common/guard.hpp"

namespace pv::calc::foundations::helical {

inline constexpr Range kShaftYieldPsi{20000.0, 150000.0, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr Range kShaftModulusPsi{20.0e6, 40.0e6, "psi", {{{0.001, "ksi"}, {}}}};
inline constexpr Range kSoilBearingPsf{200.0, 500000.0, "psf", {{{0.001, "ksf"}, {1.0 / 144.0, "psi"}}}};

}  // namespace pv::calc::foundations::helical
