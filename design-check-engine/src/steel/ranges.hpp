#pragma once
// What the steel checks test beyond the registry (rules.cpp): the limits AISC 360 puts on an
// overridden φ and Ω, with the edition's numbering, and the shape texts the checks know.

#include <optional>
#include <string>
#include <string_view>

#include "common/guard.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

// An overridden φ outside (0, 1] or Ω below 1 (§B3 of the edition).
std::optional<std::string> bad_overrides(const std::optional<SteelOverrides>& o, const Aisc360Edition& ed);

// The shapes a section may name.
inline constexpr std::string_view kShapes[] = {"I",        "C",       "Tee",     "DoubleAngle", "Angle",
                                               "RectHSS",  "RoundHSS", "RectBar", "RoundBar"};
// A shape text that is none of kShapes (compared exactly): the note lists them.
std::optional<std::string> unknown_shape(std::string_view key, std::string_view shape);

}  // namespace pv::calc::steel
