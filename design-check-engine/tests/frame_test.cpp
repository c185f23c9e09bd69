// Plane-frame analysis against closed-form beam and frame results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::num;

constexpr double E = 29e6, I = 100.0;  // the elements of element() (A = 10 in^2)

std::string element(int i, int j, const char* releases = nullptr) {
  std::string s = R"({"nodeI":)" + std::to_string(i) + R"(,"nodeJ":)" + std::to_string(j) +
                  R"(,"E":29e6,"A":10,"I":100)";
  if (releases) s += std::string(R"(,"releases":)") + releases;
  return s + "}";
}

const Value& item(const Value& v, const char* list, std::size_t i) { return test::at(v, list).elements().at(i); }

TEST(FrameAnalysis, IndexValidationFailsBeforeAnalysis) {
  struct Case {
    const char* name;
    std::string json;
    const char* message;
  };
  const std::vector<Case> cases{
      {"element node out of range",
       R"({"nodes":[{"x":0,"y":0},{"x":100,"y":0},{"x":200,"y":0}],"elements":[)" + element(0, 1) + "," + element(1, 5) +
           R"(],"supports":[]})",
       "solver_analyze_frame: element 1 references node 1 or 5 but the model has 3 nodes"},
      {"support node out of range",
       R"({"nodes":[{"x":0,"y":0},{"x":100,"y":0},{"x":200,"y":0}],"elements":[)" + element(0, 1) +
           R"(],"supports":[{"nodeIndex":0,"Rx":true},{"nodeIndex":3,"Ry":true}]})",
       "solver_analyze_frame: support 1 references node 3 but the model has 3 nodes"},
      {"element checked before support",
       R"({"nodes":[{"x":0,"y":0}],"elements":[)" + element(7, 0) + R"(],"supports":[{"nodeIndex":9}]})",
       "solver_analyze_frame: element 0 references node 7 or 0 but the model has 1 nodes"},
      {"load on a missing element",
       R"({"nodes":[{"x":0,"y":0},{"x":100,"y":0}],"elements":[)" + element(0, 1) +
           R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true}],"loads":[{"type":"point","elementIndex":2,"P":1}]})",
       "solver_analyze_frame: load 0 references element 2 but the model has 1 elements"},
      {"unknown load type",
       R"({"nodes":[{"x":0,"y":0},{"x":100,"y":0}],"elements":[)" + element(0, 1) +
           R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true}],"loads":[{"type":"gust","elementIndex":0}]})",
       "solver_analyze_frame: loads[0].type \"gust\" is not one of \"distributed\", \"point\", \"moment\""},
      {"zero length",
       R"({"nodes":[{"x":0,"y":0},{"x":0,"y":0}],"elements":[)" + element(0, 1) + R"(],"supports":[]})",
       "solver_analyze_frame: element 0 has zero length"},
      {"unstable",
       R"({"nodes":[{"x":0,"y":0},{"x":100,"y":0}],"elements":[)" + element(0, 1) +
           R"(],"supports":[{"nodeIndex":0,"Ry":true}],"nodalLoads":[{"nodeIndex":1,"Fy":-1}]})",
       "solver_analyze_frame: the frame is unstable (its stiffness matrix is singular); check the supports and releases"},
  };
  for (const auto& c : cases) {
    auto r = test::call("solver_analyze_frame", c.json);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message, c.message) << c.name;
  }
  auto missing = test::call("solver_analyze_frame", R"({"nodes":[]})");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "missing field `elements`");
}

