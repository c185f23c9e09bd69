// Footing checks under the building code: bearing, eccentric modes, sliding, overturning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::num;
using test::ok;
using test::str;


std::string ecc(double p, double ex, double ey, double b, double l, double q) {
  return R"({"comboName":"D+L","p":)" + std::to_string(p) + R"(,"ex":)" + std::to_string(ex) + R"(,"ey":)" +
         std::to_string(ey) + R"(,"b":)" + std::to_string(b) + R"(,"l":)" + std::to_string(l) + R"(,"qAllow":)" +
         std::to_string(q) + "}";
}

TEST(FoundationBearing, EccentricModes) {
  struct Case {
    const char* name;
    std::string json;
    const char* mode;
    double q_max;
    double unity;
    const char* status;
    const char* code_ref;
  };
  const std::vector<Case> cases{
      {"trapezoidal", ecc(10000, 0.5, 0, 5, 5, 3000), "trapezoidal", 640, 640.0 / 3000, "OK", "IBC 2018 §1806.1"},
      {"triangular", ecc(10000, 1.0, 0, 5, 5, 3000), "triangular (kern violation)", 20000.0 / 22.5, 20000.0 / 22.5 / 3000,
       "OK", "IBC 2018 §1806.1 (Bowles partial bearing)"},
      {"triangular along L", ecc(10000, 0, -1.0, 5, 5, 300), "triangular (kern violation)", 20000.0 / 22.5,
       20000.0 / 22.5 / 300, "FAIL", "IBC 2018 §1806.1 (Bowles partial bearing)"},
      {"biaxial corner", ecc(10000, 0.6, 0.6, 5, 5, 3000), "corner-triangle (biaxial kern violation)",
       30000.0 / (8 * 1.9 * 1.9), 30000.0 / (8 * 1.9 * 1.9) / 3000, "OK", "IBC 2018 §1806.1 (Bowles partial bearing)"},
      {"biaxial inside kern sum", ecc(10000, 0.3, 0.3, 5, 5, 3000), "trapezoidal", 400 * 1.72, 400 * 1.72 / 3000, "OK",
       "IBC 2018 §1806.1"},
      {"on the kern edge", ecc(9000, 1, 0, 6, 5, 600), "trapezoidal", 600, 1.0, "WARN", "IBC 2018 §1806.1"},
      {"uniform", ecc(10000, 0, 0, 5, 5, 400), "uniform", 400, 1.0, "WARN", "IBC 2018 §1806.1"},
      {"unstable", ecc(10000, 2.5, 0, 5, 5, 3000), "unstable", 300000, 100, "FAIL", "IBC 2018 §1806.1"},
      {"unstable along L", ecc(10000, 0, 2.6, 5, 5, 3000), "unstable", 300000, 100, "FAIL", "IBC 2018 §1806.1"},
      {"no compression", ecc(0, 1, 0, 5, 5, 3000), "no-compression", 0, 0, "OK", "IBC 2018 §1806.1"},
      {"uplift", ecc(-500, 0, 0, 5, 5, 3000), "no-compression", 0, 0, "OK", "IBC 2018 §1806.1"},
      {"no area", ecc(10000, 0, 0, 0, 5, 3000), "", 0, 0, "N/A", "IBC 2018 §1806.1"},
  };
  for (const auto& c : cases) {
    const Value r = ok("ibc2018_check_eccentric_soil_bearing", c.json);
    EXPECT_EQ(str(r, "intermediates.mode"), c.mode) << c.name;
    EXPECT_NEAR(num(r, "demand"), c.q_max, 1e-9) << c.name;
    EXPECT_NEAR(num(r, "intermediates.qMax"), c.q_max, 1e-9) << c.name;
    EXPECT_NEAR(num(r, "unity"), c.unity, 1e-9) << c.name;
    EXPECT_EQ(str(r, "status"), c.status) << c.name;
    EXPECT_EQ(str(r, "codeRef"), c.code_ref) << c.name;
    EXPECT_EQ(str(r, "channel"), "soilBearingEccentric") << c.name;
    EXPECT_EQ(str(r, "combo"), "D+L") << c.name;
  }
}

