// Anchorage checks: what the case files cannot carry (non-finite numbers) and the agreement of
// the three editions wherever only the section numbers differ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/value/json/json_value.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

using test::num;
using test::str;

// The object of `json` with `key` set to `x` (added when absent).
Value with_number(const char* json, const std::string& key, double x) {
  const auto parsed = nlohmann::json::parse(json);
  const Value base = from_view(pv::value::json::view(parsed));
  Value out = Value::object();
  for (const auto& [k, v] : base.members()) {
    if (k != key) out.set(k, v);
  }
  out.set(key, Value::number(x));
  return out;
}

struct Poison {
  const char* export_name;
  const char* json;  // a valid input
  const char* key;   // the number made non-finite
};

TEST(ConcreteAnchor, NonFiniteInputsAreNeverAPass) {
  const std::vector<Poison> cases{
      {"aci318_19_check_anchor_steel_tension", R"({"nuaKip":5,"aseIn2":0.334,"futaPsi":58000})", "futaPsi"},
      {"aci318_14_check_anchor_steel_tension", R"({"nuaKip":5,"aseIn2":0.334,"futaPsi":58000})", "nuaKip"},
      {"aci318_25_check_anchor_steel_tension", R"({"nuaKip":5,"aseIn2":0.334,"futaPsi":58000})", "fyaPsi"},
      {"aci318_19_check_anchor_steel_shear", R"({"vuaKip":5,"aseIn2":0.334,"futaPsi":58000})", "aseIn2"},
      {"aci318_19_check_concrete_breakout_tension", R"({"nuaKip":5,"fcPsi":4000,"hefIn":6,"nX":2,"sXIn":6})", "sXIn"},
      {"aci318_19_check_concrete_breakout_tension", R"({"nuaKip":5,"fcPsi":4000,"hefIn":6})", "edgeXNegIn"},
      {"aci318_14_check_concrete_breakout_tension", R"({"nuaKip":5,"fcPsi":4000,"hefIn":6})", "eNyIn"},
      {"aci318_25_check_concrete_breakout_tension", R"({"nuaKip":5,"fcPsi":4000,"hefIn":6})", "fcPsi"},
      {"aci318_19_check_concrete_pryout", R"({"vuaKip":5,"fcPsi":4000,"hefIn":6})", "hefIn"},
      {"aci318_19_check_concrete_pryout", R"({"vuaKip":5,"fcPsi":4000,"hefIn":6})", "vuaKip"},
      {"aci318_19_check_anchor_pullout", R"({"nuaKip":5,"fcPsi":4000,"abrgIn2":0.9})", "abrgIn2"},
      {"aci318_19_check_side_face_blowout", R"({"nuaKip":5,"fcPsi":4000,"hefIn":10,"ca1In":3,"abrgIn2":0.9})", "ca2In"},
      {"aci318_19_check_side_face_blowout", R"({"nuaKip":5,"fcPsi":4000,"hefIn":10,"ca1In":3,"abrgIn2":0.9})", "ca1In"},
      {"aci318_19_check_concrete_breakout_shear_direction",
       R"({"vuaKip":5,"fcPsi":4000,"daIn":0.75,"hefIn":8,"ca1In":6})", "haIn"},
      {"aci318_14_check_concrete_breakout_shear_direction",
       R"({"vuaKip":5,"fcPsi":4000,"daIn":0.75,"hefIn":8,"ca1In":6})", "daIn"},
      {"aci318_19_check_interaction_trilinear", R"({"nuaKip":5,"vuaKip":1,"phiNnKip":10,"phiVnKip":10})", "phiVnKip"},
      {"aci318_14_check_interaction_trilinear", R"({"nuaKip":5,"vuaKip":1,"phiNnKip":10,"phiVnKip":10})", "nuaKip"},
      {"aci318_25_check_anchor_steel_interaction", R"({"nuaKip":5,"vuaKip":1,"phiNnKip":10,"phiVnKip":10})", "phiNnKip"},
      {"aci318_25_check_anchor_steel_interaction", R"({"nuaKip":5,"vuaKip":1,"phiNnKip":10,"phiVnKip":10})", "vuaKip"},
      {"aci318_25_check_anchor_concrete_interaction", R"({"nuaKip":5,"vuaKip":1,"phiNnKip":10,"phiVnKip":10})", "phiVnKip"},
      {"aci318_19_check_combined_interaction_final",
       R"({"nuaKip":5,"vuaKip":1,"tensionModes":[{"capacityKip":9}],"shearModes":[{"capacityKip":9}]})", "vuaKip"},
      {"aci318_19_check_shear_lug_front_face_bearing", R"({"vuaKip":5,"fcPsi":4000,"lugWidthIn":12,"lugEmbedIn":6,"lugThicknessIn":1})",
       "puKip"},
      {"aci318_25_check_shear_lug_concrete_breakout", R"({"vuaKip":5,"fcPsi":4000,"lugWidthIn":12,"lugEmbedIn":6,"ca1In":10})",
       "ca1In"},
  };
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (const auto& c : cases) {
    for (double x : bad) {
      const std::string name = std::string(c.export_name) + " " + c.key + "=" + std::to_string(x);
      auto r = test::call_value(c.export_name, with_number(c.json, c.key, x));
      ASSERT_TRUE(r.ok()) << name;
      const Value& a = r.value();
      EXPECT_EQ(str(a, "status"), "N/A") << name;
      EXPECT_EQ(num(a, "unity"), 0.0) << name;
      EXPECT_EQ(num(a, "capacity"), 0.0) << name;
      EXPECT_TRUE(std::isfinite(num(a, "demand"))) << name;
      EXPECT_NE(str(a, "intermediates.note").find(std::string("`") + c.key + "`"), std::string::npos)
          << name << ": " << str(a, "intermediates.note");
    }
  }
}