TEST(FrameAnalysis, RefusesWhatNoStructureAnswers) {
  const std::string pinned = R"({"momentI":true,"momentJ":true})";
  // Two pinned bars in a line between two pins: nothing resists the middle node across the line
  // (answered once as a sag of 1.1e14 in, the releases leaving round-off as its stiffness).
  auto chain = [&](const char* nodes) {
    return std::string(R"({"nodes":)") + nodes + R"(,"elements":[)" + element(0, 1, pinned.c_str()) + "," +
           element(1, 2, pinned.c_str()) +
           R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true},{"nodeIndex":2,"Rx":true,"Ry":true}],)"
           R"("nodalLoads":[{"nodeIndex":1,"Fx":100,"Fy":-1000}]})";
  };
  auto cantilever = [&](const std::string& extra) {
    return R"({"nodes":[{"x":0,"y":0},{"x":200,"y":0}],"elements":[)" + element(0, 1) +
           R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true}],)" + extra + "}";
  };
  const std::string unstable =
      "solver_analyze_frame: the frame is unstable (its stiffness matrix is singular); check the supports and releases";
  const std::string off = " must lie between 0 and the length of element 0 (200 in)";
  struct Case {
    const char* name;
    std::string json;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a level chain of pinned bars", chain(R"([{"x":0,"y":0},{"x":120,"y":0},{"x":240,"y":0}])"), unstable},
      {"a level chain of longer bars", chain(R"([{"x":0,"y":0},{"x":240,"y":0},{"x":480,"y":0}])"), unstable},
      {"the same chain sloping", chain(R"([{"x":0,"y":0},{"x":80,"y":60},{"x":160,"y":120}])"), unstable},
      {"a negative spring",
       cantilever(R"("springs":[{"nodeIndex":1,"kx":-500}],"nodalLoads":[{"nodeIndex":1,"Fx":10}])"),
       "solver_analyze_frame: springs[0].kx must not be negative"},
      {"a negative rotational spring", cantilever(R"("springs":[{"nodeIndex":1,"kmz":-1}])"),
       "solver_analyze_frame: springs[0].kmz must not be negative"},
      {"a point load beyond the tip", cantilever(R"("loads":[{"type":"point","elementIndex":0,"P":100,"xIn":300}])"),
       "solver_analyze_frame: loads[0].xIn" + off},
      {"a point load before the start", cantilever(R"("loads":[{"type":"point","elementIndex":0,"P":100,"xIn":-20}])"),
       "solver_analyze_frame: loads[0].xIn" + off},
      {"a moment beyond the tip", cantilever(R"("loads":[{"type":"moment","elementIndex":0,"M":100,"xIn":200.5}])"),
       "solver_analyze_frame: loads[0].xIn" + off},
      {"a distributed load running backwards",
       cantilever(R"("loads":[{"type":"distributed","elementIndex":0,"startIn":150,"endIn":50,"wStartLbIn":1,"wEndLbIn":1}])"),
       "solver_analyze_frame: loads[0].startIn must not exceed endIn"},
      {"a distributed load past the tip",
       cantilever(R"("loads":[{"type":"distributed","elementIndex":0,"startIn":100,"endIn":260,"wStartLbIn":1,"wEndLbIn":1}])"),
       "solver_analyze_frame: loads[0].endIn" + off},
      {"a distributed load before the start",
       cantilever(R"("loads":[{"type":"point","elementIndex":0,"P":1,"xIn":10},{"type":"distributed","elementIndex":0,"startIn":-5,"endIn":50,"wStartLbIn":1,"wEndLbIn":1}])"),
       "solver_analyze_frame: loads[1].startIn" + off},
  };
  for (const auto& c : cases) {
    auto r = test::call("solver_analyze_frame", c.json);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message, c.message) << c.name;
  }

  // Loads at the very ends are on the element; a spring of 0 is no spring.
  const Value ends = test::ok(
      "solver_analyze_frame",
      cantilever(R"("springs":[{"nodeIndex":1,"kx":0}],"loads":[{"type":"point","elementIndex":0,"P":100,"xIn":200},)"
                 R"({"type":"point","elementIndex":0,"P":50,"xIn":0},{"type":"moment","elementIndex":0,"M":1000,"xIn":200},)"
                 R"({"type":"distributed","elementIndex":0,"startIn":0,"endIn":200,"wStartLbIn":1,"wEndLbIn":1}])"));
  EXPECT_NEAR(num(item(ends, "reactions", 0), "Ry"), 100 + 50 + 200, 1e-6);
  // Fixed-end moment: P L + w L²/2 − M (the couple counter-clockwise at the tip).
  EXPECT_NEAR(num(item(ends, "reactions", 0), "Mz"), 100 * 200 + 200.0 * 200 / 2 - 1000, 1e-6);
}