TEST(FoundationBearing, EccentricIntermediatesPerMode) {
  const Value trap = ok("ibc2018_check_eccentric_soil_bearing", ecc(10000, 0.5, 0, 5, 5, 3000));
  EXPECT_EQ(test::keys_of(trap), "channel,demand,capacity,unit,unity,combo,status,codeRef,note,intermediates");
  EXPECT_EQ(test::keys_of(test::at(trap, "intermediates")),
            "P,ex,ey,B,L,area,qAvg,qMax,mode,unstable,factor,uX,uY,inKernX,inKernY");
  EXPECT_EQ(num(trap, "intermediates.qAvg"), 400);
  EXPECT_NEAR(num(trap, "intermediates.factor"), 1.6, 1e-12);
  EXPECT_EQ(num(trap, "intermediates.uX"), 0);
  EXPECT_TRUE(test::at(trap, "intermediates.inKernX").as_bool());
  EXPECT_TRUE(test::at(trap, "intermediates.inKernY").as_bool());
  EXPECT_NEAR(num(trap, "unity"), 0.21333, 5e-6);

  const Value tri = ok("ibc2018_check_eccentric_soil_bearing", ecc(10000, 1.0, 0, 5, 5, 3000));
  EXPECT_NEAR(num(tri, "intermediates.uX"), 888.9, 0.05);
  EXPECT_NEAR(num(tri, "intermediates.uY"), 20000.0 / 37.5, 1e-9);
  EXPECT_FALSE(test::at(tri, "intermediates.inKernX").as_bool());
  EXPECT_TRUE(test::at(tri, "intermediates.inKernY").as_bool());
  EXPECT_EQ(num(tri, "intermediates.factor"), 0);

  const Value unstable = ok("ibc2021_check_eccentric_soil_bearing", ecc(10000, 2.5, 0, 5, 5, 3000));
  EXPECT_TRUE(test::at(unstable, "intermediates.unstable").as_bool());
  EXPECT_EQ(num(unstable, "intermediates.qAvg"), 400);
  EXPECT_EQ(str(unstable, "note"),
            "Overturning-unstable: eccentricity outside footprint (|e| ≥ B/2 or L/2). Increase footing dimensions.");
  EXPECT_EQ(str(unstable, "codeRef"), "IBC 2021 §1806.1");

  const Value uniform = ok("ibc2024_check_eccentric_soil_bearing", ecc(10000, 0, 0, 5, 5, 3000));
  EXPECT_FALSE(test::at(uniform, "intermediates.inKernX").as_bool());
  EXPECT_EQ(str(uniform, "codeRef"), "IBC 2024 §1806.1");
  EXPECT_EQ(str(uniform, "note"), "");
}

TEST(FoundationBearing, EccentricWithoutAllowablePressureAnswersNull) {
  for (const char* q : {"0", "-100", "null"}) {
    const std::string json = std::string(R"({"p":10000,"b":5,"l":5,"ex":0.5,"qAllow":)") + q + "}";
    auto r = test::call("ibc2018_check_eccentric_soil_bearing", json);
    if (std::string(q) == "null") {
      ASSERT_FALSE(r.ok());  // a plain number key refuses null
      continue;
    }
    ASSERT_TRUE(r.ok()) << q;
    EXPECT_EQ(r->kind(), Kind::Null) << q;
  }
  Value arg = Value::object();
  arg.num("p", 1).num("b", 1).num("l", 1).num("qAllow", kInf);
  auto inf = test::call_value("ibc2018_check_eccentric_soil_bearing", arg);
  ASSERT_TRUE(inf.ok());
  EXPECT_EQ(inf->kind(), Kind::Null);
}

