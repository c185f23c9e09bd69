// Steel checks: what the case files cannot carry (non-finite numbers, the answer's key order)
// and the stability helpers that other checks build on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "steel/base_plate/biaxial.hpp"
#include "steel/stability/stability.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {


Value w18x50(double zx = 101) {
  Value s = Value::object();
  s.set("shape", Value::string("I"));
  for (auto [k, v] : std::vector<std::pair<const char*, double>>{
           {"A", 14.7}, {"d", 18.0}, {"bf", 7.5}, {"tf", 0.57}, {"tw", 0.355}, {"Zx", zx}, {"Sx", 88.9},
           {"ry", 1.65}, {"rx", 7.38}, {"rts", 1.98}, {"ho", 17.4}, {"J", 1.24}, {"Iy", 40.1}, {"Cw", 3040},
           {"Zy", 13.3}, {"Sy", 8.57}})
    s.set(k, Value::number(v));
  return s;
}

Value record(std::vector<std::pair<const char*, Value>> members) {
  Value v = Value::object();
  for (auto& [k, x] : members) v.set(k, std::move(x));
  return v;
}

TEST(SteelSoundInput, NonFiniteNumbersAreNeverAPass) {
  struct Case {
    const char* name;
    const char* export_name;
    Value argument;
    std::string note;
  };
  const Value bad_section = w18x50(kInf);  // a member set twice would be a duplicate field
  const std::vector<Case> cases = {
      {"NaN moment", "aisc360_16_check_bending",
       record({{"muKipFt", Value::number(kNaN)}, {"section", w18x50()}, {"fyKsi", Value::number(50)},
               {"unbracedLengthFt", Value::number(0)}}),
       "The check is not made: `muKipFt` must be a finite number."},
      {"infinite section property", "aisc360_10_check_bending_y",
       record({{"muKipFt", Value::number(10)}, {"section", bad_section}, {"fyKsi", Value::number(50)}}),
       "The check is not made: `section.Zx` must be a finite number."},
      {"infinite length", "aisc360_22_check_compression",
       record({{"puKip", Value::number(100)}, {"section", w18x50()}, {"fyKsi", Value::number(50)},
               {"lcyFt", Value::number(kInf)}}),
       "The check is not made: `lcyFt` must be a finite number."},
      {"infinite web thickness", "aisc360_10_check_shear",
       record({{"vuKip", Value::number(10)},
               {"section", record({{"shape", Value::string("I")}, {"d", Value::number(18.0)}, {"bf", Value::number(7.5)},
                                   {"tf", Value::number(0.57)}, {"tw", Value::number(kInf)}})},
               {"fyKsi", Value::number(50)}}),
       "The check is not made: `section.tw` must be a finite number."},
      {"NaN axial load on a base plate", "aisc360_16_check_base_plate_biaxial",
       record({{"puKip", Value::number(kNaN)}, {"column", record({{"shape", Value::string("I")}})},
               {"fcKsi", Value::number(4)}, {"bIn", Value::number(16)}, {"nIn", Value::number(20)}}),
       "The check is not made: `puKip` must be a finite number."},
      {"NaN shear", "aisc360_16_check_shear",
       record({{"vuKip", Value::number(kNaN)}, {"section", w18x50()}, {"fyKsi", Value::number(50)}}),
       "The check is not made: `vuKip` must be a finite number."},
      {"NaN capacity in the interaction", "aisc360_16_check_interaction",
       record({{"prKip", Value::number(10)}, {"pcKip", Value::number(kNaN)}, {"mrxKipFt", Value::number(50)},
               {"mcxKipFt", Value::number(100)}}),
       "The check is not made: `pcKip` must be a finite number."},
      {"NaN station", "aisc360_16_compute_cb_from_diagram",
       [] {
         Value xs = Value::array(), ms = Value::array();
         xs.push(Value::number(0)), xs.push(Value::number(kNaN));
         ms.push(Value::number(1)), ms.push(Value::number(2));
         return record({{"xFt", xs}, {"mKipFt", ms}});
       }(),
       "The check is not made: `xFt[1]` must be a finite number."},
      {"NaN weld angle", "aisc360_16_check_fillet_weld_line",
       record({{"ruKipPerIn", Value::number(1)}, {"weldSizeIn", Value::number(0.25)}, {"fexxKsi", Value::number(70)},
               {"angleDeg", Value::number(kNaN)}}),
       "The check is not made: `angleDeg` must be a finite number."},
      {"NaN concrete strength", "aisc360_16_check_base_plate_concrete_bearing",
       record({{"puKip", Value::number(100)}, {"fcKsi", Value::number(kNaN)}, {"bIn", Value::number(14)},
               {"nIn", Value::number(14)}}),
       // A strength that is not a number is no strength: the check names it among the missing.
       "The check is not made: `fcKsi` must be a finite number."},
      {"NaN minor-axis moment on a base plate", "aisc360_22_check_base_plate_biaxial",
       record({{"puKip", Value::number(100)}, {"muyKipFt", Value::number(kNaN)}, {"column", record({{"shape", Value::string("I")}})},
               {"fcKsi", Value::number(4)}, {"bIn", Value::number(14)}, {"nIn", Value::number(14)}}),
       "The check is not made: `muyKipFt` must be a finite number."},
  };
  for (const Case& c : cases) {
    const auto r = test::call_value(c.export_name, c.argument);
    ASSERT_TRUE(r.ok()) << c.name;
    const Value& v = r.value();
    if (!test::at(v, "status").is_undefined()) {  // CbResult has none
      EXPECT_EQ(test::str(v, "status"), "N/A") << c.name;
    }
    EXPECT_EQ(test::str(v, "note"), c.note) << c.name;
    EXPECT_FALSE(test::at(v, "available").as_bool()) << c.name;
    const Value& demand = test::at(v, "demand");
    if (!demand.is_undefined()) {
      EXPECT_TRUE(std::isfinite(demand.as_number())) << c.name;
    }
  }
}

