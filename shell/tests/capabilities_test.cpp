#include "pv/shell/capabilities.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LabelPattern, MatchesGlobWithStars) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},        {"main", "main2", false},     {"calc-*", "calc-7", true},
      {"calc-*", "calc-", true},     {"calc-*", "calc", false},    {"calc-*", "calc-studio", true},
      {"*", "", true},               {"a*b*c", "aXbYc", true},     {"a*b*c", "aXbY", false},
      {"", "", true},                {"", "x", false},             {"*-x", "a-x-x", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pv::shell::label_pattern_matches(c.pattern, c.label), c.matches)
        << c.pattern << " vs " << c.label;
}

TEST(FindAllowedCommand, ChecksKeyWindowAndOrigin) {
  pv::shell::AccessAuthority authority;
  authority.allowed = {
      {"plugin:fs|remove", {"calc-studio", "main"}, {}, true, 1},
      {"plugin:fs|stat", {"main"}, {}, true, 3},
  };
  using pv::shell::find_allowed_command;
  EXPECT_NE(find_allowed_command(authority, "plugin:fs|remove", "calc-studio", true), nullptr);
  EXPECT_EQ(find_allowed_command(authority, "plugin:fs|remove", "calc-7", true), nullptr);
  EXPECT_EQ(find_allowed_command(authority, "plugin:fs|stat", "main", false), nullptr);
  EXPECT_EQ(find_allowed_command(authority, "plugin:fs|sta", "main", true), nullptr);
  authority.denied = {"plugin:fs|stat"};
  EXPECT_EQ(find_allowed_command(authority, "plugin:fs|stat", "main", true), nullptr);
}

}  // namespace
