// The portal frame: what its answers must satisfy whatever the numbers (τb settled with its own
// Pr, the editions agreeing, equilibrium of the sway case), and non-finite inputs, which JSON
// text cannot carry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lateral/frame/portal.hpp"
#include "steel/common.hpp"
#include "support.hpp"

namespace pv::calc::lateral::frame {
namespace {

PortalFrameInput frame(PortalBase base, double gravity_left, double gravity_right, double leaning, double lateral) {
  PortalFrameInput in;
  in.heightFt = 15;
  in.spanFt = 30;
  in.base = base;
  in.column.A = 14.6;
  in.column.Ix = 391;
  in.beam.A = 10.3;
  in.beam.Ix = 510;
  in.fyKsi = 50;
  in.lateralKip = lateral;
  in.gravityLeftKip = gravity_left;
  in.gravityRightKip = gravity_right;
  in.leaningGravityKip = leaning;
  in.methodology = "LRFD";
  return in;
}

PortalModel direct(const steel::Aisc360Edition& ed) {
  return PortalModel{ed.ref("§C2"), true, steel::stability::tau_b_reference(ed)};
}
const PortalModel kPlain{"AISC 360 Appendix 8", false, steel::stability::TauReference::yield_load};

TEST(PortalFrame, TauBIsSettledWithTheAxialForceItProduces) {
  struct Case {
    const char* name;
    PortalFrameInput in;
  };
  const std::vector<Case> cases = {
      {"both columns below 0.5 Py", frame(PortalBase::Fixed, 60, 60, 120, 10)},
      {"right column above 0.5 Py", frame(PortalBase::Fixed, 350, 420, 0, 30)},
      {"both columns above 0.5 Py", frame(PortalBase::Fixed, 420, 440, 0, 5)},
      {"ASD: α 1.6 moves the column past 0.5 Py", [] {
         PortalFrameInput in = frame(PortalBase::Fixed, 240, 240, 0, 10);
         in.methodology = "ASD";
         return in;
       }()},
  };
  for (const Case& c : cases) {
    const PortalFrameResult r = analyze_portal(c.in, direct(steel::aisc360_16));
    ASSERT_TRUE(r.available) << c.name << ": " << r.note;
    const double alpha = c.in.methodology == "LRFD" ? 1.0 : 1.6;
    EXPECT_DOUBLE_EQ(r.notionalKip,
                     0.002 * alpha * (c.in.gravityLeftKip + c.in.gravityRightKip + c.in.leaningGravityKip))
        << c.name;
    for (const PortalColumnResult& col : r.columns) {
      const double x = alpha * col.prKip / (c.in.fyKsi * c.in.column.A);
      const double expected = x <= 0.5 ? 1.0 : 4.0 * x * (1.0 - x);
      EXPECT_NEAR(col.tauB, expected, 1e-12) << c.name << " " << col.name;
    }
    // The sway case of a symmetric frame in equilibrium: the shears carry the lateral and notional
    // loads (unequal columns also carry the released sway restraint of the braced case).
    if (c.in.gravityLeftKip == c.in.gravityRightKip) {
      EXPECT_NEAR(r.columns[0].shearKip + r.columns[1].shearKip, c.in.lateralKip + r.notionalKip, 1e-9) << c.name;
    }
  }
}

TEST(PortalFrame, EditionsAgreeForAFullYieldSectionAndDifferOnlyInTheReference) {
  const PortalFrameInput in = frame(PortalBase::Fixed, 350, 420, 0, 30);
  const PortalFrameResult a = analyze_portal(in, direct(steel::aisc360_10));
  const PortalFrameResult b = analyze_portal(in, direct(steel::aisc360_16));
  const PortalFrameResult c = analyze_portal(in, direct(steel::aisc360_22));
  ASSERT_TRUE(a.available && b.available && c.available);
  EXPECT_EQ(a.codeRef, "AISC 360-10 §C2");
  EXPECT_EQ(b.codeRef, "AISC 360-16 §C2");
  EXPECT_EQ(c.codeRef, "AISC 360-22 §C2");
  for (const PortalFrameResult* r : {&b, &c}) {
    EXPECT_EQ(r->B2, a.B2);
    EXPECT_EQ(r->driftIn, a.driftIn);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(r->columns[i].tauB, a.columns[i].tauB);
      EXPECT_EQ(r->columns[i].mrKipFt, a.columns[i].mrKipFt);
    }
  }
  // The plain analysis of the same frame is stiffer and carries no notional load.
  const PortalFrameResult p = analyze_portal(in, kPlain);
  ASSERT_TRUE(p.available);
  EXPECT_EQ(p.notionalKip, 0.0);
  EXPECT_LT(p.driftIn, a.driftIn);
  EXPECT_LT(p.B2, a.B2);
  EXPECT_EQ(p.columns[1].tauB, 1.0);
}

// The record of `frame`, as the export takes it, with one number replaced: a value tree can carry
// numbers JSON text cannot.
Value argument(const char* key, double x) {
  auto section = [](double area, double inertia) {
    Value s = Value::object();
    s.str("shape", "I").num("A", area).num("Ix", inertia);
    return s;
  };
  const std::string k = key;
  Value column = section(k == "column.A" ? x : 14.6, k == "column.Ix" ? x : 391);
  Value beam = section(k == "beam.A" ? x : 10.3, k == "beam.Ix" ? x : 510);
  Value v = Value::object();
  auto number = [&](const char* name, double given) { v.num(name, k == name ? x : given); };
  number("heightFt", 15);
  number("spanFt", 30);
  v.str("base", "Pinned").set("column", std::move(column)).set("beam", std::move(beam));
  if (k == "eKsi") v.num("eKsi", x);
  number("fyKsi", 50);
  number("lateralKip", 10);
  number("gravityLeftKip", 60);
  number("gravityRightKip", 60);
  number("leaningGravityKip", 120);
  v.str("methodology", "LRFD");
  return v;
}

TEST(PortalFrame, NonFiniteInputsAnswerNoNumbers) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const char* keys[] = {"heightFt",   "spanFt",     "column.A",       "column.Ix",       "beam.A",           "beam.Ix",
                        "fyKsi",      "lateralKip", "gravityLeftKip", "gravityRightKip", "leaningGravityKip", "eKsi"};
  for (const char* op : {"lateral_portal_frame", "lateral_portal_frame_direct_aisc360_16"}) {
    ASSERT_TRUE(test::at(test::ok(op, test::to_json(argument("", 0))), "available").as_bool()) << op;
    for (const char* key : keys) {
      for (double x : {kNan, kInf, -kInf}) {
        auto r = test::call_value(op, argument(key, x));
        ASSERT_TRUE(r.ok()) << op << " " << key;
        const Value& v = r.value();
        EXPECT_FALSE(test::at(v, "available").as_bool()) << op << " " << key << " = " << x;
        EXPECT_TRUE(test::at(v, "columns").elements().empty()) << op << " " << key;
        EXPECT_EQ(test::num(v, "driftIn"), 0.0) << op << " " << key;
        EXPECT_EQ(test::num(v, "B2"), 1.0) << op << " " << key;
        EXPECT_EQ(test::str(v, "note"), "The check is not made: `" + std::string(key) + "` must be a finite number.")
            << op << " " << key;
      }
    }
  }
}

// A negative load or stiffness is refused by its row, whatever the analysis makes of it.
TEST(PortalFrame, ANegativeNumberIsRefusedByItsRow) {
  const struct {
    const char* key;
    const char* note;
  } cases[] = {
      {"heightFt", "`heightFt` must be a finite number greater than 0."},
      {"column.Ix", "`column.Ix` must be a finite number greater than 0."},
      {"lateralKip", "`lateralKip` must be a finite number of 0 or more."},
      {"leaningGravityKip", "`leaningGravityKip` must be a finite number of 0 or more."},
  };
  for (const auto& c : cases) {
    auto r = test::call_value("lateral_portal_frame", argument(c.key, -1000));
    ASSERT_TRUE(r.ok()) << c.key;
    EXPECT_FALSE(test::at(r.value(), "available").as_bool()) << c.key;
    EXPECT_EQ(test::str(r.value(), "note"), std::string(kNotMade) + c.note) << c.key;
  }
}

}  // namespace
}  // namespace pv::calc::lateral::frame
