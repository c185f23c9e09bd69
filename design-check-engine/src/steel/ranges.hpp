#pragma once
// The physical ranges of the steel family's material keys (ksi), as the frame checks look them up
// (the registry's rows in rules.cpp take the same ranges), the limits AISC 360 puts on an
// overridden φ and Ω, and the shape texts the checks know. A key's range is looked up by the
// last part of its path ("lug.fyKsi" takes the row of "fyKsi").

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/guard.hpp"
#include "common/ranges.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

inline constexpr KeyRange kSteelRanges[] = {
    {"fyKsi", ranges::kSteelStrengthKsi},      // member, plate, lug, brace, beam
    {"fuKsi", ranges::kSteelStrengthKsi},
    {"fyPlateKsi", ranges::kSteelStrengthKsi},  // base plate
    {"plateFyKsi", ranges::kSteelStrengthKsi},  // continuity plates
    {"fyBaseKsi", ranges::kSteelStrengthKsi},   // weld base metal
    {"fuBaseKsi", ranges::kSteelStrengthKsi},
    {"fycKsi", ranges::kSteelStrengthKsi},      // moment-frame column
    {"eKsi", ranges::kSteelModulusKsi},
    {"gKsi", ranges::kSteelShearModulusKsi},
    {"fexxKsi", ranges::kWeldStrengthKsi},
    {"fcKsi", ranges::kConcreteStrengthKsi},    // concrete under a base plate
};


// A material key and its value; 0 is a key left out, which each check answers by its own rule
// (a default modulus, or a note that the strength is missing).
struct Property {
  std::string_view key;
  double value;
};

// The note (without the opening words) when a nonzero value lies outside its key's range.
std::optional<std::string> outside(std::string_view key, double value);

// The first property outside its range: "`fyKsi` = 50000 is outside 20–150 ksi; is it in psi?".
// `opening` replaces the usual first words ("The check is not made: in `lug`, ").
std::optional<std::string> out_of_range(std::initializer_list<Property> props, std::string_view opening = kNotMade);

// An overridden φ outside (0, 1] or Ω below 1 (§B3 of the edition).
std::optional<std::string> bad_overrides(const std::optional<SteelOverrides>& o, const Aisc360Edition& ed);

// The shapes a section may name.
inline constexpr std::string_view kShapes[] = {"I",        "C",       "Tee",     "DoubleAngle", "Angle",
                                               "RectHSS",  "RoundHSS", "RectBar", "RoundBar"};
// A shape text that is none of kShapes (compared exactly): the note lists them.
std::optional<std::string> unknown_shape(std::string_view key, std::string_view shape);

}  // namespace pv::calc::steel
