// What a record table does with keys it does not hold, the type error's text, and the rules
// an argument reader can set for absent keys.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pv/value/arguments.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/record.hpp"

namespace {

struct Skipping {
  std::uint8_t small = 0;
};
struct Refusing {
  std::uint8_t small = 0;
};
struct Keeping {
  std::uint8_t small = 0;
  std::map<std::string, std::string> others;
};

}  // namespace

template <>
struct pv::value::RecordTraits<Skipping> {
  static constexpr std::string_view name = "Skipping";
  static constexpr std::array fields = {field<&Skipping::small>("small")};
};
template <>
struct pv::value::RecordTraits<Refusing> {
  static constexpr std::string_view name = "Refusing";
  static constexpr std::string_view expecting = "a refusing map";
  static constexpr bool object_only = true;
  static constexpr auto unknown_member = &refuse_unknown<Refusing>;
  static constexpr std::array fields = {field<&Refusing::small>("small")};
};
template <>
struct pv::value::RecordTraits<Keeping> {
  static constexpr std::string_view name = "Keeping";
  static constexpr std::array fields = {field<&Keeping::small>("small")};
  static Result<void> unknown_member(std::string_view key, Value v, Keeping& out) {
    std::string text;
    PV_TRY(decode_value(v, text));
    out.others.emplace(key, std::move(text));
    return {};
  }
};

namespace {

template <class R>
std::string failure(const char* json_text) {
  const auto j = nlohmann::json::parse(json_text);
  auto r = pv::value::decode<R>(pv::value::json::view(j));
  return r.ok() ? std::string() : r.error();
}

TEST(RecordTables, UnknownMembersTypeErrorsAndSmallIntegers) {
  EXPECT_EQ(failure<Skipping>(R"({"small":1,"zz":[]})"), "") << "skipped unread";
  EXPECT_EQ(failure<Skipping>("5"), "invalid type: integer `5`, expected struct Skipping");
  EXPECT_EQ(failure<Skipping>("[7]"), "") << "the array form";
  EXPECT_EQ(failure<Refusing>(R"({"aa":1,"small":"x"})"), "unknown field `aa`") << "in member order";
  EXPECT_EQ(failure<Refusing>(R"({"small":"x","zz":1})"), "invalid type: string \"x\", expected u8");
  EXPECT_EQ(failure<Refusing>("[7]"), "invalid type: sequence, expected a refusing map");
  EXPECT_EQ(failure<Refusing>(R"({"small":255})"), "");
  EXPECT_EQ(failure<Refusing>(R"({"small":256})"), "invalid value: integer `256`, expected u8");
  EXPECT_EQ(failure<Refusing>(R"({"small":-1})"), "invalid value: integer `-1`, expected u8");
  EXPECT_EQ(failure<Refusing>(R"({"small":1.0})"), "invalid type: floating point `1.0`, expected u8");
  EXPECT_EQ(failure<Keeping>(R"({"b":"2","a":"1","small":3})"), "");
  EXPECT_EQ(failure<Keeping>(R"({"b":2,"small":3})"), "invalid type: integer `2`, expected a string");
  const auto j = nlohmann::json::parse(R"({"b":"2","a":"1","small":3})");
  const auto kept = pv::value::decode<Keeping>(pv::value::json::view(j));
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->others, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(kept->small, 3);
}

struct Args {
  std::string name;
  bool flag = false;
};
constexpr std::array kArgs = {pv::value::field<&Args::name>("name"), pv::value::optional<&Args::flag>("flag")};

std::string own_missing(std::string_view, std::string_view key) { return "no " + std::string(key); }

TEST(ArgumentRules, MissingTextAndNullAsAbsent) {
  struct Case {
    const char* json;
    bool own_rules;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"{}", false, "invalid args `name` for command `c`: command c missing required key name"},
      {"{}", true, "invalid args `name` for command `c`: no name"},
      {R"({"name":null})", false, "invalid args `name` for command `c`: invalid type: null, expected a string"},
      {R"({"name":null})", true, "invalid args `name` for command `c`: no name"},
      {R"({"name":"n","flag":null})", false, "invalid args `flag` for command `c`: invalid type: null, expected a boolean"},
      {R"({"name":"n","flag":null})", true, ""},
  };
  for (const auto& c : cases) {
    const auto j = nlohmann::json::parse(c.json);
    const pv::value::ArgumentRules rules = c.own_rules ? pv::value::ArgumentRules{&own_missing, true}
                                                       : pv::value::ArgumentRules{};
    auto r = pv::value::decode_arguments("c", pv::value::json::view(j), kArgs, rules);
    EXPECT_EQ(r.ok() ? std::string() : r.error().text, c.text) << c.json << " " << c.own_rules;
  }
}

}  // namespace
