#include "wood/member_common.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"
#include "wood/ranges.hpp"

namespace pv::calc::wood {

namespace {
constexpr std::string_view kMemberTypes[] = {"DIM", "TIMBER", "GLB", "GLULAM", "SCL"};
constexpr std::string_view kSizeClasses[] = {"DIM", "BS", "PT", "TIMBER", "DECK", "GLB", "SCL"};

template <std::size_t N>
bool known(std::string_view text, const std::string_view (&list)[N]) {
  for (std::string_view k : list)
    if (equals_ignore_case(k, text)) return true;
  return false;
}
template <std::size_t N>
std::string listed(const std::string_view (&list)[N]) {
  std::string out;
  for (std::string_view k : list) out += (out.empty() ? "\"" : ", \"") + std::string(k) + "\"";
  return out;
}
}  // namespace

Guard& guard_member_type(Guard& g, std::string_view member_type, const std::optional<std::string>& size_class) {
  if (member_type.empty()) {
    g.require(false, "`memberType` must be given: one of " + listed(kMemberTypes) + ".");
  } else if (!known(member_type, kMemberTypes)) {
    g.require(false, "`memberType` \"" + std::string(member_type) + "\" is not one of " + listed(kMemberTypes) + ".");
  }
  if (size_class && !known(*size_class, kSizeClasses)) {
    g.require(false, "`sizeClass` \"" + *size_class + "\" is not one of " + listed(kSizeClasses) + ".");
  }
  return g;
}

Guard& guard_repetitive(Guard& g, const std::optional<WoodOverrides>& o, std::string_view member_type,
                        const std::optional<std::string>& size_class, double b, double d, const NdsEdition& ed) {
  if (!o || !o->cr) return g;
  const double cr = *o->cr;
  const std::string_view key = "overrides.cr";
  // A size class refines "DIM": beams and stringers, posts and timbers are timbers.
  const bool dim = equals_ignore_case(member_type, "DIM");
  auto sized = [&](std::string_view c) { return dim && size_class && equals_ignore_case(*size_class, c); };
  const bool scl = equals_ignore_case(member_type, "SCL") || sized("SCL");
  const bool glulam = is_glulam(member_type) || sized("GLB");
  const bool timber = equals_ignore_case(member_type, "TIMBER") || sized("BS") || sized("PT") || sized("TIMBER");
  if (scl) return g.factor(key, cr, kRepetitiveScl, ed.ref("§8.3.7"));
  const std::string where = " Cr is for dimension lumber 2 to 4 in thick (" + ed.ref("§4.3.9") +
                            ") and structural composite lumber (" + ed.ref("§8.3.7") + ").";
  // A factor of 1 is no factor at all.
  if (cr == 1.0) return g;
  auto refuse = [&](const std::string& member) -> Guard& {
    return g.require(false, "`" + std::string(key) + "` = " + shortest_decimal(cr) + " is given, but " + member +
                                " takes no repetitive-member factor." + where);
  };
  if (glulam) return refuse("glulam (" + ed.ref("Table 5.3.1") + ")");
  if (timber) return refuse("a timber");
  if (!dim) return g;  // an unknown member type is refused by its own guard
  const double thickness = std::min(b, d);
  if (thickness > kRepetitiveThickestIn) {
    return refuse("lumber " + shortest_decimal(thickness) + " in thick");
  }
  return g.factor(key, cr, kRepetitive, ed.ref("§4.3.9"));
}

Guard& guard_section(Guard& g, double b, double d, double sx, double area) {
  // Tabulated properties are rounded: the shared allowance for printed values applies.
  if (b > 0.0 && d > 0.0 && sx > 0.0 && !within_printed(sx, b * d * d / 6.0)) {
    g.require(false, "`sx` = " + shortest_decimal(sx) + " in³ is more than b d²/6 = " +
                         shortest_decimal(std::round(b * d * d / 6.0 * 100.0) / 100.0) +
                         " in³ of the section's " + shortest_decimal(b) + " × " + shortest_decimal(d) +
                         " in rectangle; are b and d swapped?");
  }
  if (b > 0.0 && d > 0.0 && area > 0.0 && !within_printed(area, b * d)) {
    g.require(false, "`a` = " + shortest_decimal(area) + " in² is more than b d = " +
                         shortest_decimal(std::round(b * d * 100.0) / 100.0) + " in² of the section.");
  }
  return g;
}

}  // namespace pv::calc::wood
