#pragma once
// Helpers of the column, tension, end-grain, interaction and deflection checks: an input that
// is not a number, or a negative quantity, makes the check not made instead of passing it.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/guard.hpp"
#include "wood/nds_common.hpp"

namespace pv::calc::wood {

struct NamedInput {
  std::string_view key;
  double value;
};

// The key of the first value that is not finite or is negative.
std::optional<std::string_view> first_bad(std::initializer_list<NamedInput> inputs);
// The key of the first given factor override that is not finite or is negative (`lambda` and
// `cvScl` have their own rule: anything but a finite positive value is not used).
std::optional<std::string_view> first_bad_override(const std::optional<WoodOverrides>& o);
// "The check is not made: `fb` is not a finite, non-negative number."
std::string bad_input_note(std::string_view key);

// The first input of a beam check that is not a number or is negative (a demand may be negative).
std::optional<std::string> first_bad_input(const BendingParams& p);
std::optional<std::string> first_bad_input(const ShearParams& p);
std::optional<std::string> first_bad_input(const BearingParams& p);
std::optional<std::string> first_bad_input(const CompressionParams& p);
std::optional<std::string> first_bad_input(const WoodShorteningInput& p);


// The member types the checks know; any other text, or none, is not assessed.
Guard& guard_member_type(Guard& g, std::string_view member_type, const std::optional<std::string>& size_class);
// A reference design value of the range table (`kWoodRanges`); 0 is a key left out.
Guard& guard_value(Guard& g, std::string_view key, double x);
// CD (0 is left out) and every factor override within its provision's limits.
// `prefix` names where the factors sit in the record ("overrides.", or "" for the record's own keys).
Guard& guard_factors(Guard& g, double cd, const std::optional<WoodOverrides>& o, const NdsEdition& ed,
                     std::string_view prefix = "overrides.");
// The repetitive-member factor where the member has one: dimension lumber 2 to 4 in thick up
// to 1.15 (§4.3.9), structural composite lumber up to 1.04 (§8.3.7). Glulam and timbers have
// none, so a `cr` other than 1 given for them is refused with the provision.
Guard& guard_repetitive(Guard& g, const std::optional<WoodOverrides>& o, std::string_view member_type,
                        const std::optional<std::string>& size_class, double b, double d, const NdsEdition& ed);
// No section modulus above that of the b × d rectangle holding the section, and no area above
// b d: b and d swapped, or a property of another member.
Guard& guard_section(Guard& g, double b, double d, double sx, double area);

// CD with its override, and the named factor override (default 1.0).
inline double load_duration(const std::optional<WoodOverrides>& o, double cd) {
  return factor_or(o, &WoodOverrides::cdOverride, cd);
}

}  // namespace pv::calc::wood
