/*
 * Checks the JSON backend through its public functions: each test parses a short text, views it,
 * and compares what the view reports. The parsed document stays in a named variable throughout,
 * because a view only points into it. The last two tests pin the exact error wordings, so a change
 * to number or string formatting can show up here as well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pv/value/json/json_value.hpp"

namespace {

using pv::value::Kind;
using pv::value::NumberClass;

TEST(JsonValue, KindsAndNumberClasses) {
  // 2.0 and 1e3 are whole but written with a point or an exponent, so they parse as floating. The
  // last number is 2^64, one more than an unsigned 64-bit integer can hold, so the parser falls
  // back to a double.
  const auto j = nlohmann::json::parse(R"([null,true,5,-5,2.0,1e3,"s",[1],{"a":1},18446744073709551616])");
  const auto v = pv::value::json::view(j);
  ASSERT_EQ(v.kind(), Kind::array);
  ASSERT_EQ(v.array_size(), 10u);
  EXPECT_EQ(v[0].kind(), Kind::null);
  EXPECT_TRUE(v[1].boolean());
  EXPECT_EQ(v[2].number_class(), NumberClass::unsigned_integer);
  EXPECT_EQ(v[2].unsigned_integer(), 5u);
  EXPECT_EQ(v[3].number_class(), NumberClass::negative_integer);
  EXPECT_EQ(v[3].negative_integer(), -5);
  EXPECT_EQ(v[4].number_class(), NumberClass::floating);
  EXPECT_EQ(v[5].number_class(), NumberClass::floating);
  EXPECT_EQ(v[5].number(), 1000.0);
  EXPECT_EQ(v[6].string_copy(), "s");
  EXPECT_EQ(v[7].kind(), Kind::array);
  EXPECT_EQ(v[8].kind(), Kind::object);
  EXPECT_EQ(v[9].number_class(), NumberClass::floating) << "too large for 64 bits";
}

TEST(JsonValue, MembersInAscendingByteOrderLastDuplicateWins) {
  // The order follows the UTF-8 bytes: B is 0x42, a is 0x61, b is 0x62 and é starts with 0xC3. The
  // second "a" replaces the 2 with 5, hence the values 4, 5, 1, 3.
  const auto j = nlohmann::json::parse(R"({"b":1,"a":2,"\u00e9":3,"B":4,"a":5})");
  std::vector<std::string> keys;
  std::vector<double> values;
  pv::value::json::view(j).for_each_member([&](std::string_view k, pv::value::Value v) {
    keys.emplace_back(k);
    values.push_back(v.number());
    // Returning false would end the walk after the first member.
    return true;
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
  EXPECT_EQ(values, (std::vector<double>{4, 5, 1, 3}));
}

TEST(JsonValue, Describe) {
  struct Case {
    const char* name;
    const char* json;
    const char* expected;
  };
  // Numbers are printed from their value, not their spelling: 1e2 shows as 100.0, and 2.0 keeps
  // its ".0", which sets it apart from the integer 2.
  const std::vector<Case> cases = {
      {"null", "null", "null"},
      {"true", "true", "boolean `true`"},
      {"false", "false", "boolean `false`"},
      {"integer", "5", "integer `5`"},
      {"negative", "-12", "integer `-12`"},
      {"whole float", "2.0", "floating point `2.0`"},
      {"exponent", "1e2", "floating point `100.0`"},
      {"string escaped", R"("a\"b\\c")", R"(string "a\"b\\c")"},
      {"array", "[]", "sequence"},
      {"object", "{}", "map"},
  };
  for (const auto& c : cases) {
    const auto j = nlohmann::json::parse(c.json);
    EXPECT_EQ(pv::value::describe(pv::value::json::view(j)), c.expected) << c.name;
  }
}

// The other wordings a view can give its decoding errors.
TEST(JsonValue, DescribeWordings) {
  using pv::value::json::Describe;
  struct Case {
    const char* json;
    const char* json_text_strings;
    const char* type_names;
  };
  // Only strings differ between the first wording and the default. The string case mixes escapes
  // that must come back (quote, backslash, tab, U+0001) with a slash and an é that must stay as
  // they are.
  const std::vector<Case> cases = {
      {"null", "null", "null"},
      {"true", "boolean `true`", "boolean"},
      {"-12", "integer `-12`", "number"},
      {"2.5", "floating point `2.5`", "number"},
      {R"("a\"b\\c\td\u0001/é")", R"(string "a\"b\\c\td\u0001/é")", "string"},
      {"[1]", "sequence", "array"},
      {"{}", "map", "object"},
  };
  for (const auto& c : cases) {
    const auto j = nlohmann::json::parse(c.json);
    EXPECT_EQ(pv::value::describe(pv::value::json::view(j, Describe::json_text_strings)), c.json_text_strings)
        << c.json;
    EXPECT_EQ(pv::value::describe(pv::value::json::view(j, Describe::type_names)), c.type_names) << c.json;
  }
  // Elements and members keep the wording of the view they were reached through.
  const auto j = nlohmann::json::parse(R"({"a":["x\ty"]})");
  // Two steps down, from member to element: had either step lost the wording, the tab would appear
  // raw instead of as \t.
  pv::value::json::view(j, Describe::json_text_strings).for_each_member([](std::string_view, pv::value::Value v) {
    EXPECT_EQ(pv::value::describe(v[0]), R"(string "x\ty")");
    return true;
  });
  // A fresh view of the same inner node takes the default wording, which leaves the tab raw, so
  // the wording belongs to the view and not to the node.
  EXPECT_EQ(pv::value::describe(pv::value::json::view(j["a"][0])), "string \"x\ty\"") << "the default";
  // Compares addresses: viewed() must return the original node, not a copy, and must recognise a
  // backend other than the default one.
  EXPECT_EQ(pv::value::json::viewed(pv::value::json::view(j, Describe::type_names)), &j);
}

}  // namespace