TEST(FrameAnalysis, SimpleBeamUnderUniformLoad) {
  const double L = 240, w = 10;
  const Value r = test::ok("solver_analyze_frame",
                           R"({"nodes":[{"x":0,"y":0},{"x":240,"y":0}],"elements":[)" + element(0, 1) +
                               R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"label":"A"},{"nodeIndex":1,"Ry":true}],)"
                               R"("loads":[{"type":"distributed","elementIndex":0,"wStartLbIn":10,"wEndLbIn":10}],"opts":{"stations":5}})");
  EXPECT_NEAR(num(item(r, "reactions", 0), "Ry"), w * L / 2, 1e-6);
  EXPECT_NEAR(num(item(r, "reactions", 1), "Ry"), w * L / 2, 1e-6);
  EXPECT_EQ(test::str(item(r, "reactions", 0), "label"), "A");
  EXPECT_EQ(test::str(item(r, "reactions", 1), "label"), "null");
  EXPECT_EQ(test::keys_of(item(r, "reactions", 0)), "nodeIndex,label,Rx,Ry,Mz");
  const Value& el = item(r, "elements", 0);
  const auto& st = test::at(el, "stations").elements();
  ASSERT_EQ(st.size(), 5u);
  EXPECT_NEAR(num(st[2], "M"), w * L * L / 8, 1e-6);
  EXPECT_NEAR(num(st[0], "V"), w * L / 2, 1e-6);
  EXPECT_NEAR(num(st[4], "V"), -w * L / 2, 1e-6);
  EXPECT_NEAR(num(st[4], "M"), 0.0, 1e-6);
  EXPECT_NEAR(num(el, "maxAbsMoment"), w * L * L / 8, 1e-6);
  // End rotation wL^3 / 24EI.
  EXPECT_NEAR(num(item(r, "displacements", 0), "rzRad"), -w * L * L * L / (24 * E * I), 1e-12);
}

TEST(FrameAnalysis, FixedBeamAndCantilever) {
  const double L = 120;
  const Value fixed = test::ok(
      "solver_analyze_frame",
      R"({"nodes":[{"x":0,"y":0},{"x":120,"y":0}],"elements":[)" + element(0, 1) +
          R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true},{"nodeIndex":1,"Rx":true,"Ry":true,"Mz":true}],)"
          R"("loads":[{"type":"distributed","elementIndex":0,"wStartLbIn":5,"wEndLbIn":5}]})");
  EXPECT_NEAR(num(item(fixed, "reactions", 0), "Mz"), 5 * L * L / 12, 1e-6);
  EXPECT_NEAR(num(item(fixed, "reactions", 1), "Mz"), -5 * L * L / 12, 1e-6);
  EXPECT_NEAR(num(test::at(item(fixed, "elements", 0), "stations").elements()[5], "M"), 5 * L * L / 24, 1e-6);

  const Value cant = test::ok("solver_analyze_frame",
                              R"({"nodes":[{"x":0,"y":0},{"x":120,"y":0}],"elements":[)" + element(0, 1) +
                                  R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true}],)"
                                  R"("loads":[{"type":"point","elementIndex":0,"P":1000,"xIn":120}]})");
  EXPECT_NEAR(num(item(cant, "displacements", 1), "dyIn"), -1000 * L * L * L / (3 * E * I), 1e-9);
  EXPECT_NEAR(num(item(cant, "reactions", 0), "Mz"), 1000 * L, 1e-6);
  EXPECT_NEAR(num(item(cant, "reactions", 0), "Ry"), 1000, 1e-6);
}

TEST(FrameAnalysis, ProppedCantileverMidspanLoadAndMomentLoad) {
  const double L = 200, P = 800;
  const Value r = test::ok("solver_analyze_frame",
                           R"({"nodes":[{"x":0,"y":0},{"x":200,"y":0}],"elements":[)" + element(0, 1) +
                               R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true},{"nodeIndex":1,"Ry":true}],)"
                               R"("loads":[{"type":"point","elementIndex":0,"P":800,"xIn":100}]})");
  EXPECT_NEAR(num(item(r, "reactions", 1), "Ry"), 5 * P / 16, 1e-6);
  EXPECT_NEAR(num(item(r, "reactions", 0), "Mz"), 3 * P * L / 16, 1e-6);

  const Value m = test::ok("solver_analyze_frame",
                           R"({"nodes":[{"x":0,"y":0},{"x":200,"y":0}],"elements":[)" + element(0, 1) +
                               R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true},{"nodeIndex":1,"Ry":true}],)"
                               R"("loads":[{"type":"moment","elementIndex":0,"M":10000,"xIn":100}]})");
  // A counter-clockwise couple lifts the far support.
  EXPECT_NEAR(num(item(m, "reactions", 0), "Ry"), 10000 / L, 1e-6);
  EXPECT_NEAR(num(item(m, "reactions", 1), "Ry"), -10000 / L, 1e-6);
  const auto& st = test::at(item(m, "elements", 0), "stations").elements();
  EXPECT_NEAR(num(st[4], "M"), 50.0 * 80, 1e-6);  // left of the couple
  EXPECT_NEAR(num(st[6], "M"), 50.0 * 120 - 10000, 1e-6);
}

