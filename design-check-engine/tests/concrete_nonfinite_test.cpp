// Non-finite numbers (which JSON text cannot carry, but a script caller can) never rate as a pass
// in the concrete checks: each answers "N/A" with the note naming the key.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {


struct NonfiniteCase {
  const char* export_name;
  const char* key;
  double bad;
  std::vector<std::pair<const char*, double>> numbers;
};

TEST(ConcreteNonFinite, AnswersNotApplicableWithTheKeyNamed) {
  const std::vector<NonfiniteCase> cases{
      {"aci318_19_check_cb_flexure", "muKipFt", kInf,
       {{"bwIn", 12}, {"dIn", 17.5}, {"asIn2", 3}, {"fcPsi", 4000}, {"fyPsi", 60000}}},
      {"aci318_14_check_cb_flexure", "fcPsi", kNaN, {{"bwIn", 12}, {"dIn", 17.5}, {"asIn2", 3}, {"fyPsi", 60000}}},
      {"aci318_19_check_cb_shear", "vuKip", kNaN, {{"bwIn", 12}, {"dIn", 17.5}, {"fcPsi", 4000}}},
      {"aci318_25_check_punching_shear", "dIn", -kInf, {{"vuKip", 50}, {"c1In", 16}, {"fcPsi", 4000}}},
      {"aci318_19_check_pm_interaction", "puKip", kInf, {{"bIn", 16}, {"hIn", 16}, {"fcPsi", 5000}, {"fyPsi", 60000}}},
      {"aci318_19_check_rebar_development_length", "dbIn", kNaN, {{"fyPsi", 60000}, {"fcPsi", 4000}, {"cbIn", 2}}},
      {"aci318_14_check_wall_shear", "rhoT", kInf,
       {{"vuKip", 50}, {"hIn", 8}, {"lwIn", 120}, {"fcPsi", 4000}, {"fytPsi", 60000}}},
      {"aci318_19_check_cc_axial_compression", "astIn2", kNaN,
       {{"puKip", 100}, {"bIn", 16}, {"hIn", 16}, {"fcPsi", 5000}, {"fyPsi", 60000}}},
  };
  for (const NonfiniteCase& c : cases) {
    Value arg = Value::object();
    for (const auto& [k, x] : c.numbers) arg.num(k, x);
    arg.num(c.key, c.bad);
    if (std::string(c.export_name).find("pm_interaction") != std::string::npos) {
      Value bars = Value::array();
      Value bar = Value::object();
      bar.num("areaIn2", 2).num("depthIn", 13.5);
      bars.push(std::move(bar));
      arg.set("bars", std::move(bars));
    }
    auto r = test::call_value(c.export_name, arg);
    ASSERT_TRUE(r.ok()) << c.export_name << ": " << r.error().message;
    EXPECT_EQ(test::str(r.value(), "status"), "N/A") << c.export_name;
    EXPECT_EQ(test::num(r.value(), "unity"), 0.0) << c.export_name;
    EXPECT_NE(test::str(r.value(), "intermediates.note").find(std::string("`") + c.key + "`"), std::string::npos)
        << c.export_name << ": " << test::str(r.value(), "intermediates.note");
  }
}

// The default diagram has 40 points, runs from uniform compression to uniform tension, and its
// design strengths never exceed φPn,max.
TEST(ConcreteDiagram, DefaultPointsRunFromCompressionToTension) {
  const Value d = test::ok("aci318_19_generate_pm_interaction_diagram",
                           R"({"bIn":16,"hIn":16,"fcPsi":5000,"fyPsi":60000,)"
                           R"("bars":[{"areaIn2":3,"depthIn":2.5},{"areaIn2":2,"depthIn":8},{"areaIn2":3,"depthIn":13.5}]})");
  const Value& points = test::at(d, "points");
  ASSERT_EQ(points.elements().size(), 40u);
  const double phi_pn_max = test::num(d, "phiPnMax");
  double previous = kInf;
  for (const Value& p : points.elements()) {
    const double pn = test::num(p, "Pn");
    EXPECT_LE(pn, previous + 1e-9);
    EXPECT_LE(test::num(p, "phiPn"), phi_pn_max + 1e-9);
    previous = pn;
  }
  EXPECT_DOUBLE_EQ(test::num(points.elements().front(), "Pn"), test::num(d, "Po"));
  EXPECT_DOUBLE_EQ(test::num(points.elements().back(), "Pn"), -test::num(d, "Pnt"));
}

}  // namespace
}  // namespace pv::calc
