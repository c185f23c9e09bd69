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

// A grade no list holds, by its pattern: machine stress-rated or evaluated lumber ("2400f-2.0E",
// "1650Fb-1.5E", "M-14"), a glulam stress class or combination ("24F-1.8E", "24F-V4") or a
// composite lumber grade ("2.0E").
bool rated_grade(std::string_view grade);

// CF of `property`; 1.0 for members the tables do not size (glulam, composite lumber). Empty for
// a Construction, Standard or Utility member wider than those grades come (4 in nominal).
std::optional<double> size_factor(const SizedMember& m, SizedProperty property);

// "`grade` \"Utility\" comes only 2 to 4 in wide (NDS 2018 Supplement Table 4A); d = 5.5 in is wider."
std::string light_framing_width_note(const SizedMember& m, std::string_view year);

}  // namespace pv::calc::wood