TEST(FoundationBearing, Concentric) {
  struct Case {
    const char* name;
    const char* json;
    double q;
    double unity;
    const char* status;
  };
  const std::vector<Case> cases{
      {"within", R"({"p":50000,"b":6,"l":6,"qAllow":2000})", 50000.0 / 36, 50000.0 / 36 / 2000, "OK"},
      {"warn", R"({"p":68400,"b":6,"l":6,"qAllow":2000})", 1900, 0.95, "WARN"},
      {"exactly 0.9", R"({"p":64800,"b":6,"l":6,"qAllow":2000})", 1800, 0.9, "OK"},
      {"over", R"({"p":80000,"b":6,"l":6,"qAllow":2000})", 80000.0 / 36, 80000.0 / 36 / 2000, "FAIL"},
      {"no allowable with load", R"({"p":1000,"b":2,"l":2,"qAllow":0})", 250, kInf, "FAIL"},
      {"no allowable no load", R"({"p":0,"b":2,"l":2,"qAllow":0})", 0, 0, "OK"},
      {"no area", R"({"p":1000,"b":0,"l":2,"qAllow":1500})", 0, 0, "N/A"},
  };
  for (const auto& c : cases) {
    const Value r = ok("ibc2018_check_concentric_soil_bearing", c.json);
    EXPECT_NEAR(num(r, "demand"), c.q, 1e-9) << c.name;
    if (std::isinf(c.unity)) {
      EXPECT_EQ(num(r, "unity"), kInf) << c.name;
    } else {
      EXPECT_NEAR(num(r, "unity"), c.unity, 1e-12) << c.name;
    }
    EXPECT_EQ(str(r, "status"), c.status) << c.name;
    EXPECT_EQ(str(r, "codeRef"), "IBC 2018 §1806.1") << c.name;
    EXPECT_EQ(str(r, "unit"), "psf") << c.name;
    EXPECT_EQ(str(r, "intermediates.mode"), "uniform") << c.name;
  }
  const Value r = ok("ibc2024_check_concentric_soil_bearing", R"({"p":1,"b":1,"l":1,"qAllow":2})");
  EXPECT_EQ(test::keys_of(test::at(r, "intermediates")), "P,B,L,area,q,qAllow,mode");
  EXPECT_EQ(str(r, "codeRef"), "IBC 2024 §1806.1");
}

