// Numbers that are not finite never reach an analysis: each solver and demand routine refuses
// them by field path, and the checks answer "N/A" (JSON text cannot carry NaN, so the arguments
// are built by hand).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {


Value beam_geometry() {
  Value supports = Value::array();
  supports.push(Value::object().num("xFt", 0).str("kind", "Pin"));
  supports.push(Value::object().num("xFt", 10).str("kind", "Roller"));
  return Value::object().num("lengthFt", 10).set("supports", std::move(supports));
}

Value one(Value v) {
  Value list = Value::array();
  list.push(std::move(v));
  return list;
}

TEST(SolverFiniteInput, RefusedWithTheFieldPath) {
  struct Case {
    const char* export_name;
    Value argument;
    const char* message;
  };
  Value frame_nodes = Value::array();
  frame_nodes.push(Value::object().num("x", 0).num("y", 0));
  frame_nodes.push(Value::object().num("x", 100).num("y", 0));
  Value frame_supports = one(Value::object().num("nodeIndex", 0).flag("Rx", true).flag("Ry", true).flag("Mz", true));
  Value frame_elements = one(Value::object().num("nodeI", 0).num("nodeJ", 1).num("E", 29e6).num("A", 10).num("I", 100));
  std::vector<Case> cases;
  cases.push_back({"solver_analyze_frame",
                   Value::object().set("nodes", frame_nodes).set("elements", frame_elements).set("supports", frame_supports)
                       .set("loads", one(Value::object().str("type", "point").num("elementIndex", 0).num("xIn", 50).num("P", kNaN))),
                   "solver_analyze_frame: loads[0].P must be a finite number"});
  cases.push_back({"solver_analyze_frame",
                   Value::object().set("nodes", frame_nodes).set("elements", frame_elements).set("supports", frame_supports)
                       .set("nodalLoads", one(Value::object().num("nodeIndex", 1).num("Fy", kInf))),
                   "solver_analyze_frame: nodalLoads[0].Fy must be a finite number"});
  cases.push_back({"solver_analyze_combined_beam_2d",
                   Value::object().set("geometry", beam_geometry()).num("EI", 1e9)
                       .set("loads", one(Value::object().str("type", "point").num("xFt", 5).num("pLb", kNaN))),
                   "solver_analyze_combined_beam_2d: loads[0].pLb must be a finite number"});
  cases.push_back({"solver_analyze_combined_beam_2d",
                   Value::object().set("geometry", beam_geometry()).num("EI", kInf).set("loads", Value::array()),
                   "solver_analyze_combined_beam_2d: EI must be a finite number"});
  cases.push_back({"solver_analyze_member_torsion",
                   Value::object().num("lengthIn", 100).num("J", 1).num("Cw", kNaN).str("endCondition", "FixedFree"),
                   "solver_analyze_member_torsion: Cw must be a finite number"});
  cases.push_back({"solver_i_shape_torsion_stresses",
                   Value::object().num("d", 10).num("bf", 10).num("tf", 0.5).num("tw", 0.3).num("theta3", -kInf),
                   "solver_i_shape_torsion_stresses: theta3 must be a finite number"});
  cases.push_back({"demand_factor_pmv5",
                   Value::object().set("cases", one(Value::object().str("caseKey", "D").num("mxLbFt", kNaN)))
                       .set("combos", Value::array()),
                   "demand_factor_pmv5: cases[0].mxLbFt must be a finite number"});
  cases.push_back({"demand_decompose_anchor_loads",
                   Value::object().set("anchors", one(Value::object().num("xIn", 0).num("yIn", 0)))
                       .set("governing", Value::object().num("vxLb", kNaN)),
                   "demand_decompose_anchor_loads: governing.vxLb must be a finite number"});
  for (const auto& c : cases) {
    auto r = test::call_value(c.export_name, c.argument);
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.error().message, c.message);
  }
}

TEST(SolverFiniteInput, ChecksAnswerNotApplicable) {
  auto mag = test::call_value("demand_apply_moment_magnification",
                              Value::object().str("standard", "ACI318_19").num("puLb", kNaN).num("m2LbFt", 1000)
                                  .num("eiLbIn2", 1e10).num("lengthFt", 12));
  ASSERT_TRUE(mag.ok());
  EXPECT_EQ(test::str(mag.value(), "status"), "N/A");
  EXPECT_TRUE(test::at(mag.value(), "mcLbFt").is_null());

  Value plates = one(Value::object().num("diameterIn", 10).num("depthFt", 20));
  auto pile = test::call_value(
      "helical_evaluate_pile",
      Value::object().set("profile", Value::object().num("shaftOuterIn", 2.875).num("shaftFyPsi", 60000).set("plates", plates))
          .num("qUltSoilPsf", 8000).num("requiredReactionLb", kNaN));
  ASSERT_TRUE(pile.ok());
  const Value& checks = test::at(pile.value(), "checks");
  ASSERT_EQ(checks.elements().size(), 1u);
  EXPECT_EQ(test::str(checks.elements()[0], "status"), "N/A");
  EXPECT_EQ(test::str(test::at(pile.value(), "refusals").elements().at(0), "code"), "non-finite-input");

  auto layout = test::call_value(
      "pile_layout_optimize",
      Value::object().num("memberLengthFt", 20).num("minSpacingFt", 4).num("maxSpacingFt", kInf)
          .set("candidateDepths", one(Value::object().num("depthIn", 12).num("momentCapacityLbFt", 1e6).num("shearCapacityLb", 1e6))));
  ASSERT_TRUE(layout.ok());
  EXPECT_TRUE(test::at(layout.value(), "depths").elements().empty());
  EXPECT_TRUE(test::at(layout.value(), "bestDepthIn").is_null());
}

}  // namespace
}  // namespace pv::calc
