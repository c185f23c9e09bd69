// Demand routines that answer a check: the material properties with a range row swept, and the
// factors bounded by their definitions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "common/registry.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

constexpr const char* kAciColumn =
    R"({"standard":"ACI318_19","puLb":300000,"m1LbFt":40000,"m2LbFt":80000,"ecPsi":3604996.5,"igIn4":5461.33,"betaDns":0.6,"lengthFt":16,"hIn":16})";

TEST(DemandRanges, TheConcreteModulusOfMomentMagnificationIsSwept) {
  std::set<std::string> swept;
  const KeyRule* ec = find_rule("MomentMagInput", "ecPsi");
  ASSERT_TRUE(ec != nullptr && ec->rule == Rule::range);
  test::sweep_range({"Ec", "demand_apply_moment_magnification", kAciColumn, "ecPsi", ec->range});
  swept.insert("ecPsi");
  for (const RuleTable& t : rule_tables()) {
    if (t.family != "demand") continue;
    for (const KeyRule& r : t.rules)
      if (r.rule == Rule::range) {
        EXPECT_TRUE(swept.count(std::string(r.key))) << r.key;
      }
  }
}

TEST(DemandRanges, CmAndBetaDnsBeyondTheirDefinitionAreNotAssessed) {
  const struct {
    const char* key;
    double x;
    const char* note;
  } cases[] = {
      {"cmOverride", 6.0, "The check is not made: `cmOverride` = 6 must be in (0, 1] (AISC 360 App. 8 §8.2.1, ACI 318 §6.6.4.5.3)."},
      {"betaDns", 60.0, "The check is not made: `betaDns` = 60 must be in [0, 1] (ACI 318 §6.6.4.4.4)."},
      {"betaDns", -0.1, "The check is not made: `betaDns` = -0.1 must be in [0, 1] (ACI 318 §6.6.4.4.4)."},
  };
  for (const auto& c : cases) {
    nlohmann::json j = nlohmann::json::parse(kAciColumn);
    j[c.key] = c.x;
    const Value r = test::ok("demand_apply_moment_magnification", j.dump());
    EXPECT_EQ(test::str(r, "status"), "N/A") << c.key;
    EXPECT_EQ(test::str(r, "note"), c.note);
    EXPECT_TRUE(test::at(r, "mcLbFt").is_null());
  }
}

}  // namespace
}  // namespace pv::calc
