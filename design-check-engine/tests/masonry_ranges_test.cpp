// The range tables of the masonry checks and of the helical pile, swept through records that are
// otherwise valid: both ends of each range accepted, a value 1,000 times too large or too small
// refused by name and never rated "OK" or "WARN".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/helical/ranges.hpp"
#include "masonry/ranges.hpp"
#include "common/registry.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

// A check that uses the key, and a record it rates. Strength-design checks refuse f'm below
// 1,500 psi by their own limit, so f'm is swept through the allowable stress checks.
struct Use {
  std::string_view key;
  const char* op;
  const char* base;
};

constexpr const char* kMasonryRangeWall =
    R"({"mLbIn":12000,"comboName":"D+W","fmPsi":1500,"bIn":12,"tIn":7.625,"dIn":3.8125,"asIn2":0.155,"fyPsi":60000})";
constexpr const char* kUnreinforced =
    R"({"pLb":12000,"mLbIn":6000,"fmPsi":1500,"bIn":12,"tIn":7.625,"heightIn":144,"ftPsi":25})";
constexpr const char* kEccentric = R"({"pLb":20000,"eIn":1.0,"heightIn":144,"fmPsi":1500,"bIn":12,"tIn":7.625,"emPsi":1350000})";
constexpr const char* kSlenderWall =
    R"({"wuPsf":5,"puwLb":720,"pufLb":600,"eIn":5,"heightFt":20,"frPsi":100,"fmPsi":2000,"bIn":12,"tIn":7.625,"dIn":3.8125,"asIn2":0.2325,"fyPsi":60000})";
constexpr const char* kUnits = R"({"fmPsi":0,"unitType":"Clay","unitStrengthPsi":5500,"mortarType":"S"})";

const std::vector<Use>& masonry_uses() {
  static const std::vector<Use> uses{
      {"fmPsi", "check_asd_flexure", kMasonryRangeWall},          {"fmPsi", "compute_em", R"({"fmPsi":2000})"},
      {"unitStrengthPsi", "compute_em", kUnits},      {"fyPsi", "check_asd_flexure", kMasonryRangeWall},
      {"fsPsi", "check_asd_flexure", kMasonryRangeWall},          {"emPsi", "check_asd_slenderness", kEccentric},
      {"esPsi", "check_asd_flexure", kMasonryRangeWall},          {"esPsi", "check_lrfd_flexure", kMasonryRangeWall},
      {"fyPsi", "check_lrfd_slender_wall", kSlenderWall}, {"ftPsi", "check_asd_interaction", kUnreinforced},
      {"frPsi", "check_lrfd_slender_wall", kSlenderWall},
  };
  return uses;
}

TEST(MasonryRanges, EveryRangeRowIsSweptInEveryEdition) {
  std::set<std::string> keys;
  for (const RuleTable& t : rule_tables())
    if (t.family == "masonry")
      for (const KeyRule& r : t.rules)
        if (r.rule == Rule::range) keys.insert(std::string(r.key));
  ASSERT_FALSE(keys.empty());
  for (const std::string& key : keys) {
    bool swept = false;
    for (const Use& u : masonry_uses()) {
      if (u.key != key) continue;
      swept = true;
      for (const char* edition : {"tms402_13_", "tms402_16_", "tms402_22_"}) {
        const std::string op = std::string(edition) + u.op;
        test::sweep_range({key.c_str(), op.c_str(), u.base, key.c_str()});
      }
    }
    EXPECT_TRUE(swept) << "no check sweeps " << key;
  }
}

TEST(HelicalRanges, EveryKeyOfTheTableIsSwept) {
  constexpr const char* kPile =
      R"({"profile":{"shaftShape":"Round","shaftOuterIn":2.875,"shaftWallIn":0.203,"shaftFyPsi":60000,"shaftEPsi":29000000,)"
      R"("plates":[{"diameterIn":10,"depthFt":15},{"diameterIn":12,"depthFt":18}]},"qUltSoilPsf":8000,)"
      R"("bucklingPosture":"Unbraced","unbracedLengthFt":4,"requiredReactionLb":1000})";
  for (const char* path : {"profile.shaftFyPsi", "profile.shaftEPsi", "qUltSoilPsf"}) {
    test::sweep_range({path, "helical_evaluate_pile", kPile, path});
  }
}

}  // namespace
}  // namespace pv::calc