TEST(FrameAnalysis, PartialTrapezoidStaysInEquilibrium) {
  // 0 to 20 lb/in between 60 and 180 in. on a 240 in. simple span: total 1200 lb at x = 140.
  const Value r = test::ok("solver_analyze_frame",
                           R"({"nodes":[{"x":0,"y":0},{"x":240,"y":0}],"elements":[)" + element(0, 1) +
                               R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true},{"nodeIndex":1,"Ry":true}],)"
                               R"("loads":[{"type":"distributed","elementIndex":0,"startIn":60,"endIn":180,"wStartLbIn":0,"wEndLbIn":20}]})");
  EXPECT_NEAR(num(item(r, "reactions", 1), "Ry"), 1200.0 * 140 / 240, 1e-6);
  EXPECT_NEAR(num(item(r, "reactions", 0), "Ry"), 1200.0 * 100 / 240, 1e-6);
}

TEST(FrameAnalysis, PortalFrameSwayAndPinnedTruss) {
  // Fixed-base portal, beam and axial stiffness far above the columns' bending: each column end
  // carries H h / 4.
  const double H = 1000, h = 144;
  const char* column_a = R"({"nodeI":0,"nodeJ":1,"E":29e6,"A":1e7,"I":100})";
  const char* column_b = R"({"nodeI":3,"nodeJ":2,"E":29e6,"A":1e7,"I":100})";
  const Value r = test::ok(
      "solver_analyze_frame",
      R"({"nodes":[{"x":0,"y":0},{"x":0,"y":144},{"x":240,"y":144},{"x":240,"y":0}],"elements":[)" + std::string(column_a) +
          R"(,{"nodeI":1,"nodeJ":2,"E":29e6,"A":1e7,"I":1e12},)" + column_b +
          R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true},{"nodeIndex":3,"Rx":true,"Ry":true,"Mz":true}],)"
          R"("nodalLoads":[{"nodeIndex":1,"Fx":1000}]})");
  EXPECT_NEAR(num(item(r, "reactions", 0), "Rx"), -H / 2, 1e-3);
  EXPECT_NEAR(std::fabs(num(item(r, "reactions", 0), "Mz")), H * h / 4, 0.05);
  EXPECT_NEAR(num(item(r, "reactions", 0), "Mz"), num(item(r, "reactions", 1), "Mz"), 0.05);
  // Sway of a fixed-fixed column pair: H h^3 / (24 E I).
  EXPECT_NEAR(num(item(r, "displacements", 1), "dxIn"), H * h * h * h / (24 * E * I), 1e-7);

  // Two-bar truss (pinned members): apex load shared by geometry.
  const Value t = test::ok(
      "solver_analyze_frame",
      R"({"nodes":[{"x":0,"y":0},{"x":120,"y":90},{"x":240,"y":0}],"elements":[)" +
          element(0, 1, R"({"momentI":true,"momentJ":true})") + "," + element(1, 2, R"({"momentI":true,"momentJ":true})") +
          R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true},{"nodeIndex":2,"Rx":true,"Ry":true}],)"
          R"("nodalLoads":[{"nodeIndex":1,"Fy":-1500}]})");
  // Each bar: N = -P / (2 sin a), sin a = 0.6.
  EXPECT_NEAR(num(test::at(item(t, "elements", 0), "stations").elements()[0], "N"), -1500 / 1.2, 1e-6);
  EXPECT_NEAR(num(item(t, "reactions", 0), "Ry"), 750, 1e-6);
  EXPECT_NEAR(num(test::at(item(t, "elements", 0), "endForces"), "Mi"), 0.0, 1e-9);
}

TEST(FrameAnalysis, SpringSupportCarriesItsShare) {
  // Cantilever tip on a vertical spring k: tip load P splits by stiffness 3EI/L^3 : k.
  const double L = 120, k = 3 * E * I / (L * L * L);
  const Value r = test::ok("solver_analyze_frame",
                           R"({"nodes":[{"x":0,"y":0},{"x":120,"y":0}],"elements":[)" + element(0, 1) +
                               R"(],"supports":[{"nodeIndex":0,"Rx":true,"Ry":true,"Mz":true}],"springs":[{"nodeIndex":1,"ky":)" +
                               std::to_string(k) + R"(}],"nodalLoads":[{"nodeIndex":1,"Fy":-1000}]})");
  EXPECT_NEAR(num(item(r, "springReactions", 0), "Fy"), 500, 1e-3);
  EXPECT_NEAR(num(item(r, "reactions", 0), "Ry"), 500, 1e-3);
}

}  // namespace
}  // namespace pv::calc
