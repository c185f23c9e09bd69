// The lateral capacity checks (SDPWS walls and diaphragms, special structural walls, seismic
// steel frames) against their registry rows: numbers JSON text cannot carry, the SDPWS ranges
// swept through every check that reads them, and zeros that stand for a key left out.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/registry.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

using test::at;
using test::str;


using test::tree;

// The argument with the number at `path` ("segments.0.lengthFt") replaced, as a value tree, which
// can carry numbers JSON text cannot.
Value with_number(const char* base, const std::string& path, double x) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(base);
  std::string pointer = "/" + path;
  for (char& c : pointer)
    if (c == '.') c = '/';
  j[nlohmann::ordered_json::json_pointer(pointer)] = 0.0;
  Value v = tree(j);
  Value* node = &v;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    node = node->is_array() ? const_cast<Value*>(&node->elements()[std::stoul(part)])
                            : const_cast<Value*>(node->find(part));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  *node = Value::number(x);
  return v;
}

// "segments.0.lengthFt" as the sweep names it: "segments[0].lengthFt".
std::string named(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
      out += "[" + part + "]";
    } else {
      out += (out.empty() ? "" : ".") + part;
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

constexpr const char* kWallElement = R"({"shearLb":1500,"lengthFt":4,"heightFt":8,"nominalUnitShearPlf":670})";
constexpr const char* kWallLine =
    R"({"shearLb":2000,"segments":[{"lengthFt":4,"heightFt":8}],"nominalUnitShearPlf":670})";
constexpr const char* kPiers =
    R"({"wallShearLb":2000,"pierWidthsFt":[3,3],"pierHeightFt":4,"nominalUnitShearPlf":670})";
constexpr const char* kDiaphragm =
    R"({"wPlf":200,"spanFt":40,"depthFt":20,"nominalUnitShearPlf":640,"blocked":true,"chordEPsi":1700000,)"
    R"("chordAreaIn2":16.5,"gaKipsPerIn":15})";
constexpr const char* kRigidity =
    R"({"unitShearPlf":300,"heightFt":8,"lengthFt":4,"chordEPsi":1600000,"chordAreaIn2":10.5,"gaKipsPerIn":20})";
constexpr const char* kHoldDown = R"({"shearLb":2000,"heightFt":8,"lengthFt":4,"allowableLb":5000})";

TEST(LateralCapacityNonFinite, EverySdpwsInputThatIsNotANumberIsACheckNotMade) {
  struct Case {
    const char* export_name;
    const char* base;  // a valid argument that passes
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"lateral_wood_shear_wall_element_sdpws2021", R"({"shearLb":1200,"lengthFt":4,"heightFt":8,"nominalUnitShearPlf":670})",
       {"shearLb", "lengthFt", "heightFt", "nominalUnitShearPlf"}},
      {"lateral_wood_shear_wall_sdpws2021",
       R"({"shearLb":1000,"segments":[{"lengthFt":4,"heightFt":8}],"nominalUnitShearPlf":670})",
       {"shearLb", "nominalUnitShearPlf", "segments.0.lengthFt", "segments.0.heightFt"}},
      {"lateral_hold_down_sdpws2021",
       R"({"shearLb":2000,"heightFt":8,"lengthFt":4,"holdDownOffsetIn":3,"deadLoadPlf":100,"deadLoadFactor":0.6,"allowableLb":5000})",
       {"shearLb", "heightFt", "lengthFt", "holdDownOffsetIn", "deadLoadPlf", "deadLoadFactor", "allowableLb"}},
      {"lateral_wood_diaphragm_sdpws2021",
       R"({"wPlf":300,"spanFt":60,"depthFt":30,"nominalUnitShearPlf":640,"blocked":true,"chordEPsi":1.7e6,"chordAreaIn2":16.5,"gaKipsPerIn":15})",
       {"wPlf", "spanFt", "depthFt", "nominalUnitShearPlf", "chordEPsi", "chordAreaIn2", "gaKipsPerIn"}},
      {"lateral_wood_shear_wall_pier", R"({"wallShearLb":1500,"pierWidthsFt":[3,2.5],"pierHeightFt":6,"nominalUnitShearPlf":670})",
       {"wallShearLb", "pierWidthsFt.1", "pierHeightFt", "nominalUnitShearPlf"}},
  };
  for (const Case& c : cases) {
    const Value good = test::ok(c.export_name, c.base);
    ASSERT_TRUE(at(good, "available").as_bool()) << c.export_name << ": the base case must be assessed";
    ASSERT_NE(str(good, "status"), "FAIL") << c.export_name;
    for (const std::string& key : c.keys) {
      for (double x : {kNaN, kInf, -kInf}) {
        auto r = test::call_value(c.export_name, with_number(c.base, key, x));
        ASSERT_TRUE(r.ok()) << c.export_name << " " << key << ": " << r.error().message;
        const Value& a = r.value();
        const std::string where = std::string(c.export_name) + " " + key + " = " + std::to_string(x);
        EXPECT_EQ(str(a, "status"), "N/A") << where;
        EXPECT_FALSE(at(a, "available").as_bool()) << where;
        EXPECT_EQ(str(a, "note"), "The check is not made: `" + named(key) + "` must be a finite number.") << where;
      }
    }
  }
}

