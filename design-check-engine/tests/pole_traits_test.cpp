// Pole embedment (IBC §1807.3.2) and the diaphragm-force traits of the ASCE 7 editions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::num;
using test::ok;
using test::str;

bool flag(const Value& v, std::string_view path) { return test::at(v, path).as_bool(); }

TEST(PoleEmbedment, ConstrainedDepthHasItsClosedForm) {
  // d^2 = 4.25 P h / (S3 b) with S3 = s d: d^3 = 4.25 P h / (s b) while d <= 12 ft.
  const Value r = ok("ibc2018_check_pole_post_embedment",
                     R"({"p":1000,"h":10,"b":2,"s1PerFt":150,"constrained":true,"providedDepthFt":6})");
  const double d = std::cbrt(4.25 * 1000 * 10 / (150.0 * 2));
  EXPECT_NEAR(num(r, "requiredDepthFt"), d, 1e-6);
  EXPECT_EQ(str(r, "governingCase"), "constrained");
  EXPECT_EQ(str(r, "code"), "IBC 2018 §1807.3.2.2");
  EXPECT_NEAR(num(r, "sUsedPsf"), 150 * d, 1e-3);
  EXPECT_NEAR(num(r, "pressureDepthFt"), d, 1e-6);
  EXPECT_NEAR(num(r, "unity"), d / 6, 1e-6);
  EXPECT_TRUE(flag(r, "adequate"));
  EXPECT_TRUE(flag(r, "converged"));
  EXPECT_FALSE(flag(r, "refused"));
  EXPECT_EQ(test::at(r, "refusals").elements().size(), 0u);
}

TEST(PoleEmbedment, NonconstrainedDepthSatisfiesItsFormula) {
  struct Case {
    const char* name;
    const char* json;
    double per_ft, p, h, b;
  };
  const std::vector<Case> cases{
      {"sign post", R"({"p":1000,"h":10,"b":2,"s1PerFt":150,"providedDepthFt":6})", 150, 1000, 10, 2},
      {"isolated doubles the bearing", R"({"p":1000,"h":10,"b":2,"s1PerFt":150,"isolated":true,"providedDepthFt":6})",
       300, 1000, 10, 2},
      {"light post", R"({"p":250,"h":4,"b":1,"s1PerFt":100,"providedDepthFt":3})", 100, 250, 4, 1},
  };
  for (const auto& c : cases) {
    const Value r = ok("ibc2021_check_pole_post_embedment", c.json);
    const double d = num(r, "requiredDepthFt");
    const double s1 = c.per_ft * d / 3;
    const double a = 2.34 * c.p / (s1 * c.b);
    EXPECT_NEAR(0.5 * a * (1 + std::sqrt(1 + 4.36 * c.h / a)), d, 1e-6) << c.name;
    EXPECT_NEAR(num(r, "aFt"), a, 1e-6) << c.name;
    EXPECT_NEAR(num(r, "effectiveLateralBearingPerFt"), c.per_ft, 0) << c.name;
    EXPECT_NEAR(num(r, "pressureDepthFt"), d / 3, 1e-9) << c.name;
    EXPECT_EQ(str(r, "code"), "IBC 2021 §1807.3.2.1") << c.name;
    EXPECT_EQ(str(r, "governingCase"), "nonconstrained") << c.name;
  }
  const Value single = ok("ibc2021_check_pole_post_embedment", cases[0].json);
  const Value doubled = ok("ibc2021_check_pole_post_embedment", cases[1].json);
  EXPECT_LT(num(doubled, "requiredDepthFt"), num(single, "requiredDepthFt"));
  EXPECT_EQ(test::at(doubled, "limitations").elements().size(), 2u);
}

TEST(PoleEmbedment, ShallowProvidedDepthIsInadequate) {
  const Value r = ok("ibc2018_check_pole_post_embedment", R"({"p":2000,"h":12,"b":1.5,"s1PerFt":100,"providedDepthFt":4})");
  EXPECT_GT(num(r, "unity"), 1.0);
  EXPECT_FALSE(flag(r, "adequate"));
  const Value none = ok("ibc2018_check_pole_post_embedment", R"({"p":2000,"h":12,"b":1.5,"s1PerFt":100})");
  EXPECT_EQ(num(none, "unity"), std::numeric_limits<double>::infinity());
  EXPECT_FALSE(flag(none, "adequate"));
}

