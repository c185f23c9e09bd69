// Shear, bearing, shortening and compression of wood members.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::num;
using test::ok;
using test::str;

// Reads the flag by which a check says whether it had enough input. A check that lacks input still
// answers, with available false, a note and a code reference, so the tests look here before
// trusting numbers.
bool available(const Value& r) { return test::at(r, "available").as_bool(); }

// Independent column stability factor to compare the engine with. It is the smaller root of c·CP²
// - (1 + x)·CP + x = 0, where x = FcE / Fc*. For the 6x6 post below, x = 0.6955 and c = 0.8 give h
// = 1.0597 and CP = 1.0597 - 0.5036 = 0.556. Both arguments must carry the same unit, and fc_star
// must not be zero.
double column_cp(double fce, double fc_star, double c) {
  const double x = fce / fc_star, h = (1 + x) / (2 * c);
  return h - std::sqrt(h * h - x / c);
}

TEST(WoodShear, AdjustedShearAndItsInputs) {
  const Value empty = ok("nds2018_check_shear", "{}");
  EXPECT_FALSE(available(empty));
  EXPECT_EQ(str(empty, "note"), "Insufficient section properties for shear check.");
  EXPECT_EQ(str(empty, "codeRef"), "NDS 2018 §3.4");
  EXPECT_EQ(str(empty, "status"), "N/A");
  // The intermediates are compared as one ordered list, so adding, dropping or moving a key fails
  // here. The empty input shows that the keys are present even when nothing was calculated.
  EXPECT_EQ(test::keys_of(test::at(empty, "intermediates")),
            "Fv_tab,CD,CM,Ct,Ci,Cvr,KF,phi_v,lambda,Fv_prime,fv,V_lb,area,b,d,nSpans");

  const Value asd = ok("nds2015_check_shear",
                       R"({"demand":-1200,"cd":1.25,"b":1.5,"d":11.25,"fv":180,"nSpans":2,"overrides":{"cm":0.97,"cvr":0.72}})");
  EXPECT_TRUE(available(asd));
  // 180 x 1.25 x 0.97 x 0.72 = 157.14 psi; the overridden factors multiply in with CD.
  EXPECT_NEAR(num(asd, "capacity"), 180 * 1.25 * 0.97 * 0.72, 1e-9);
  // The demand was given as -1200, so this also fixes that the check works on its magnitude: 1.5 x
  // 1200 / 16.875 = 106.7 psi.
  EXPECT_NEAR(num(asd, "demand"), 1.5 * 1200 / 16.875, 1e-9);
  EXPECT_EQ(num(asd, "intermediates.nSpans"), 2);
  EXPECT_EQ(str(asd, "codeRef"), "NDS 2015 §3.4");
  // Under ASD there is no format conversion, and KF is reported as null rather than as 1.
  EXPECT_EQ(test::at(asd, "intermediates.KF").kind(), Kind::Null);

  const Value lrfd = ok("nds2024_check_shear", R"({"demand":1200,"cd":1.0,"a":15,"b":1.5,"d":11.25,"fv":180,"methodology":"LRFD"})");
  // KF 2.88, phi 0.75 and lambda 0.7 turn 180 psi into 272.2 psi. Lambda follows the given cd: 1.0
  // gives 0.7 here, while 1.25 gives 0.8 in the compression test.
  EXPECT_NEAR(num(lrfd, "capacity"), 180 * 2.88 * 0.75 * 0.7, 1e-9);
  EXPECT_NEAR(num(lrfd, "intermediates.area"), 15, 0);  // a given (net) area wins over b d
  EXPECT_EQ(str(lrfd, "codeRef"), "NDS 2024 §3.4 + Appendix N");

  // The methodology in any case is the same basis.
  const Value lower = ok("nds2018_check_shear", R"({"demand":1200,"cd":1.0,"b":1.5,"d":11.25,"fv":180,"methodology":"lrfd"})");
  const Value upper = ok("nds2018_check_shear", R"({"demand":1200,"cd":1.0,"b":1.5,"d":11.25,"fv":180,"methodology":"LRFD"})");
  // Exact equality is meant: if the spelling only selects the basis, both calls run the same
  // arithmetic.
  EXPECT_EQ(num(lower, "capacity"), num(upper, "capacity"));
  EXPECT_EQ(str(lower, "codeRef"), "NDS 2018 §3.4 + Appendix N");
}