// The no-tension plate solution, re-integrated on a fine grid: the clipped pressure plane carries
// the load at the resultant's offsets, wherever the resultant lies in the plate (full contact,
// one-way, corner, close to an edge or a corner).
TEST(SteelBasePlateBiaxial, ContactZoneBalancesTheLoad) {
  const double N = 20, B = 16, P = 150;
  const std::vector<std::pair<double, double>> fractions = {
      {0.0, 0.0}, {0.2, 0.1}, {0.6, 0.0}, {0.0, 0.9}, {0.5, 0.5}, {0.7, -0.6}, {-0.9, 0.3}, {0.9, 0.2}};
  for (const auto& [fn, fb] : fractions) {
    const double eN = fn * N / 2, eB = fb * B / 2;
    const steel::BiaxialBearing s = steel::biaxial_bearing(N, B, P, eN, eB);
    ASSERT_TRUE(s.solved) << fn << "," << fb;
    constexpr int n = 400;
    double force = 0, mN = 0, mB = 0, area = 0;
    const double dx = N / n, dy = B / n;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const double x = -N / 2 + (i + 0.5) * dx, y = -B / 2 + (j + 0.5) * dy;
        const double q = std::max(0.0, s.a + s.b * x + s.c * y);
        force += q * dx * dy;
        mN += q * x * dx * dy;
        mB += q * y * dx * dy;
        if (q > 0) area += dx * dy;
      }
    }
    EXPECT_NEAR(force / P, 1.0, 2e-3) << fn << "," << fb;
    EXPECT_NEAR(mN / P, eN, 2e-3 * N) << fn << "," << fb;
    EXPECT_NEAR(mB / P, eB, 2e-3 * B) << fn << "," << fb;
    EXPECT_NEAR(area, s.contact_area, 5e-3 * N * B) << fn << "," << fb;
    EXPECT_GE(s.q_max, P / (N * B)) << fn << "," << fb;
    EXPECT_EQ(s.full_contact, std::fabs(eN) / N + std::fabs(eB) / B <= 1.0 / 6.0) << fn << "," << fb;
  }
  // Close to an edge and to a corner, where the grid is too coarse: the closed forms of a
  // one-way triangle, 2P / (3N (B/2 - e)), and of a corner pyramid, 3P / (8 dN dB).
  const steel::BiaxialBearing edge = steel::biaxial_bearing(N, B, P, 0.0, 0.999 * B / 2);
  ASSERT_TRUE(edge.solved);
  EXPECT_NEAR(edge.q_max / (2 * P / (3 * N * 0.001 * B / 2)), 1.0, 1e-7);
  const steel::BiaxialBearing corner = steel::biaxial_bearing(N, B, P, -0.999 * N / 2, 0.999 * B / 2);
  ASSERT_TRUE(corner.solved);
  EXPECT_NEAR(corner.q_max / (3 * P / (8 * 0.001 * N / 2 * 0.001 * B / 2)), 1.0, 1e-7);
  EXPECT_NEAR(corner.contact_area / (8 * 0.001 * N / 2 * 0.001 * B / 2), 1.0, 1e-7);
}

// Moments of either sign give the same peak pressure, and the three editions the same numbers.
TEST(SteelBasePlateBiaxial, SignsAndEditionsAgree) {
  const char* column = R"("column":{"shape":"I","d":12.7,"bf":12.2,"tf":0.9,"tw":0.55})";
  for (const char* ed : {"10", "16", "22"}) {
    for (const char* moments : {R"("muxKipFt":80,"muyKipFt":40)", R"("muxKipFt":-80,"muyKipFt":40)", R"("muxKipFt":80,"muyKipFt":-40)",
                                R"("muxKipFt":-80,"muyKipFt":-40)"}) {
      const std::string json = std::string(R"({"puKip":240,)") + moments + "," + column +
                               R"(,"bIn":16,"nIn":20,"fcKsi":4,"a2In2":1280,"methodology":"LRFD"})";
      const Value a = test::ok(std::string("aisc360_") + ed + "_check_base_plate_biaxial", json);
      EXPECT_EQ(test::str(a, "codeRef"), std::string("AISC 360-") + ed + " §J8");
      EXPECT_NEAR(test::num(a, "capacity"), 4.42, 1e-12) << json;
      EXPECT_NEAR(test::num(a, "demand"), 2.4247449, 2.5e-5) << json;
      EXPECT_EQ(test::str(a, "status"), "OK") << json;
      EXPECT_NEAR(test::num(a, "intermediates.contactArea"), 257.8903, 3e-3) << json;
    }
  }
}