TEST(LateralCapacityNonFinite, RigidityGivesNoNumbersForANonFiniteInput) {
  const char* base = R"({"unitShearPlf":500,"heightFt":8,"lengthFt":4,"chordEPsi":1.6e6,"chordAreaIn2":10.5,"gaKipsPerIn":20,"anchorageSlipIn":0.1})";
  for (const char* key : {"unitShearPlf", "heightFt", "lengthFt", "chordEPsi", "chordAreaIn2", "gaKipsPerIn", "anchorageSlipIn"}) {
    auto r = test::call_value("lateral_wood_shear_wall_rigidity_sdpws2021", with_number(base, key, kInf));
    ASSERT_TRUE(r.ok()) << key;
    for (const char* number : {"deflectionIn", "bendingIn", "shearIn", "anchorageIn", "stiffnessLbPerIn"})
      EXPECT_EQ(at(r.value(), number).kind(), Kind::Null) << key << " " << number;
    EXPECT_EQ(str(r.value(), "note"), "The check is not made: `" + std::string(key) + "` must be a finite number.");
  }
}

TEST(LateralCapacityRanges, SdpwsUnitShearsStiffnessesAndCapacities) {
  const struct {
    const char* export_name;
    const char* record;
    const char* base;
    const char* key;
  } sweeps[] = {
      {"lateral_wood_shear_wall_element_sdpws2021", "ShearWallElementParams", kWallElement, "nominalUnitShearPlf"},
      {"lateral_wood_shear_wall_sdpws2021", "ShearWallLineParams", kWallLine, "nominalUnitShearPlf"},
      {"lateral_wood_shear_wall_pier", "ShearWallPierParams", kPiers, "nominalUnitShearPlf"},
      {"lateral_wood_diaphragm_sdpws2021", "WoodDiaphragmParams", kDiaphragm, "nominalUnitShearPlf"},
      {"lateral_wood_diaphragm_sdpws2021", "WoodDiaphragmParams", kDiaphragm, "chordEPsi"},
      {"lateral_wood_diaphragm_sdpws2021", "WoodDiaphragmParams", kDiaphragm, "gaKipsPerIn"},
      {"lateral_wood_shear_wall_rigidity_sdpws2021", "ShearWallRigidityParams", kRigidity, "chordEPsi"},
      {"lateral_wood_shear_wall_rigidity_sdpws2021", "ShearWallRigidityParams", kRigidity, "gaKipsPerIn"},
      {"lateral_hold_down_sdpws2021", "HoldDownParams", kHoldDown, "allowableLb"},
  };
  std::set<std::string> swept;
  for (const auto& s : sweeps) {
    const KeyRule* row = find_rule(s.record, s.key);
    ASSERT_NE(row, nullptr) << s.record << "." << s.key;
    ASSERT_EQ(row->rule, Rule::range) << s.record << "." << s.key;
    test::sweep_range({s.key, s.export_name, s.base, s.key, row->range});
    swept.insert(s.key);
  }
  EXPECT_EQ(swept.size(), 4u);
}