TEST(ConcreteAnchor, SubgroupWithANonFiniteLoadOrCoordinateIsEmpty) {
  const char* anchors = R"({"anchors":[{"xIn":0,"yIn":0},{"xIn":6,"yIn":0}],"nuKip":4})";
  for (const char* key : {"nuKip", "mxKipFt"}) {
    auto r = test::call_value("aci318_19_tension_side_subgroup",
                              with_number(anchors, key, std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(r.ok()) << key;
    EXPECT_EQ(test::to_json(test::at(r.value(), "indices")), "[]") << key;
    EXPECT_EQ(num(r.value(), "totalKip"), 0.0) << key;
    EXPECT_EQ(str(r.value(), "note"), std::string("The check is not made: `") + key + "` must be a finite number.") << key;
  }
}

// The editions differ here only in their section numbers: the same input answers the same numbers.
TEST(ConcreteAnchor, EditionsAgreeOutsideTheirCodeRef) {
  struct Op {
    const char* op;
    const char* json;
    std::vector<const char*> editions;
  };
  const std::vector<Op> ops{
      {"check_anchor_steel_tension", R"({"nuaKip":30,"nAnchors":4,"aseIn2":0.334,"futaPsi":58000,"fyaPsi":36000,"ductile":true})",
       {"14", "19", "25"}},
      {"check_anchor_steel_shear", R"({"vuaKip":9,"nAnchors":2,"aseIn2":0.334,"futaPsi":58000,"fyaPsi":36000,"anchorType":"HookedBolt"})",
       {"14", "19", "25"}},
      {"check_concrete_breakout_tension",
       R"({"nuaKip":20,"fcPsi":4000,"hefIn":6,"nX":2,"nY":2,"sXIn":6,"sYIn":6,"edgeXNegIn":4,"edgeYNegIn":5,"eNxIn":1,"uncracked":true})",
       {"14", "19", "25"}},
      {"check_concrete_breakout_tension",
       R"({"nuaKip":2,"fcPsi":4000,"hefIn":4,"anchorType":"PostInstalled","edgeXNegIn":5,"uncracked":true,"cacIn":10,"category":2})",
       {"14", "19", "25"}},
      {"check_concrete_pryout", R"({"vuaKip":20,"fcPsi":4000,"hefIn":6,"nX":2,"nY":2,"sXIn":6,"sYIn":6,"edgeXNegIn":4})",
       {"14", "19", "25"}},
      {"check_anchor_pullout", R"({"nuaKip":6,"fcPsi":5000,"anchorType":"CastInHooked","ehIn":3,"daIn":0.75,"uncracked":true})",
       {"14", "19", "25"}},
      {"check_side_face_blowout", R"({"nuaKip":6,"fcPsi":5000,"hefIn":12,"ca1In":3,"ca2In":5,"abrgIn2":0.9,"nAlongEdge":2,"sAlongEdgeIn":8})",
       {"14", "19", "25"}},
      {"check_concrete_breakout_shear_direction",
       R"({"vuaKip":6,"fcPsi":4000,"daIn":0.75,"hefIn":8,"ca1In":10,"ca2In":6,"haIn":12,"nAlongEdge":3,"sAlongEdgeIn":6,"eVIn":1,"edgeReinforcement":"Bar"})",
       {"14", "19", "25"}},
      {"check_interaction_trilinear", R"({"nuaKip":5,"vuaKip":4,"phiNnKip":10,"phiVnKip":10})", {"14", "19"}},
      {"check_combined_interaction_final",
       R"({"nuaKip":5,"vuaKip":4,"tensionModes":[{"channel":"steelTension","capacityKip":12},{"channel":"pullout","capacityKip":10}],"shearModes":[{"channel":"pryout","capacityKip":10}]})",
       {"14", "19"}},
      {"tension_side_subgroup", R"({"anchors":[{"xIn":0,"yIn":0},{"xIn":6,"yIn":0},{"xIn":0,"yIn":6},{"xIn":6,"yIn":6}],"nuKip":4,"myKipFt":3})",
       {"14", "19", "25"}},
      {"check_shear_lug_front_face_bearing", R"({"vuaKip":50,"fcPsi":4000,"lugWidthIn":12,"lugEmbedIn":6,"lugThicknessIn":1.5,"puKip":30,"basePlateAreaIn2":256})",
       {"19", "25"}},
      {"check_shear_lug_concrete_breakout", R"({"vuaKip":20,"fcPsi":4000,"lugWidthIn":12,"lugEmbedIn":6,"ca1In":12,"ca2In":9,"haIn":20})",
       {"19", "25"}},
  };
  for (const auto& o : ops) {
    std::string first;
    for (const char* ed : o.editions) {
      const std::string name = std::string("aci318_") + ed + "_" + o.op;
      Value a = test::ok(name, o.json);
      ASSERT_TRUE(a.is_object()) << name;
      Value stripped = Value::object();
      for (const auto& [k, v] : a.members()) {
        if (k != "codeRef") stripped.set(k, v);
      }
      const std::string text = test::to_json(stripped);
      EXPECT_NE(str(a, "codeRef").find(std::string("ACI 318-") + ed + " "), std::string::npos) << name;
      if (first.empty()) {
        first = text;
      } else {
        EXPECT_EQ(text, first) << name;
      }
    }
  }
}

// The concrete-mode interaction keeps the rule of the earlier edition: over the branches and the
// thresholds it answers the same numbers as the 318-19 trilinear check, only its reference and
// note differ. The steel-mode ellipse never exceeds the 5/3 form of the same ratios.
TEST(ConcreteAnchor, SplitInteractionAgainstTheEarlierRule) {
  const std::vector<const char*> inputs{
      R"({"nuaKip":5,"vuaKip":5,"phiNnKip":10,"phiVnKip":10})",
      R"({"nuaKip":2,"vuaKip":9,"phiNnKip":10,"phiVnKip":10})",
      R"({"nuaKip":9,"vuaKip":2,"phiNnKip":10,"phiVnKip":10})",
      R"({"nuaKip":1,"vuaKip":1.5,"phiNnKip":10,"phiVnKip":10})",
      R"({"nuaKip":8,"vuaKip":7,"phiNnKip":10,"phiVnKip":10})",
      R"({"nuaKip":4,"vuaKip":3,"phiNnKip":10,"phiVnKip":10,"method":"FiveThirds"})",
      R"({"nuaKip":4,"vuaKip":3,"phiNnKip":0,"phiVnKip":10})",
  };
  for (const char* json : inputs) {
    const Value earlier = test::ok("aci318_19_check_interaction_trilinear", json);
    const Value concrete = test::ok("aci318_25_check_anchor_concrete_interaction", json);
    for (const char* key : {"demand", "capacity", "unity", "intermediates.tensionRatio", "intermediates.shearRatio"}) {
      EXPECT_EQ(num(concrete, key), num(earlier, key)) << json << " " << key;
    }
    EXPECT_EQ(str(concrete, "status"), str(earlier, "status")) << json;
    EXPECT_EQ(str(concrete, "intermediates.branch"), str(earlier, "intermediates.branch")) << json;
    EXPECT_EQ(str(concrete, "codeRef"), "ACI 318-25 §17.8") << json;

    const Value steel = test::ok("aci318_25_check_anchor_steel_interaction", json);
    const double t = num(steel, "intermediates.tensionRatio");
    const double s = num(steel, "intermediates.shearRatio");
    if (t <= 1.0 && s <= 1.0) {
      EXPECT_LE(num(steel, "unity"), std::pow(t, 5.0 / 3.0) + std::pow(s, 5.0 / 3.0) + 1e-12) << json;
    } else {
      EXPECT_EQ(str(steel, "status"), "FAIL") << json;
    }
  }
}

}  // namespace
}  // namespace pv::calc