TEST(SteelResultShape, EveryKeyInOrder) {
  const char* keys = "channel,available,demand,capacity,unit,unity,combo,status,codeRef,note,intermediates";
  const Value made = test::ok("aisc360_16_check_bending",
                              R"({"muKipFt":100,"fyKsi":50,"unbracedLengthFt":0,"section":{"shape":"I","d":18,"bf":7.5,"tf":0.57,"tw":0.355,"Zx":101,"Sx":88.9}})");
  EXPECT_EQ(test::keys_of(made), keys);
  EXPECT_EQ(test::keys_of(test::at(made, "intermediates")),
            "phi,omega,Mp,Mn,Lp,Lr,Lb,Cb,rts,c,lambda_f,lambda_pf,lambda_rf,lambda_w,lambda_pw,lambda_rw,limitState,"
            "My,Mcr,Fcr,Rpc,Rpg,kc,rt,Se");
  const Value not_made = test::ok("aisc360_10_check_compression", R"({"section":{"shape":"Angle"}})");
  EXPECT_EQ(test::keys_of(not_made), keys);
  EXPECT_EQ(test::keys_of(test::ok("aisc360_22_compute_cb_from_diagram", R"({"xFt":[0,1],"mKipFt":[1,1]})")),
            "available,cb,mMaxKipFt,mAKipFt,mBKipFt,mCKipFt,codeRef,note");
  EXPECT_EQ(test::keys_of(test::ok("aisc360_22_compute_cm_from_diagram", R"({"xFt":[0,1],"mKipFt":[1,1]})")),
            "available,cm,m1KipFt,m2KipFt,ratio,curvature,transverse,codeRef,note");
}

TEST(SteelStability, NotionalLoadTauAndAmplifiers) {
  using namespace steel::stability;
  EXPECT_DOUBLE_EQ(notional_load(1000, true), 2.0);    // 0.002 × 1.0 × Yi
  EXPECT_DOUBLE_EQ(notional_load(1000, false), 3.2);   // α 1.6 under ASD
  EXPECT_EQ(tau_b_reference(steel::aisc360_10), TauReference::yield_load);
  EXPECT_EQ(tau_b_reference(steel::aisc360_16), TauReference::cross_section_strength);
  EXPECT_EQ(tau_b_reference(steel::aisc360_22), TauReference::cross_section_strength);
  struct TauCase {
    double Pr, P;
    bool lrfd;
    double tau;
  };
  for (const TauCase& c : std::vector<TauCase>{{400, 1000, true, 1.0},       // αPr/P 0.4
                                               {500, 1000, true, 1.0},       // the boundary
                                               {700, 1000, true, 4 * 0.7 * 0.3},
                                               {500, 1000, false, 4 * 0.8 * 0.2},  // α 1.6
                                               {1200, 1000, true, 0.0}}) {
    EXPECT_NEAR(tau_b(c.Pr, c.P, c.lrfd), c.tau, 1e-12) << c.Pr << " " << c.lrfd;
  }
  // B1 = Cm/(1 − αPr/Pe1) ≥ 1.
  EXPECT_DOUBLE_EQ(b1(0.6, 200, 1000, true), 1.0);  // 0.6/0.8 is below 1
  EXPECT_DOUBLE_EQ(b1(0.9, 400, 1000, true), 1.5);
  EXPECT_DOUBLE_EQ(b1(1.0, 200, 1000, false), 1.0 / (1.0 - 0.32));
  EXPECT_EQ(b1(1.0, 1000, 1000, true), kInf);
  // Pe story with RM = 1 − 0.15 Pmf/Pstory, B2 = 1/(1 − αPstory/Pe story).
  EXPECT_DOUBLE_EQ(pe_story(500, 1000, 50, 144, 0.5), (1 - 0.075) * 50 * 144 / 0.5);
  EXPECT_DOUBLE_EQ(b2(1000, 10000, true), 1.0 / 0.9);
  EXPECT_EQ(b2(1000, 1000, true), kInf);
  EXPECT_DOUBLE_EQ(pe1(29000.0 * 100.0, 120.0), steel::kPi * steel::kPi * 29000.0 * 100.0 / (120.0 * 120.0));
}

}  // namespace
}  // namespace pv::calc