TEST(FoundationStability, Sliding) {
  struct Case {
    const char* name;
    const char* exp;
    const char* json;
    double unity;
    const char* status;
    const char* code_ref;
  };
  const std::vector<Case> cases{
      {"typical", "ibc2021_check_sliding", R"({"p":10000,"v":2000,"mu":0.35,"sf":1.5})", 3000.0 / 3500, "OK",
       "IBC 2021 §1605.1.1 (μ=0.35, SF=1.5)"},
      {"whole numbers print bare", "ibc2018_check_sliding", R"({"p":1000,"v":-600,"mu":0.5,"sf":2.0})", 1200.0 / 500,
       "FAIL", "IBC 2018 §1605.1.1 (μ=0.5, SF=2)"},
      {"uplift gives nothing to resist", "ibc2024_check_sliding", R"({"p":-1000,"v":10,"mu":0.4,"sf":1.5})", kInf,
       "FAIL", "IBC 2024 §1605.1.1 (μ=0.4, SF=1.5)"},
      {"no shear no resistance", "ibc2018_check_sliding", R"({"p":0,"v":0,"mu":0.4,"sf":1.5})", 0, "OK",
       "IBC 2018 §1605.1.1 (μ=0.4, SF=1.5)"},
      {"long decimals", "ibc2018_check_sliding", R"({"p":1000,"v":100,"mu":0.1234567,"sf":1.25})", 125 / 123.4567,
       "FAIL", "IBC 2018 §1605.1.1 (μ=0.1234567, SF=1.25)"},
      {"tiny and huge numbers without exponent", "ibc2018_check_sliding", R"({"p":1000,"v":0,"mu":1e-7,"sf":1e21})", 0,
       "OK", "IBC 2018 §1605.1.1 (μ=0.0000001, SF=1000000000000000000000)"},
      {"no safety factor", "ibc2018_check_sliding", R"({"p":1000,"v":100,"mu":0.5})", 0, "N/A",
       "IBC 2018 §1605.1.1 (μ=0.5, SF=0)"},
      {"negative safety factor", "ibc2018_check_sliding", R"({"p":1000,"v":100,"mu":0.5,"sf":-1.5})", 0, "N/A",
       "IBC 2018 §1605.1.1 (μ=0.5, SF=-1.5)"},
  };
  for (const auto& c : cases) {
    const Value r = ok(c.exp, c.json);
    if (std::isinf(c.unity)) {
      EXPECT_EQ(num(r, "unity"), kInf) << c.name;
    } else {
      EXPECT_NEAR(num(r, "unity"), c.unity, 1e-12) << c.name;
    }
    EXPECT_EQ(str(r, "status"), c.status) << c.name;
    EXPECT_EQ(str(r, "codeRef"), c.code_ref) << c.name;
    if (std::string(c.status) == "N/A") {
      EXPECT_EQ(str(r, "note"), "The check is not made: the required safety factor SF must be greater than 0.")
          << c.name;
    }
  }
  const Value r = ok("ibc2021_check_sliding", R"({"p":10000,"v":-2000,"mu":0.35,"sf":1.5,"comboName":"0.6D+0.6W"})");
  EXPECT_EQ(test::keys_of(test::at(r, "intermediates")), "P,V,mu,SF,Presist,slideResist,slideRequired");
  EXPECT_NEAR(num(r, "capacity"), 3500, 1e-9);
  EXPECT_NEAR(num(r, "demand"), 3000, 1e-9);
  EXPECT_EQ(str(r, "unit"), "lb");
  EXPECT_EQ(str(r, "channel"), "sliding");
  EXPECT_EQ(str(r, "combo"), "0.6D+0.6W");
}

TEST(FoundationStability, Overturning) {
  struct Case {
    const char* name;
    const char* json;
    double unity;
    const char* axis;
    const char* status;
  };
  const std::vector<Case> cases{
      {"no moments", R"({"p":10000,"mx":0,"my":0,"b":4,"l":6,"sf":1.5})", 0, "X", "OK"},
      {"x governs", R"({"p":10000,"mx":12000,"my":3000,"b":4,"l":6,"sf":1.5})", 12000 * 1.5 / 30000.0, "X", "OK"},
      {"y governs", R"({"p":10000,"mx":1000,"my":-15000,"b":4,"l":6,"sf":1.5})", 15000 * 1.5 / 20000.0, "Y", "FAIL"},
      {"tie goes to X", R"({"p":10000,"mx":9000,"my":6000,"b":4,"l":6,"sf":2})", 0.6, "X", "OK"},
      {"no resisting load", R"({"p":-100,"mx":500,"my":0,"b":4,"l":6,"sf":1.5})", kInf, "X", "FAIL"},
      {"no resisting load, moment about y", R"({"p":0,"mx":0,"my":500,"b":4,"l":6,"sf":1.5})", kInf, "Y", "FAIL"},
      {"no resisting load, no moment", R"({"p":0,"mx":0,"my":0,"b":4,"l":6,"sf":1.5})", 0, "X", "OK"},
  };
  for (const auto& c : cases) {
    const Value r = ok("ibc2018_check_overturning", c.json);
    if (std::isinf(c.unity)) {
      EXPECT_EQ(num(r, "unity"), kInf) << c.name;
    } else {
      EXPECT_NEAR(num(r, "unity"), c.unity, 1e-12) << c.name;
    }
    EXPECT_EQ(str(r, "intermediates.governingAxis"), c.axis) << c.name;
    EXPECT_EQ(str(r, "status"), c.status) << c.name;
    EXPECT_EQ(str(r, "codeRef"), std::string("IBC 2018 §1605.1.1 (SF=") +
                                     (std::string(c.json).find("\"sf\":2}") != std::string::npos ? "2" : "1.5") + ")")
        << c.name;
  }
  const Value y = ok("ibc2021_check_overturning", R"({"p":10000,"mx":1000,"my":-15000,"b":4,"l":6,"sf":1.5})");
  EXPECT_EQ(num(y, "demand"), 15000);
  EXPECT_NEAR(num(y, "capacity"), 20000 / 1.5, 1e-9);
  EXPECT_EQ(str(y, "unit"), "lb-ft");
  EXPECT_EQ(str(y, "codeRef"), "IBC 2021 §1605.1.1 (SF=1.5)");
  EXPECT_EQ(test::keys_of(test::at(y, "intermediates")),
            "P,Mx,My,B,L,SF,Presist,Mover_x,Mover_y,Mresist_x,Mresist_y,uX,uY,governingAxis");
  EXPECT_EQ(num(y, "intermediates.Mresist_x"), 30000);
  EXPECT_EQ(num(y, "intermediates.Mresist_y"), 20000);
}

