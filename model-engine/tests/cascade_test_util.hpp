// Golden tables for the cascade commands: a base input record, a merge patch per case and the
// exact answer text. Case texts are owned strings so that cases can be built from pieces.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine_test_util.hpp"

namespace pv::model::test {

// JSON text has no NaN or infinity; tests write them as the strings "$nan", "$inf", "$-inf".
inline void put_non_finite(nlohmann::json& j) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "$nan")
      j = std::numeric_limits<double>::quiet_NaN();
    else if (s == "$inf")
      j = std::numeric_limits<double>::infinity();
    else if (s == "$-inf")
      j = -std::numeric_limits<double>::infinity();
    return;
  }
  if (j.is_structured()) {
    for (auto& element : j) put_non_finite(element);
  }
}

inline nlohmann::json parse_case(const std::string& text) {
  auto j = nlohmann::json::parse(text);
  put_non_finite(j);
  return j;
}

struct Case {
  std::string name;
  std::string patch;  // merge patch over the table's base record
  std::string expected;
  Match match = Match::exact;
};

inline void run_cases(std::string_view command, const nlohmann::json& base,
                      const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    nlohmann::json input = base;
    input.merge_patch(parse_case(c.patch));
    const std::string actual = run_input(command, input);
    switch (c.match) {
      case Match::exact:
        EXPECT_EQ(actual, c.expected) << c.name;
        break;
      case Match::contains:
        EXPECT_NE(actual.find(c.expected), std::string::npos) << c.name << "\n" << actual;
        break;
      case Match::prefix:
        EXPECT_EQ(actual.rfind(c.expected, 0), 0u) << c.name << "\n" << actual;
        break;
    }
  }
}

}  // namespace pv::model::test