// A defaulted key whose 0 means "not given" (a modulus, the number of curtains, Rt, a factor
// taken as 1.0) is no refusal: the check answers by its own rule.
TEST(LateralCapacityRanges, AZeroThatMeansNotGivenIsNoRefusal) {
  const struct {
    const char* op;
    const char* json;
  } cases[] = {
      {"lateral_csw_distributed_vertical_bar_layout_aci318_19", R"({"lwIn":120,"twIn":10,"rhoL":0.003,"barAreaIn2":0.31})"},
      {"lateral_csw_minimum_wall_reinforcement_aci318_19", R"({"lwIn":120,"twIn":10,"fcPsi":5000})"},
      {"lateral_csw_amplified_design_shear_aci318_19", R"({"vuKip":100})"},
      {"lateral_csw_special_boundary_element_trigger_aci318_19",
       R"({"method":"Displacement","cIn":30,"lwIn":240,"hwIn":600,"deltaUIn":6})"},
      {"lateral_csw_stacked_wall_deflection_aci318_19",
       R"({"segments":[{"heightIn":144,"lwIn":240,"twIn":12,"fcPsi":5000,"lateralKip":50}]})"},
      {"lateral_csw_nominal_in_plane_shear_strength_aci318_19", R"({"lwIn":240,"twIn":12,"hwIn":600,"fcPsi":5000})"},
      {"lateral_wood_shear_wall_rigidity_sdpws2021", R"({"unitShearPlf":300,"heightFt":8,"lengthFt":4})"},
      {"lateral_hold_down_sdpws2021", R"({"shearLb":2000,"heightFt":8,"lengthFt":4,"allowableLb":5000})"},
  };
  for (const auto& c : cases) {
    const Value r = test::ok(c.op, c.json);
    const std::string note = at(r, "note").kind() == Kind::String ? str(r, "note") : str(r, "intermediates.note");
    EXPECT_NE(note.rfind("The check is not made: ", 0), 0u) << c.op << ": " << note;
  }
  const Value brace = test::ok("lateral_braced_frame_aisc341_16",
                               R"({"brace":{"shape":"RectHSS","A":9.74,"rx":2.28,"ry":2.28,"B":6,"H":6,"t":0.465},)"
                               R"("fyKsi":50,"fuKsi":62,"Ry":1.4,"braceLcFt":15,"methodology":"LRFD"})");
  EXPECT_TRUE(at(brace, "available").as_bool()) << str(brace, "note");
}

// Ry and Rt of Table A3.1 (1.1 to 1.6) are taken; a point slipped by a place is refused, and
// the refusal keeps every key of the frame's answer.
TEST(LateralCapacityRanges, MaterialFactorsOfTableA31) {
  constexpr const char* kBrace =
      R"({"system":"SCBF","brace":{"shape":"RectHSS","A":9.74,"rx":2.28,"ry":2.28,"B":6,"H":6,"t":0.465},)"
      R"("fyKsi":50,"fuKsi":62,"Ry":1.4,"Rt":1.3,"braceLcFt":15,"puBraceKip":250,"tuBraceKip":300,"methodology":"LRFD"})";
  for (const char* op : {"lateral_braced_frame_aisc341_10", "lateral_braced_frame_aisc341_16"}) {
    for (const char* key : {"Ry", "Rt"}) {
      for (double x : {1.1, 1.6}) {
        auto r = test::call_value(op, with_number(kBrace, key, x));
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(at(r.value(), "available").as_bool()) << op << " " << key << " = " << x;
      }
      for (double x : {0.13, 0.11, 13.0}) {
        auto r = test::call_value(op, with_number(kBrace, key, x));
        ASSERT_TRUE(r.ok());
        const Value& v = r.value();
        EXPECT_FALSE(at(v, "available").as_bool()) << op << " " << key << " = " << x;
        EXPECT_EQ(str(v, "note").rfind("The check is not made: `" + std::string(key) + "` = ", 0), 0u) << str(v, "note");
        EXPECT_EQ(test::keys_of(at(v, "expected")), "tensionKip,compressionKip,postBucklingKip,Fe,Fcre,Lc_r,RyFy");
        for (const auto& [k, e] : at(v, "expected").members()) EXPECT_TRUE(e.is_null()) << op << " " << k;
        EXPECT_TRUE(at(v, "checks").elements().empty());
      }
    }
  }
}

}  // namespace
}  // namespace pv::calc
