// Conversion failures of the argument, through the JSON value backend.
#include <gtest/gtest.h>

#include "support.hpp"

namespace pv::calc {
namespace {

struct ConversionCase {
  const char* name;
  const char* export_name;
  const char* json;
  const char* message;  // exact, or the opening when `prefix`
  bool prefix;
};

TEST(CalcConversion, FailuresCarryTheConverterTexts) {
  const std::vector<ConversionCase> cases{
      {"number instead of object", "nds2018_check_bending", "5", "invalid type: integer `5`, expected struct BendingParams", false},
      {"string instead of object", "ibc2018_check_sliding", "\"x\"", "invalid type: string \"x\", expected struct FoundationSlidingInput", false},
      {"array instead of object", "nds2018_check_shear", "[]", "invalid type: ", true},
      {"shortening without its keys", "nds2018_check_shortening", "{}", "missing field `pu`", false},
      {"shortening without e", "nds2024_check_shortening", R"({"pu":1,"heightFeet":8,"a":12})", "missing field `e`", false},
      {"wrong kind of number", "nds2018_check_bending", R"({"fb":"900"})", "invalid type: string \"900\", expected f64", false},
      {"null for a plain number", "ibc2021_check_overturning", R"({"p":null})", "invalid type: null, expected f64", false},
      {"enum with two keys", "nds2018_check_bending", R"({"bracing":{"Full":null,"None":null}})", "invalid length 2", true},
      {"unknown enum variant", "nds2018_check_bending", R"({"momentSign":"Upward"})",
       "unknown variant `Upward`, expected one of `Positive`, `Negative`, `Mixed`, `Zero`", false},
      {"nested record wrong kind", "nds2018_check_bending", R"({"overrides":3.5})",
       "invalid type: floating point `3.5`, expected struct WoodOverrides", false},
      {"flag of wrong kind", "nds2018_check_bearing", R"({"bearingAtMemberEnd":1})", "invalid type: integer `1`, expected a boolean", false},
      {"list entry of wrong variant", "nds2018_check_bending", R"({"bracing":{"Detailed":{"per_span":["Sideways"]}}})",
       "unknown variant `Sideways`", true},
  };
  for (const auto& c : cases) {
    auto r = test::call(c.export_name, c.json);
    ASSERT_FALSE(r.ok()) << c.name;
    if (c.prefix) {
      EXPECT_EQ(r.error().message.rfind(c.message, 0), 0u) << c.name << ": " << r.error().message;
    } else {
      EXPECT_EQ(r.error().message, c.message) << c.name;
    }
  }
}

TEST(CalcConversion, DefaultedRecordsAcceptAnEmptyObjectAndIgnoreUnknownKeys) {
  for (const char* name : {"nds2018_check_shear", "nds2018_check_bending", "ibc2018_check_sliding",
                           "ibc2024_check_concentric_soil_bearing", "nds2015_check_compression"}) {
    EXPECT_TRUE(test::call(name, "{}").ok()) << name;
    EXPECT_TRUE(test::call(name, R"({"somethingElse": [1, 2]})").ok()) << name;
  }
}

TEST(CalcConversion, OptionalKeysTakeNullAsAbsent) {
  const Value a = test::ok("nds2018_check_bending",
                           R"({"fb":900,"sx":21.4,"b":1.5,"d":9.25,"cd":1,"demand":500,"memberType":"DIM","emin":580000,"lengthFeet":12,)"
                           R"("eminY":null,"overrides":null,"bracing":null,"unbracedLengthFt":null})");
  EXPECT_EQ(test::str(a, "status"), "OK");
  // A left-out bracing is unbraced over the whole length.
  EXPECT_EQ(test::num(a, "intermediates.lu_in"), 144.0);
}

TEST(CalcConversion, DuplicateKeysFromASourceThatKeepsThemAreRefused) {
  Value arg = Value::object();
  arg.num("p", 1).num("p", 2);
  auto r = test::call_value("ibc2018_check_sliding", arg);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "duplicate field `p`");
}

}  // namespace
}  // namespace pv::calc