TEST(WoodShear, WorkedExampleFloorJoist) {
  // The 2x12 DF-L No. 2 joist of the bending example (16 ft, 66.7 plf): V = 533 lb,
  // fv = 1.5 V / (b d) = 47.4 psi against Fv' = 180 psi (Breyer ch. 6 / AWC Manual joist examples).
  const Value r = ok("nds2018_check_shear", R"({"demand":533.3,"cd":1.0,"b":1.5,"d":11.25,"fv":180})");
  EXPECT_NEAR(num(r, "demand"), 47.4, 0.05);
  // With no overrides and cd 1.0 each factor is 1, so the capacity must be the tabulated value
  // itself, with no tolerance.
  EXPECT_NEAR(num(r, "capacity"), 180, 0);
  EXPECT_EQ(str(r, "status"), "OK");
}

TEST(WoodBearing, BearingAreaFactorAndMissingInputs) {
  // Nothing given, Fc⊥ left out, a zero reaction and a zero bearing length. Zero counts as
  // missing, so a joist without a reaction does not pass as a satisfied check.
  for (const char* json : {R"({})", R"({"rPerp":500,"bearingLengthIn":3.5,"b":1.5})",
                           R"({"rPerp":0,"bearingLengthIn":3.5,"b":1.5,"fcPerp":625})",
                           R"({"rPerp":500,"bearingLengthIn":0,"b":1.5,"fcPerp":625})"}) {
    const Value r = ok("nds2018_check_bearing", json);
    EXPECT_FALSE(available(r)) << json;
    EXPECT_EQ(str(r, "note"), "Bearing check requires Fc⊥, bearing width, bearing length, and reaction.") << json;
    EXPECT_EQ(str(r, "codeRef"), "NDS 2018 §3.10") << json;
  }
  struct Case {
    const char* name;
    const char* json;
    double cb;
  };
  // Cb = (lb + 0.375) / lb applies only to bearings shorter than 6 in and away from the member
  // end. At 3.5 in it is 1.107 and the capacity 692 psi. At 6 in the formula would still give
  // 1.0625, but the factor has to be exactly 1.
  const std::vector<Case> cases{
      {"interior 3.5 in", R"({"rPerp":2000,"bearingLengthIn":3.5,"b":1.5,"fcPerp":625})", (3.5 + 0.375) / 3.5},
      {"at the member end", R"({"rPerp":2000,"bearingLengthIn":3.5,"bearingAtMemberEnd":true,"b":1.5,"fcPerp":625})", 1.0},
      {"6 in or longer", R"({"rPerp":2000,"bearingLengthIn":6,"b":1.5,"fcPerp":625})", 1.0},
      {"washer-size bearing", R"({"rPerp":500,"bearingLengthIn":1,"b":1.5,"fcPerp":625})", 1.375},
  };
  for (const auto& c : cases) {
    const Value r = ok("nds2018_check_bearing", c.json);
    EXPECT_NEAR(num(r, "intermediates.Cb"), c.cb, 1e-12) << c.name;
    EXPECT_NEAR(num(r, "capacity"), 625 * c.cb, 1e-9) << c.name;
  }
  // CD never applies to Fc-perp; LRFD takes KF 1.67 and phi 0.90 without lambda; cmPerp wins over cm.
  const Value lrfd = ok("nds2018_check_bearing",
                        R"({"rPerp":2000,"bearingLengthIn":6,"b":1.5,"fcPerp":625,"methodology":"LRFD","overrides":{"cm":0.5,"cmPerp":0.67,"lambda":0.6}})");
  // The 6 in length keeps Cb at 1, so only the factors under test remain: 625 x 0.67 x 1.67 x 0.90
  // = 629.4 psi. Had cm or lambda been read, 0.5 or 0.6 would show up in the product.
  EXPECT_NEAR(num(lrfd, "capacity"), 625 * 0.67 * 1.67 * 0.90, 1e-9);
  EXPECT_EQ(str(lrfd, "codeRef"), "NDS 2018 §3.10 + Appendix N");
}

