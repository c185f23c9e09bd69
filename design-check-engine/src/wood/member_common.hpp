#pragma once
// Helpers of the member checks: what the registry's rows (wood/rules.cpp) cannot say, the member
// types, the repetitive-member factor by member and the section against its rectangle.

#include <optional>
#include <string>
#include <string_view>

#include "common/guard.hpp"
#include "common/registry.hpp"
#include "wood/nds_common.hpp"

namespace pv::calc::wood {

// The registry's refusal of the record (wood/rules.cpp), as the note of a check not made: the
// check answers it before any rule of its own, so a refused key is named even where the check
// would also miss another.
template <class R>
std::optional<std::string> refused_input(const R& p) {
  if (SweptInput::holds(p)) return std::nullopt;  // the export has swept it
  Sweep sweep("wood");
  R copy = p;  // the export has given each text its one spelling already
  value::walk_value(sweep, copy);
  if (const auto& refused = sweep.refusal()) return refused->note;
  return std::nullopt;
}

// The member types the checks know; any other text, or none, is not assessed.
Guard& guard_member_type(Guard& g, std::string_view member_type, const std::optional<std::string>& size_class);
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