TEST(FoundationStability, OverturningWithoutSafetyFactorIsNotAPass) {
  for (const char* json : {R"({"p":10000,"mx":12000,"b":4,"l":6})", R"({"p":10000,"mx":12000,"b":4,"l":6,"sf":0})",
                           R"({"p":10000,"mx":12000,"b":4,"l":6,"sf":-2})"}) {
    const Value r = ok("ibc2024_check_overturning", json);
    EXPECT_EQ(str(r, "status"), "N/A") << json;
    EXPECT_EQ(str(r, "note"), "The check is not made: the required safety factor SF must be greater than 0.")
        << json;
  }
}

// Worked example, recomputed to the precision its source prints.
TEST(FoundationExamples, SpreadFootingUnderGravityAndWind) {
  // Square spread footing in the manner of the IBC/ASCE 7 footing examples (e.g. the ICC "Significant
  // Changes"/SEAOC structural design examples and Das, "Principles of Foundation Engineering", ch. 6,
  // eccentric loading): 6 ft x 6 ft, P = 60 kips service, presumptive allowable bearing 2000 psf for
  // Class 4 sand (IBC Table 1806.2, increased 20 %/ft of width not taken).
  // Printed: q = 1667 psf (unity 0.83); with M = 30 kip-ft, e = 0.50 ft <= B/6, qmax = 2500 psf;
  // with M = 90 kip-ft, e = 1.50 ft > B/6, qmax = 2P/(3 L (B/2 - e)) = 4444 psf.
  const Value q = ok("ibc2018_check_concentric_soil_bearing", R"({"p":60000,"b":6,"l":6,"qAllow":2000,"comboName":"D+L"})");
  EXPECT_NEAR(num(q, "demand"), 1667, 0.5);
  EXPECT_NEAR(num(q, "unity"), 0.83, 0.005);
  const Value within = ok("ibc2018_check_eccentric_soil_bearing", ecc(60000, 0.5, 0, 6, 6, 2000));
  EXPECT_NEAR(num(within, "demand"), 2500, 0.5);
  EXPECT_EQ(str(within, "intermediates.mode"), "trapezoidal");
  EXPECT_EQ(str(within, "status"), "FAIL");
  const Value beyond = ok("ibc2018_check_eccentric_soil_bearing", ecc(60000, 1.5, 0, 6, 6, 6000));
  EXPECT_NEAR(num(beyond, "demand"), 4444, 0.5);
  EXPECT_EQ(str(beyond, "intermediates.mode"), "triangular (kern violation)");
  // Overturning of the same footing under M = 90 kip-ft with SF 1.5: 60 x 3 = 180 kip-ft resisting.
  const Value ot = ok("ibc2018_check_overturning", R"({"p":60000,"mx":90000,"b":6,"l":6,"sf":1.5})");
  EXPECT_NEAR(num(ot, "unity"), 0.75, 1e-12);
  EXPECT_NEAR(num(ot, "capacity"), 120000, 1e-9);
}

}  // namespace
}  // namespace pv::calc