TEST(WoodBearing, WorkedExampleJoistOnPlate) {
  // The same joist bearing at its end on a 2x4 plate: R = 533 lb on 1.5 x 3.5 in:
  // fc-perp = 102 psi against Fc-perp' = 625 psi.
  const Value r = ok("nds2018_check_bearing",
                     R"({"rPerp":533.3,"bearingLengthIn":3.5,"bearingAtMemberEnd":true,"b":1.5,"fcPerp":625})");
  EXPECT_NEAR(num(r, "demand"), 102, 0.5);
  // 101.6 / 625 = 0.163. This depends on the end flag: with Cb at 1.107 the ratio would drop to
  // 0.147.
  EXPECT_NEAR(num(r, "unity"), 0.163, 0.0005);
}

TEST(WoodShortening, ElasticShorteningAgainstItsLimit) {
  const Value r = ok("nds2018_check_shortening", R"({"pu":12000,"heightFeet":10,"a":30.25,"e":1600000,"shorteningRatio":600,"comboName":"D+L"})");
  // P·L / (A·E) with the height turned from feet to inches: 12000 x 120 / 48,400,000 = 0.0298 in,
  // against a limit of 120 / 600 = 0.2 in.
  const double delta = 12000 * 120 / (30.25 * 1.6e6);
  EXPECT_NEAR(num(r, "demand"), delta, 1e-12);
  EXPECT_NEAR(num(r, "capacity"), 120.0 / 600, 1e-12);
  EXPECT_EQ(str(r, "unit"), "in");
  EXPECT_EQ(str(r, "status"), "OK");
  // Without shorteningRatio there is no limit to divide by, so unity is reported as 0 and the
  // status as N/A. A unity of 0 therefore does not mean that the member passed.
  const Value no_limit = ok("nds2018_check_shortening", R"({"pu":12000,"heightFeet":10,"a":30.25,"e":1600000})");
  EXPECT_EQ(str(no_limit, "status"), "N/A");
  EXPECT_EQ(num(no_limit, "unity"), 0);
  // A zero area takes the missing-input path instead of reaching the division by A·E.
  const Value missing = ok("nds2018_check_shortening", R"({"pu":12000,"heightFeet":10,"a":0,"e":1600000})");
  EXPECT_FALSE(available(missing));
  EXPECT_EQ(str(missing, "note"), "Missing section properties.");
}

