#include "wood/size_factor.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"
#include "wood/nds_common.hpp"

namespace pv::calc::wood {

namespace {

bool is_class(const std::optional<std::string>& sc, std::string_view name) {
  return sc && equals_ignore_case(*sc, name);
}
bool is_grade(const std::optional<std::string>& g, std::string_view name) {
  return g && equals_ignore_case(*g, name);
}

// Construction, Standard and Utility: light framing, 2 to 4 in wide only.
bool light_framing(const std::optional<std::string>& g) {
  return is_grade(g, "Construction") || is_grade(g, "Standard") || is_grade(g, "Utility");
}

// A dressed width at most that of the nominal width (2x4: 3.5 in, 2x5: 4.5 in, ...).
constexpr double kWidth3 = 3.0, kWidth4 = 4.0, kWidth5 = 5.0, kWidth6 = 6.0, kWidth8 = 8.0, kWidth10 = 10.0,
                 kWidth12 = 12.0;

// Table 4A, Select Structural to No.3 (and Stud 8 in and wider, which takes No.3's values).
double general(SizedProperty property, double b, double d) {
  const bool four_thick = b > 3.0 && b <= 4.0;
  struct Row {
    double width, fb, fb4, ft, fc;
  };
  static constexpr Row rows[] = {
      {kWidth4, 1.5, 1.5, 1.5, 1.15},  {kWidth5, 1.4, 1.4, 1.4, 1.1},  {kWidth6, 1.3, 1.3, 1.3, 1.1},
      {kWidth8, 1.2, 1.3, 1.2, 1.05},  {kWidth10, 1.1, 1.2, 1.1, 1.0}, {kWidth12, 1.0, 1.1, 1.0, 1.0},
  };
  Row row{0.0, 0.9, 1.0, 0.9, 0.9};  // 14 in and wider
  for (const Row& r : rows) {
    if (d <= r.width) {
      row = r;
      break;
    }
  }
  switch (property) {
    case SizedProperty::Fb: return four_thick ? row.fb4 : row.fb;
    case SizedProperty::Ft: return row.ft;
    case SizedProperty::Fc: return row.fc;
  }
  return 1.0;
}

bool digits(std::string_view s, std::size_t& i) {
  const std::size_t from = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > from;
}

}  // namespace

bool rated_grade(std::string_view s) {
  std::size_t i = 0;
  if (s.size() > 2 && (s[0] == 'M' || s[0] == 'm') && s[1] == '-') {
    i = 2;
    return digits(s, i) && i == s.size();
  }
  if (!digits(s, i) || i >= s.size()) return false;
  if (s[i] == '.') {  // 2.0E, 1.9E-...
    ++i;
    return digits(s, i) && i < s.size() && (s[i] == 'E' || s[i] == 'e');
  }
  if (s[i] != 'f' && s[i] != 'F') return false;
  ++i;
  if (i < s.size() && (s[i] == 'b' || s[i] == 'B')) ++i;  // "1650Fb-1.5E"
  return i + 1 < s.size() && s[i] == '-';
}

std::optional<double> size_factor(const SizedMember& m, SizedProperty property) {
  const bool dim = equals_ignore_case(m.memberType, "DIM");
  const bool timber_like = equals_ignore_case(m.memberType, "TIMBER") ||
                           (dim && (is_class(m.sizeClass, "BS") || is_class(m.sizeClass, "PT") ||
                                    is_class(m.sizeClass, "TIMBER")));
  // Timbers deeper than 12 in (Table 4D): Fb only.
  if (property == SizedProperty::Fb && timber_like && m.d > 12.0 && m.b >= 4.5) {
    const double cf = std::min(std::pow(12.0 / m.d, 1.0 / 9.0), 1.0);
    if (cf < 1.0) return cf;
  }
  if (!(dim && (!m.sizeClass || is_class(m.sizeClass, "DIM")))) return 1.0;
  // Machine-rated lumber (Table 4C) has no size-factor rows of its own.
  if (m.grade && rated_grade(*m.grade)) return 1.0;
  // Southern pine (Table 4B) has the size effect in its tabulated values up to 12 in.
  if (is_southern_pine(m.species)) return m.d <= kWidth12 ? 1.0 : 0.9;
  if (light_framing(m.grade)) {
    if (m.d > kWidth4) return std::nullopt;
    if (is_grade(m.grade, "Utility") && m.d <= kWidth3) return property == SizedProperty::Fc ? 0.6 : 0.4;
    return 1.0;
  }
  if (is_grade(m.grade, "Stud")) {
    if (m.d <= kWidth4) return property == SizedProperty::Fc ? 1.05 : 1.1;
    if (m.d <= kWidth6) return 1.0;
  }
  return general(property, m.b, m.d);
}

std::string light_framing_width_note(const SizedMember& m, std::string_view year) {
  return "The check is not made: `grade` \"" + m.grade.value_or("") + "\" comes only 2 to 4 in wide (NDS " +
         std::string(year) + " Supplement Table 4A); `d` = " + shortest_decimal(m.d) + " in is wider.";
}

}  // namespace pv::calc::wood