TEST(PoleEmbedment, DeepPolesCountTheEmbedmentAtTwelveFeetForPressure) {
  // Constrained: S3 at d, read at no more than 12 ft.
  const Value c = ok("ibc2024_check_pole_post_embedment",
                     R"({"p":40000,"h":30,"b":1,"s1PerFt":100,"constrained":true,"providedDepthFt":40})");
  EXPECT_TRUE(flag(c, "pressureDepthCapped"));
  EXPECT_EQ(num(c, "pressureDepthFt"), 12);
  EXPECT_EQ(num(c, "sUsedPsf"), 1200);
  EXPECT_NEAR(num(c, "requiredDepthFt"), std::sqrt(4.25 * 40000 * 30 / 1200.0), 1e-6);
  EXPECT_EQ(test::at(c, "limitations").elements().size(), 2u);
  // Nonconstrained: S1 at d/3, read at no more than 4 ft.
  const Value n = ok("ibc2024_check_pole_post_embedment", R"({"p":20000,"h":20,"b":1,"s1PerFt":100,"providedDepthFt":50})");
  EXPECT_TRUE(flag(n, "pressureDepthCapped"));
  EXPECT_EQ(num(n, "pressureDepthFt"), 4);
  EXPECT_EQ(num(n, "sUsedPsf"), 400);
  EXPECT_NEAR(num(n, "aFt"), 117, 1e-12);
  EXPECT_FALSE(flag(n, "adequate"));
  // Shallower than 12 ft nothing is held.
  const Value at = ok("ibc2024_check_pole_post_embedment", R"({"p":1000,"h":10,"b":2,"s1PerFt":150,"providedDepthFt":8})");
  EXPECT_FALSE(flag(at, "pressureDepthCapped"));
  EXPECT_EQ(test::at(at, "limitations").elements().size(), 1u);
}

TEST(PoleEmbedment, RefusalsAndVerticalBearing) {
  const Value refused = ok("ibc2018_check_pole_post_embedment", R"({"p":1000,"h":10})");
  EXPECT_TRUE(flag(refused, "refused"));
  EXPECT_FALSE(flag(refused, "adequate"));
  const auto& list = test::at(refused, "refusals").elements();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(str(list[0], "code"), "POLE_WIDTH_MISSING");
  EXPECT_EQ(str(list[1], "code"), "LATERAL_BEARING_MISSING");
  EXPECT_EQ(str(list[1], "channel"), "lateral");
  EXPECT_EQ(test::keys_of(list[0]), "code,channel,message");

  const Value vertical = ok("ibc2018_check_pole_post_embedment",
                            R"({"p":500,"h":5,"b":2,"s1PerFt":150,"providedDepthFt":5,"axialLoadLb":6000,"verticalBearingPsf":1500,"bearingAreaFt2":3.14})");
  EXPECT_TRUE(flag(vertical, "verticalChecked"));
  EXPECT_NEAR(num(vertical, "verticalPressurePsf"), 6000 / 3.14, 1e-9);
  EXPECT_FALSE(flag(vertical, "verticalAdequate"));
  EXPECT_FALSE(flag(vertical, "adequate"));
  EXPECT_EQ(test::keys_of(vertical),
            "code,requiredDepthFt,governingCase,aFt,sUsedPsf,effectiveLateralBearingPerFt,pressureDepthFt,"
            "pressureDepthCapped,providedDepthFt,adequate,unity,converged,verticalChecked,verticalPressurePsf,"
            "verticalAllowablePsf,verticalAdequate,verticalUnity,refusals,refused,limitations");

  const Value no_area = ok("ibc2018_check_pole_post_embedment",
                           R"({"p":500,"h":5,"b":2,"s1PerFt":150,"providedDepthFt":5,"axialLoadLb":6000,"verticalBearingPsf":1500})");
  EXPECT_FALSE(flag(no_area, "verticalChecked"));
  EXPECT_FALSE(flag(no_area, "adequate"));
  EXPECT_FALSE(flag(no_area, "refused"));
  EXPECT_EQ(str(test::at(no_area, "refusals").elements().at(0), "channel"), "vertical");
}

TEST(DiaphragmForceTraits, EachEditionAnswersItsConstant) {
  struct Case {
    const char* name;
    const char* edition;
    std::size_t rows;
    bool alternative;
    bool upper_limit;
    bool wood_only;
  };
  const std::vector<Case> cases{
      {"lateral_diaphragm_force_traits_asce7_10", "ASCE 7-10", 0, false, false, false},
      {"lateral_diaphragm_force_traits_asce7_16", "ASCE 7-16", 6, true, true, false},
      {"lateral_diaphragm_force_traits_asce7_22", "ASCE 7-22", 8, true, true, true},
  };
  for (const auto& c : cases) {
    auto first = test::call_value(c.name, Value());
    auto second = test::call_value(c.name, Value::number(7));
    ASSERT_TRUE(first.ok() && second.ok()) << c.name;
    EXPECT_EQ(test::to_json(*first), test::to_json(*second)) << c.name;
    EXPECT_EQ(test::keys_of(*first), "edition,reductionFactorRows,alternativeProvisionsPublished,"
                                     "collectorUpperLimitPublished,collectorExceptionIsWoodLightFrameOnly");
    EXPECT_EQ(str(*first, "edition"), c.edition);
    EXPECT_EQ(test::at(*first, "reductionFactorRows").elements().size(), c.rows) << c.name;
    EXPECT_EQ(flag(*first, "alternativeProvisionsPublished"), c.alternative) << c.name;
    EXPECT_EQ(flag(*first, "collectorUpperLimitPublished"), c.upper_limit) << c.name;
    EXPECT_EQ(flag(*first, "collectorExceptionIsWoodLightFrameOnly"), c.wood_only) << c.name;
  }
}

}  // namespace
}  // namespace pv::calc