TEST(WoodCompression, ColumnStabilityAndFactors) {
  const Value missing = ok("nds2018_check_compression", R"({"pu":1000})");
  EXPECT_FALSE(available(missing));
  EXPECT_EQ(str(missing, "note"), "Missing design values or section properties.");

  // 2x6 stud, No. 2 DF-L, 10 ft about the strong axis, sheathing bracing the weak axis.
  const Value stud = ok("nds2018_check_compression",
                        R"({"pu":3000,"cd":1.0,"b":1.5,"d":5.5,"fc":1350,"emin":580000,"memberType":"DIM","lexFt":10,"leyFt":0})");
  // Euler stress about the strong axis: 476,760 / 21.82² = 1001.5 psi. The zero leyFt stands for a
  // braced weak axis; 10 ft over the 1.5 in side would be a ratio of 80, past the limit of 50.
  const double fce = 0.822 * 580000 / std::pow(120 / 5.5, 2);
  EXPECT_NEAR(num(stud, "intermediates.CF"), 1.1, 0);
  EXPECT_NEAR(num(stud, "intermediates.FcEx"), fce, 1e-9);
  // CP is formed on Fc with its other factors applied, 1350 x 1.1 = 1485 psi, not on the tabulated
  // 1350. Sawn lumber takes c = 0.8. CP comes to 0.544 and the capacity to about 808 psi.
  EXPECT_NEAR(num(stud, "intermediates.CP"), column_cp(fce, 1350 * 1.1, 0.8), 1e-12);
  EXPECT_NEAR(num(stud, "capacity"), 1485 * column_cp(fce, 1485, 0.8), 1e-9);
  EXPECT_NEAR(num(stud, "demand"), 3000 / 8.25, 1e-9);
  EXPECT_EQ(str(stud, "channel"), "axialCompression");
  EXPECT_EQ(str(stud, "codeRef"), "NDS 2018 §3.6");

  struct Case {
    const char* name;
    const char* json;
    double cf;
  };
  // Zero lengths remove buckling, so these records need no emin and only the size factor varies.
  // For dimension lumber it falls as the depth grows, from 1.15 at 3.5 in to 0.9 at 13.25 in. The
  // stud grade, the species, the timber type and an override each replace the value of that
  // series.
  const std::vector<Case> cf_cases{
      {"2x4", R"({"pu":1,"b":1.5,"d":3.5,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0})", 1.15},
      {"2x8", R"({"pu":1,"b":1.5,"d":7.25,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0})", 1.05},
      {"2x12", R"({"pu":1,"b":1.5,"d":11.25,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0})", 1.0},
      {"2x14", R"({"pu":1,"b":1.5,"d":13.25,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0})", 0.9},
      {"stud 2x4", R"({"pu":1,"b":1.5,"d":3.5,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0,"grade":"stud"})", 1.05},
      {"southern pine", R"({"pu":1,"b":1.5,"d":3.5,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0,"species":"Southern Pine"})", 1.0},
      {"override", R"({"pu":1,"b":1.5,"d":3.5,"fc":1000,"cd":1,"memberType":"DIM","lexFt":0,"leyFt":0,"overrides":{"cf":1.0}})", 1.0},
      {"timber", R"({"pu":1,"b":5.5,"d":5.5,"fc":1000,"cd":1,"memberType":"TIMBER","lexFt":0,"leyFt":0})", 1.0},
  };
  for (const auto& c : cf_cases) EXPECT_NEAR(num(ok("nds2018_check_compression", c.json), "intermediates.CF"), c.cf, 0) << c.name;

  // 96 in over the 1.5 in side is a ratio of 64. The check still answers, as a failure with CP 0.
  // Demand over a capacity of nothing has no finite quotient, so unity is the fixed 999.
  const Value slender = ok("nds2018_check_compression",
                           R"({"pu":100,"cd":1.0,"b":1.5,"d":3.5,"fc":1000,"emin":580000,"memberType":"DIM","lexFt":8,"leyFt":8})");
  EXPECT_EQ(num(slender, "intermediates.CP"), 0);
  EXPECT_EQ(num(slender, "unity"), 999);
  EXPECT_EQ(str(slender, "status"), "FAIL");
  EXPECT_EQ(str(slender, "note"), "Slenderness ratio le/d exceeds 50 — column is too slender (NDS §3.7.1.4).");

  const Value lrfd = ok("nds2018_check_compression",
                        R"({"pu":3000,"cd":1.25,"b":5.5,"d":5.5,"fc":1000,"emin":580000,"memberType":"TIMBER","lexFt":0,"leyFt":0,"methodology":"LRFD"})");
  // Zero lengths leave CP at 1, so the product is 1000 x 2.40 x 0.90 x 0.8 = 1728 psi. The given
  // cd of 1.25 selects lambda 0.8 and does not multiply in as well, which would give 2160.
  EXPECT_NEAR(num(lrfd, "capacity"), 1000 * 2.40 * 0.90 * 0.8, 1e-9);
  EXPECT_EQ(str(lrfd, "codeRef"), "NDS 2018 §3.6 + Appendix N");
}

