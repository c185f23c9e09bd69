// Anchorage to concrete: every strength range of the family's rows swept through each check that
// reads it, and the limits the standard puts on λa and on the geometry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/registry.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

// The range of `key`'s row in `record`.
constexpr const char* kSideFace = R"({"nuaKip":5,"fcPsi":4000,"hefIn":10,"ca1In":3,"abrgIn2":0.911})";
constexpr const char* kBreakout = R"({"nuaKip":5,"fcPsi":4000,"hefIn":6,"edgeXNegIn":6})";
constexpr const char* kPryout = R"({"vuaKip":5,"fcPsi":4000,"hefIn":6})";
constexpr const char* kPullout = R"({"nuaKip":5,"fcPsi":4000,"abrgIn2":0.9})";
constexpr const char* kShear = R"({"vuaKip":2,"fcPsi":4000,"daIn":0.75,"hefIn":8,"ca1In":6})";
constexpr const char* kLug = R"({"vuaKip":5,"fcPsi":4000,"lugWidthIn":12,"lugEmbedIn":6,"lugThicknessIn":1,"ca1In":10})";
constexpr const char* kSteel = R"({"nuaKip":5,"aseIn2":0.334,"futaPsi":58000,"fyaPsi":36000})";
constexpr const char* kSteelShear = R"({"vuaKip":5,"aseIn2":0.334,"futaPsi":58000,"fyaPsi":36000})";

TEST(AnchorRanges, EveryStrengthIsSweptThroughTheChecksThatReadIt) {
  const std::vector<test::RangeSweep> sweeps{
      {"side-face blowout f'c", "aci318_14_check_side_face_blowout", kSideFace, "fcPsi"},
      {"breakout in tension f'c", "aci318_19_check_concrete_breakout_tension", kBreakout, "fcPsi"},
      {"pryout f'c", "aci318_25_check_concrete_pryout", kPryout, "fcPsi"},
      {"pullout f'c", "aci318_19_check_anchor_pullout", kPullout, "fcPsi"},
      {"breakout in shear f'c", "aci318_14_check_concrete_breakout_shear_direction", kShear, "fcPsi"},
      {"lug bearing f'c", "aci318_19_check_shear_lug_front_face_bearing", kLug, "fcPsi"},
      {"lug breakout f'c", "aci318_25_check_shear_lug_concrete_breakout", kLug, "fcPsi"},
      {"steel in tension futa", "aci318_19_check_anchor_steel_tension", kSteel, "futaPsi"},
      {"steel in shear futa", "aci318_14_check_anchor_steel_shear", kSteelShear, "futaPsi"},
      {"steel in tension fya", "aci318_25_check_anchor_steel_tension", kSteel, "fyaPsi"},
      {"steel in shear fya", "aci318_19_check_anchor_steel_shear", kSteelShear, "fyaPsi"},
  };
  std::set<std::string> swept;
  for (const auto& s : sweeps) {
    test::sweep_range(s);
    swept.insert(s.path);
  }
  for (const char* key : {"fcPsi", "futaPsi", "fyaPsi"}) EXPECT_TRUE(swept.count(key)) << key << " is never swept";
}

TEST(AnchorRanges, LambdaAStaysWithinTheUnitIntervalInEveryCheckThatTakesIt) {
  struct Case {
    const char* export_name;
    const char* json;
  };
  const Case cases[] = {
      {"aci318_14_check_side_face_blowout", kSideFace},
      {"aci318_19_check_concrete_breakout_tension", kBreakout},
      {"aci318_25_check_concrete_pryout", kPryout},
      {"aci318_19_check_concrete_breakout_shear_direction", kShear},
  };
  for (const Case& c : cases) {
    for (double lambda : {1.25, 0.0, 8.0}) {
      nlohmann::json j = nlohmann::json::parse(c.json);
      j["lambdaA"] = lambda;
      const Value r = test::ok(c.export_name, j.dump());
      EXPECT_EQ(test::str(r, "status"), "N/A") << c.export_name << " λa " << lambda;
      EXPECT_NE(test::str(r, "intermediates.note").find("`lambdaA` "), std::string::npos) << test::to_json(r);
    }
    nlohmann::json j = nlohmann::json::parse(c.json);
    j["lambdaA"] = 0.75;
    EXPECT_NE(test::str(test::ok(c.export_name, j.dump()), "status"), "N/A") << c.export_name;
  }
}

}  // namespace
}  // namespace pv::calc
