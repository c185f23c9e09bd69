#pragma once
// The size factor CF of sawn lumber (NDS Supplement Tables 4A, 4B and 4D), one table for the
// three properties it scales: Fb, Ft and Fc.

#include <optional>
#include <string>
#include <string_view>

namespace pv::calc::wood {

enum class SizedProperty { Fb, Ft, Fc };

struct SizedMember {
  std::string_view memberType;
  std::optional<std::string> sizeClass;
  std::optional<std::string> grade;
  std::optional<std::string> species;
  double b = 0.0;  // dressed thickness, in
  double d = 0.0;  // dressed width, in
};

// CF of `property`; 1.0 for members the tables do not size (glulam, composite lumber). Empty for
// a Construction, Standard or Utility member wider than those grades come (4 in nominal).
std::optional<double> size_factor(const SizedMember& m, SizedProperty property);

// "`grade` \"Utility\" comes only 2 to 4 in wide (NDS 2018 Supplement Table 4A); d = 5.5 in is wider."
std::string light_framing_width_note(const SizedMember& m, std::string_view year);

}  // namespace pv::calc::wood