TEST(WoodCompression, GlulamNeedsEyMinAndBuiltUpColumnsTakeKf) {
  // The record holds emin but no eminY. The check must stop as PENDING rather than fall back on
  // emin.
  const Value pending = ok("nds2018_check_compression",
                           R"({"pu":10000,"cd":1.0,"b":5.125,"d":6,"fc":1650,"emin":850000,"memberType":"GLB","lexFt":12,"leyFt":12})");
  EXPECT_FALSE(available(pending));
  EXPECT_EQ(str(pending, "status"), "PENDING");
  EXPECT_EQ(str(pending, "codeRef"), "NDS 2018 §5.2.7");
  EXPECT_EQ(str(pending, "note"),
            "No Ey min was given for this glulam member. Its stability about its y-y axis is formed on Ey min (NDS "
            "2018 §3.7.1, §5.2.7), never on Ex min, so the check is not made. Enter Ey min for it in the Wood Grades "
            "library, or choose a glulam combination that publishes it.");
  const Value glb = ok("nds2018_check_compression",
                       R"({"pu":10000,"cd":1.0,"b":5.125,"d":6,"fc":1650,"emin":850000,"eminY":780000,"memberType":"GLB","lexFt":12,"leyFt":12})");
  EXPECT_TRUE(available(glb));
  EXPECT_NEAR(num(glb, "intermediates.c"), 0.9, 0);
  // 641,160 / 28.1² = 812 psi. The stiffer emin of 850,000 would give 885 psi, which overstates
  // the member's strength about this axis.
  EXPECT_NEAR(num(glb, "intermediates.FcEy"), 0.822 * 780000 / std::pow(144 / 5.125, 2), 1e-9);

  // The JSON is left open on purpose: each use below adds its own last members and the closing
  // brace.
  const std::string three_ply = R"({"pu":5000,"cd":1.0,"b":4.5,"d":7.25,"fc":1350,"emin":580000,"memberType":"DIM","lexFt":0,"leyFt":8,"plyCount":3)";
  const Value nailed = ok("nds2018_check_compression", three_ply + R"(,"plyConnectionType":"nailed"})");
  const Value bolted = ok("nds2018_check_compression", three_ply + R"(,"plyConnectionType":"Bolted"})");
  // Cuts the text just before plyCount and closes it, which leaves a one-piece column of the same
  // size, length and grade as the reference.
  const Value solid = ok("nds2018_check_compression", three_ply.substr(0, three_ply.find(",\"plyCount\"")) + "}");
  EXPECT_NEAR(num(nailed, "intermediates.Kf"), 0.6, 0);
  EXPECT_NEAR(num(bolted, "intermediates.Kf"), 0.75, 0);
  // Kf multiplies the finished CP and does not enter the root, so the ratio to the one-piece
  // column is exactly 0.6.
  EXPECT_NEAR(num(nailed, "intermediates.CP"), 0.6 * num(solid, "intermediates.CP"), 1e-12);
}

TEST(WoodCompression, WorkedExampleTimberPost) {
  // Solid-column example in the manner of Breyer ch. 7 / NDS Commentary C3.7: DF-L No. 1 Posts and
  // Timbers 6x6 (5.5 x 5.5), Fc 1000 psi, Emin 580,000 psi, le = 12 ft, CD 1.0.
  // Printed (3 significant figures): le/d 26.2, FcE 696 psi, CP 0.556, Fc' 556 psi.
  const Value r = ok("nds2018_check_compression",
                     R"({"pu":15000,"cd":1.0,"b":5.5,"d":5.5,"fc":1000,"emin":580000,"memberType":"TIMBER","lexFt":12,"leyFt":12})");
  // Each tolerance is half a unit of the last printed digit, so the engine must round to the
  // printed figure. Here 144 / 5.5 = 26.18.
  EXPECT_NEAR(num(r, "intermediates.slendernessX"), 26.2, 0.05);
  EXPECT_NEAR(num(r, "intermediates.FcEx"), 696, 0.5);
  EXPECT_NEAR(num(r, "intermediates.CP"), 0.556, 0.0005);
  EXPECT_NEAR(num(r, "capacity"), 556, 0.5);
  EXPECT_NEAR(num(r, "demand"), 496, 0.5);
  // 15000 / 30.25 = 496 psi against 556 psi, a ratio of about 0.89.
  EXPECT_EQ(str(r, "status"), "OK");
}

}  // namespace
}  // namespace pv::calc
