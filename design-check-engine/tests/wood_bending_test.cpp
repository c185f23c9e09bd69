// The wood bending check: factors, stability, unity and status, the three editions.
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

// A braced 2x DIM member; `extra` adds keys to the record.
std::string dim_beam(const std::string& extra) {
  // The section modulus 21.39 is 1.5 x 9.25² / 6. `extra` goes last, after a comma when it is not
  // empty. A key that the base already holds, such as bracing or methodology, would then appear
  // twice, so tests that vary one cut the base's own entry out first.
  return R"({"demand":1000,"comboName":"D+L","cd":1.0,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,)"
         R"("methodology":"ASD","memberType":"DIM","bracing":"Full","lengthFeet":12)" +
         (extra.empty() ? std::string() : "," + extra) + "}";
}

struct FactorCase {
  const char* name;
  std::string json;
  const char* path;
  double expected;
};

TEST(WoodBending, SizeFactorTable) {
  auto member = [](const char* type, double b, double d, const std::string& more) {
    // The section modulus of the b x d rectangle.
    return R"({"demand":100,"cd":1,"sx":)" + std::to_string(b * d * d / 6.0) +
           R"(,"fb":1000,"emin":500000,"bracing":"Full","methodology":"ASD","memberType":")" +
           std::string(type) + R"(","b":)" + std::to_string(b) + R"(,"d":)" + std::to_string(d) +
           (more.empty() ? "" : "," + more) + "}";
  };
  // Depth and width pick the table value: 9.25 in deep gives 1.1 at 1.5 in wide and 1.2 at 3.5.
  // Stud grade has its own values at 2x4 and 2x6 and falls back to the table at 2x8. Southern pine
  // drops the increase, 1.5 to 1.0 for a 2x4, but keeps 0.9 at 13.25. Timber deeper than 12 in
  // takes (12/d)^(1/9); 11.5 stays at 1.0. A DIM member follows its sizeClass where one is given:
  // BS takes the timber power, about 0.972 at 15.5, and SCL takes 1.0.
  const std::vector<FactorCase> cases{
      {"2x10 general table", member("DIM", 1.5, 9.25, ""), "intermediates.CF", 1.1},
      {"2x14 general table", member("DIM", 1.5, 13.25, ""), "intermediates.CF", 0.9},
      {"2x4", member("DIM", 1.5, 3.5, ""), "intermediates.CF", 1.5},
      {"2x6", member("DIM", 1.5, 5.5, ""), "intermediates.CF", 1.3},
      {"2x8", member("DIM", 1.5, 7.25, ""), "intermediates.CF", 1.2},
      {"2x12", member("DIM", 1.5, 11.25, ""), "intermediates.CF", 1.0},
      {"4x12 thick table", member("DIM", 3.5, 11.25, ""), "intermediates.CF", 1.1},
      {"4x14 thick table", member("DIM", 3.5, 13.25, ""), "intermediates.CF", 1.0},
      {"4x8 thick table", member("DIM", 3.5, 7.25, ""), "intermediates.CF", 1.3},
      {"4x10 thick table", member("DIM", 3.5, 9.25, ""), "intermediates.CF", 1.2},
      {"stud 2x4", member("DIM", 1.5, 3.5, R"("grade":"Stud")"), "intermediates.CF", 1.1},
      {"stud any case 2x6", member("DIM", 1.5, 5.5, R"("grade":"sTUD")"), "intermediates.CF", 1.0},
      {"stud 2x8 uses the table", member("DIM", 1.5, 7.25, R"("grade":"STUD")"), "intermediates.CF", 1.2},
      {"southern pine 2x14", member("DIM", 1.5, 13.25, R"("species":"Southern Pine","grade":"Stud")"), "intermediates.CF", 0.9},
      {"southern pine 2x12", member("DIM", 1.5, 11.25, R"("species":"southern pine")"), "intermediates.CF", 1.0},
      {"mixed southern pine 2x4", member("DIM", 1.5, 3.5, R"("species":"MIXED SOUTHERN PINE")"), "intermediates.CF", 1.0},
      {"timber 6x14", member("TIMBER", 5.5, 13.5, ""), "intermediates.CF", std::pow(12.0 / 13.5, 1.0 / 9.0)},
      {"timber 6x12", member("TIMBER", 5.5, 11.5, ""), "intermediates.CF", 1.0},
      {"DIM sized as beams and stringers", member("DIM", 5.5, 15.5, R"("sizeClass":"BS")"), "intermediates.CF",
       std::pow(12.0 / 15.5, 1.0 / 9.0)},
      {"timber narrower than 4.5 keeps 1.0", member("TIMBER", 3.5, 13.5, ""), "intermediates.CF", 1.0},
      {"DIM with a size class DIM", member("DIM", 1.5, 9.25, R"("sizeClass":"DIM")"), "intermediates.CF", 1.1},
      {"DIM with another size class", member("DIM", 1.5, 9.25, R"("sizeClass":"SCL")"), "intermediates.CF", 1.0},
      {"glulam has no size factor", member("GLB", 5.125, 12, ""), "intermediates.CF", 1.0},
      {"lower-case member type", member("dim", 1.5, 9.25, ""), "intermediates.CF", 1.1},
  };
  for (const auto& c : cases) {
    const Value r = ok("nds2018_check_bending", c.json);
    EXPECT_NEAR(num(r, c.path), c.expected, 1e-12) << c.name;
  }
  // Ties the expression used in the table to a decimal: 12/13.5 = 0.8889, and its ninth root is
  // 0.98700.
  EXPECT_NEAR(std::pow(12.0 / 13.5, 1.0 / 9.0), 0.98700, 5e-6);
}

TEST(WoodBending, ServiceFactorsComeFromOverrides) {
  const Value r = ok("nds2018_check_bending",
                     dim_beam(R"("overrides":{"cm":0.85,"ct":0.7,"ci":0.8,"cr":1.15,"cfu":1.1,"cdOverride":1.25,"cf":0.5,"cvr":0.1,"cmPerp":0.2})"));
  EXPECT_DOUBLE_EQ(num(r, "intermediates.CM"), 0.85);
  EXPECT_DOUBLE_EQ(num(r, "intermediates.Ct"), 0.7);
  EXPECT_DOUBLE_EQ(num(r, "intermediates.Ci"), 0.8);
  EXPECT_DOUBLE_EQ(num(r, "intermediates.Cr"), 1.15);
  EXPECT_DOUBLE_EQ(num(r, "intermediates.Cfu"), 1.1);
  EXPECT_DOUBLE_EQ(num(r, "intermediates.CD"), 1.25);
  EXPECT_DOUBLE_EQ(num(r, "intermediates.CF"), 1.1);  // cf is not read by this check
  // Fb* leaves the flat-use factor out: the 1.1 here is CF, and the product is 677.41. The
  // capacity multiplies by Cfu, another 1.1, giving 745.15; CL is 1 because the member is fully
  // braced. The two factors share a value here, but the LRFD test, with CF 1.1 and no flat-use
  // factor given, shows that CF is the one inside Fb*.
  EXPECT_NEAR(num(r, "intermediates.Fb_star"), 900 * 1.25 * 0.85 * 0.7 * 1.1 * 0.8 * 1.15, 1e-9);
  EXPECT_NEAR(num(r, "capacity"), 1.1 * 900 * 1.25 * 0.85 * 0.7 * 1.1 * 0.8 * 1.15, 1e-9);
}

// A flange brace counts when it holds the compression edge, the top for a positive moment. Bottom
// braced with a positive moment, or top braced with a negative or mixed one, leaves the full 144
// in. With no sign given, a brace on either flange counts as bracing.
TEST(WoodBending, UnbracedLengthFromBracing) {
  struct Case {
    const char* name;
    const char* keys;
    double lu;
  };
  // The record's 12 ft gives 144 in when nothing else sets a length. Span entries come first, and
  // the largest counts: 5.5 ft is 66 in. If they give 0, the all-spans entry is read, here 2 ft as
  // 24 in. An all-spans length of 0 acts as no bracing and falls back to unbracedLengthFt (7 ft,
  // 84 in), and a 0 there falls back to lengthFeet. FullyBraced for all spans ends at 0 instead.
  const std::vector<Case> cases{
      {"full", R"("bracing":"Full")", 0},
      {"none uses the length", R"("bracing":"None")", 144},
      {"absent acts as none", R"("unbracedLengthFt":null)", 144},
      {"none with an unbraced length", R"("bracing":"None","unbracedLengthFt":4)", 48},
      {"none with zero unbraced length", R"("bracing":"None","unbracedLengthFt":0)", 144},
      {"top braced, positive moment", R"("bracing":{"Detailed":{"per_span":["TopFlangeBraced"]}},"momentSign":"Positive")", 0},
      {"top braced, negative moment", R"("bracing":{"Detailed":{"per_span":["TopFlangeBraced"]}},"momentSign":"Negative")", 144},
      {"top braced, mixed", R"("bracing":{"Detailed":{"per_span":["TopFlangeBraced"]}},"momentSign":"Mixed")", 144},
      {"bottom braced, positive", R"("bracing":{"Detailed":{"per_span":["BottomFlangeBraced"]}},"momentSign":"Positive")", 144},
      {"flange braced without a sign", R"("bracing":{"Detailed":{"per_span":["BottomFlangeBraced"],"all_spans":"FullyBraced"}})", 0},
      {"largest span entry", R"("bracing":{"Detailed":{"per_span":[{"LengthFt":3},"FullyBraced",{"LengthFt":5.5}]}})", 66},
      {"fully unbraced span", R"("bracing":{"Detailed":{"per_span":["FullyUnbraced"]}})", 144},
      {"per-span zero falls to all spans", R"("bracing":{"Detailed":{"per_span":["FullyBraced"],"all_spans":{"LengthFt":2}}})", 24},
      {"all spans length zero acts as none", R"("bracing":{"Detailed":{"all_spans":{"LengthFt":0}}},"unbracedLengthFt":7)", 84},
      {"span entries braced, no all-spans rule", R"("bracing":{"Detailed":{"per_span":["FullyBraced","TopFlangeBraced"]}})", 0},
      {"all spans absent acts as none", R"("bracing":{"Detailed":{"per_span":[]}})", 144},
      {"all spans top braced negative", R"("bracing":{"Detailed":{"all_spans":"TopFlangeBraced"}},"momentSign":"Negative")", 144},
      {"all spans top braced positive", R"("bracing":{"Detailed":{"all_spans":"TopFlangeBraced"}},"momentSign":"Positive")", 0},
      {"all spans fully braced", R"("bracing":{"Detailed":{"all_spans":"FullyBraced"}})", 0},
  };
  for (const auto& c : cases) {
    std::string json = dim_beam(c.keys);
    // The base already says "bracing":"Full"; its 17 characters, comma included, are cut so that
    // the case's own bracing is the one read, or none at all in the case that leaves it out.
    json.replace(json.find(R"("bracing":"Full",)"), 17, "");
    const Value r = ok("nds2018_check_bending", json);
    EXPECT_DOUBLE_EQ(num(r, "intermediates.lu_in"), c.lu) << c.name << " " << json;
  }
}

// The difference from the lengths above is the absent lengthFeet: an unbraced edge then has no
// length to fall back on and the check declines to answer. ok() still holds, since declining is an
// answer with available = false and not an error.
TEST(WoodBending, AnUnbracedEdgeWithoutItsLengthIsNotAssessed) {
  struct Case {
    const char* name;
    const char* keys;
    bool assessed;
  };
  // The first case fills the key slot with demand, since the text before it ends in a comma and
  // needs some key there. One fully unbraced span is enough to stop the check even beside a span
  // of 6 ft, because its own length is unknown. An unbracedLengthFt of 0 counts as not given.
  const std::vector<Case> cases{
      {"bracing left out", R"("demand":1000)", false},
      {"none", R"("bracing":"None")", false},
      {"none, unbraced length 0", R"("bracing":"None","unbracedLengthFt":0)", false},
      {"none with an unbraced length", R"("bracing":"None","unbracedLengthFt":6)", true},
      {"full", R"("bracing":"Full")", true},
      {"fully unbraced span", R"("bracing":{"Detailed":{"per_span":["FullyUnbraced"]}})", false},
      {"fully unbraced span beside a given one", R"("bracing":{"Detailed":{"per_span":[{"LengthFt":6},"FullyUnbraced"]}})", false},
      {"given span lengths", R"("bracing":{"Detailed":{"per_span":[{"LengthFt":6},"FullyBraced"]}})", true},
      {"top braced, negative moment", R"("bracing":{"Detailed":{"per_span":["TopFlangeBraced"]}},"momentSign":"Negative")", false},
      {"top braced, positive moment", R"("bracing":{"Detailed":{"per_span":["TopFlangeBraced"]}},"momentSign":"Positive")", true},
      {"bottom braced, positive moment", R"("bracing":{"Detailed":{"per_span":["BottomFlangeBraced"]}},"momentSign":"Positive")", false},
      {"all spans top braced, mixed", R"("bracing":{"Detailed":{"all_spans":"TopFlangeBraced"}},"momentSign":"Mixed")", false},
      {"all spans length 0", R"("bracing":{"Detailed":{"all_spans":{"LengthFt":0}}})", false},
      {"all spans length", R"("bracing":{"Detailed":{"all_spans":{"LengthFt":4}}})", true},
      {"detailed without entries", R"("bracing":{"Detailed":{"per_span":[]}})", false},
  };
  for (const auto& c : cases) {
    // A 2x10 (d/b 6.2) with no lengthFeet.
    const std::string json = std::string(R"({"cd":1,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,"memberType":"DIM",)") +
                             c.keys + "}";
    for (const char* edition : {"nds2015", "nds2018", "nds2024"}) {
      const Value r = ok(std::string(edition) + "_check_bending", json);
      EXPECT_EQ(test::at(r, "available").as_bool(), c.assessed) << c.name << " " << edition;
      if (c.assessed) continue;
      EXPECT_EQ(str(r, "status"), "N/A") << c.name;
      // `edition + 3` steps over "nds" in the literal, so "nds2015" gives "NDS 2015".
      EXPECT_EQ(str(r, "codeRef"), std::string("NDS ") + (edition + 3) + " §3.3.3") << c.name;
      EXPECT_NE(str(r, "note").find("`lengthFeet`"), std::string::npos) << c.name;
    }
  }
  // A member that cannot buckle laterally needs no length: flatwise, and a sawn d/b <= 2.
  for (const char* section : {R"("b":5.5,"d":1.5,"sx":2.06)", R"("b":3.5,"d":5.5,"sx":17.65)"}) {
    const Value r = ok("nds2018_check_bending", std::string(R"({"demand":100,"cd":1,"fb":900,"emin":580000,"memberType":"DIM","bracing":"None",)") +
                                                    section + "}");
    EXPECT_TRUE(test::at(r, "available").as_bool()) << section;
    EXPECT_EQ(num(r, "intermediates.CL"), 1.0) << section;
  }
}

TEST(WoodBending, RepetitiveMemberFactorOnlyWhereTheMemberHasOne) {
  struct Case {
    const char* name;
    const char* export_name;
    const char* member;
    double cr;
    bool taken;
  };
  constexpr const char* kDim = R"("b":1.5,"d":9.25,"sx":21.39,"fb":900,"memberType":"DIM")";
  constexpr const char* kGlulam = R"("b":5.125,"d":18,"sx":276.75,"fb":2400,"memberType":"GLB","lengthFeet":20)";
  constexpr const char* kScl = R"("b":1.75,"d":11.875,"sx":41.13,"fb":2600,"memberType":"SCL")";
  constexpr const char* kTimber = R"("b":5.5,"d":11.5,"sx":121.23,"fb":1350,"memberType":"TIMBER")";
  // The factor comes as an override, so the check has to judge whether the member may take it:
  // 1.15 passes for dimension lumber and decking where 1.2 does not, and 1.04 passes for composite
  // lumber where 1.05 does not. Glulam takes 1 alone, and 0.9 is refused as well. Timber, and DIM
  // lumber with sizeClass BS, are refused at 1.15.
  const std::vector<Case> cases{
      {"dimension lumber 1.15", "nds2018_check_bending", kDim, 1.15, true},
      {"dimension lumber above 1.15", "nds2018_check_bending", kDim, 1.2, false},
      {"4x dimension lumber", "nds2018_check_bending", R"("b":3.5,"d":9.25,"sx":49.91,"fb":900,"memberType":"DIM")", 1.15, true},
      {"decking", "nds2018_check_bending", R"("b":1.5,"d":5.5,"sx":7.56,"fb":900,"memberType":"DIM","sizeClass":"DECK")", 1.15, true},
      {"composite lumber 1.04", "nds2024_check_bending", kScl, 1.04, true},
      {"composite lumber above 1.04", "nds2024_check_bending", kScl, 1.05, false},
      {"glulam", "nds2015_check_bending", kGlulam, 1.15, false},
      {"glulam, lower case", "nds2015_check_bending", R"("b":5.125,"d":18,"sx":276.75,"fb":2400,"memberType":"glulam")", 1.15, false},
      {"glulam below 1", "nds2015_check_bending", kGlulam, 0.9, false},
      {"glulam 1", "nds2015_check_bending", kGlulam, 1.0, true},
      {"timber", "nds2018_check_bending", kTimber, 1.15, false},
      {"DIM beams and stringers", "nds2018_check_bending", R"("b":5.5,"d":11.5,"sx":121.23,"fb":1350,"memberType":"DIM","sizeClass":"BS")", 1.15, false},
      {"column about x: glulam", "nds2018_check_bending_x", R"("b":5.125,"d":18,"sx":276.75,"fb":2400,"eminY":850000,"memberType":"GLB","heightFeet":12)", 1.15, false},
      {"column about x: 2x6", "nds2018_check_bending_x", R"("b":1.5,"d":5.5,"sx":7.56,"fb":875,"emin":510000,"memberType":"DIM","heightFeet":10)", 1.15, true},
      {"column about y: timber", "nds2024_check_bending_y", R"("b":5.5,"d":7.5,"fb":1350,"memberType":"TIMBER","heightFeet":10)", 1.15, false},
  };
  for (const auto& c : cases) {
    // The underscore after "bending" tells the column exports, which end in _x or _y and take
    // their moment as mu, from the beam exports, which take demand and a bracing.
    // "nds2018_check_bending" has no such underscore and is built as a beam.
    const bool column = std::string(c.export_name).find("bending_") != std::string::npos;
    const std::string json = std::string("{") + (column ? R"("mu":100,)" : R"("demand":100,"bracing":"Full",)") +
                             R"("cd":1,)" + c.member + R"(,"overrides":{"cr":)" + std::to_string(c.cr) + "}}";
    const Value r = ok(c.export_name, json);
    EXPECT_EQ(test::at(r, "available").as_bool(), c.taken) << c.name << " " << json;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(num(r, "intermediates.Cr"), c.cr) << c.name;
    } else {
      EXPECT_EQ(str(r, "status"), "N/A") << c.name;
      EXPECT_NE(str(r, "note").find("`overrides.cr`"), std::string::npos) << c.name;
    }
  }
}

TEST(WoodBending, SawnDepthToWidthAtMostTwoKeepsFullStability) {
  // 4x6 fully unbraced: d/b = 1.57.
  const Value a = ok("nds2018_check_bending",
                     R"({"demand":500,"cd":1,"b":3.5,"d":5.5,"sx":17.65,"fb":1000,"emin":580000,"memberType":"DIM","bracing":"None","lengthFeet":20})");
  EXPECT_EQ(num(a, "intermediates.CL"), 1.0);
  EXPECT_EQ(num(a, "intermediates.RB"), 0.0);
  // Flat-wise 2x: d <= b.
  const Value b = ok("nds2018_check_bending",
                     R"({"demand":50,"cd":1,"b":5.5,"d":1.5,"sx":2.06,"fb":1000,"emin":580000,"memberType":"DIM","bracing":"None","lengthFeet":20})");
  EXPECT_EQ(num(b, "intermediates.CL"), 1.0);
}

TEST(WoodBending, EffectiveLengthBranches) {
  struct Case {
    const char* name;
    double lu_ft;
    double d;
    double le;
  };
  // b 1.5, Emin large enough that RB stays below 50.
  const std::vector<Case> cases{
      {"lu/d below 7", 4.0, 9.25, 2.06 * 48},
      {"lu/d between 7 and 14.3", 9.0, 9.25, 1.63 * 108 + 3 * 9.25},
      {"lu/d above 14.3", 14.0, 9.25, 1.84 * 168},
  };
  for (const auto& c : cases) {
    const std::string json = R"({"demand":500,"cd":1,"b":1.5,"sx":21.39,"fb":900,"emin":580000,"memberType":"DIM","bracing":"None","d":)" +
                             std::to_string(c.d) + R"(,"lengthFeet":)" + std::to_string(c.lu_ft) + "}";
    const Value r = ok("nds2018_check_bending", json);
    EXPECT_NEAR(num(r, "intermediates.le"), c.le, 1e-9) << c.name;
    // 2.25 is b² for the width of 1.5 fixed in the JSON; changing that width means changing it
    // here. RB and FbE are formed from the expected le, so a wrong le shows in three assertions.
    const double rb = std::sqrt(c.le * c.d / 2.25);
    EXPECT_NEAR(num(r, "intermediates.RB"), rb, 1e-9) << c.name;
    EXPECT_NEAR(num(r, "intermediates.FbE"), 1.2 * 580000 / (rb * rb), 1e-6) << c.name;
  }
}

// 40 ft is 480 in, and 480 / 11.25 = 42.7 takes le = 1.84 x 480 = 883.2; RB is then sqrt(883.2 x
// 11.25 / 2.25) = 66.5. Past 50 the check reports CL and FbE as 0, the capacity is 0 and the unity
// 999.
TEST(WoodBending, SlendernessAboveFiftyFailsWithItsNote) {
  const Value r = ok("nds2018_check_bending",
                     R"({"demand":500,"cd":1,"b":1.5,"d":11.25,"sx":31.64,"fb":900,"emin":580000,"memberType":"DIM","bracing":"None","lengthFeet":40,"comboName":"D"})");
  EXPECT_GT(num(r, "intermediates.RB"), 50.0);
  EXPECT_EQ(num(r, "intermediates.CL"), 0.0);
  EXPECT_EQ(num(r, "intermediates.FbE"), 0.0);
  EXPECT_EQ(num(r, "capacity"), 0.0);
  EXPECT_EQ(num(r, "unity"), 999.0);
  EXPECT_EQ(str(r, "status"), "FAIL");
  // Too slender is a result and not a refusal: the answer stays available and says FAIL, so a
  // caller that reads availability first still sees the failure.
  EXPECT_TRUE(test::at(r, "available").as_bool());
  EXPECT_EQ(str(r, "note"), "Slenderness ratio RB exceeds 50 — member is too slender (NDS §3.3.3).");
}

TEST(WoodBending, LrfdPathAndTimeEffectFactor) {
  struct Case {
    const char* name;
    double cd;
    const char* overrides;
    double lambda;
  };
  // λ follows cd: 0.9 gives 0.6, 1.0 gives 0.7, 1.15 and 1.25 give 0.8, and 1.6 gives 1.0. A cd of
  // 0 also ends at 0.8. An override takes the place of this mapping, except that 0 means none was
  // given, so cd 1.6 still yields 1.0.
  const std::vector<Case> cases{
      {"cd 1.0", 1.0, "", 0.7},         {"cd 1.6", 1.6, "", 1.0},       {"cd 0.9", 0.9, "", 0.6},
      {"cd 1.15", 1.15, "", 0.8},       {"cd 1.25", 1.25, "", 0.8},     {"cd 0", 0.0, "", 0.8},
      {"override", 1.0, R"(,"overrides":{"lambda":0.95})", 0.95},
      {"override left out (0)", 1.6, R"(,"overrides":{"lambda":0})", 1.0},
  };
  for (const auto& c : cases) {
    const std::string json = R"({"demand":1000,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"memberType":"DIM","bracing":"Full","methodology":"LRFD","cd":)" +
                             std::to_string(c.cd) + c.overrides + "}";
    const Value r = ok("nds2018_check_bending", json);
    EXPECT_DOUBLE_EQ(num(r, "intermediates.lambda"), c.lambda) << c.name;
    EXPECT_DOUBLE_EQ(num(r, "intermediates.KF"), 2.54) << c.name;
    EXPECT_DOUBLE_EQ(num(r, "intermediates.phi_b"), 0.85) << c.name;
    // cd has no factor of its own in this product; it acts through λ. For cd 1.6 that is 900 x
    // 2.54 x 0.85 x 1.0 x 1.1 = 2137.41, the last 1.1 being the size factor of a 2x10.
    EXPECT_NEAR(num(r, "intermediates.Fb_star"), 900 * 2.54 * 0.85 * c.lambda * 1.1, 1e-9) << c.name;
    EXPECT_EQ(str(r, "codeRef"), "NDS 2018 §3.3 + Appendix N") << c.name;
  }
  // Table N3 runs from 0.6 (permanent) to 1.25 (impact): a negative λ is refused, not replaced.
  const Value negative = ok("nds2018_check_bending",
                            R"({"demand":1000,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"memberType":"DIM","bracing":"Full","methodology":"LRFD","cd":1.6,"overrides":{"lambda":-1}})");
  // Unlike 0, which counts as left out, -1 is taken as a given value and fails the range, so the
  // answer is N/A and its note carries the key and the value.
  EXPECT_EQ(str(negative, "status"), "N/A");
  EXPECT_EQ(str(negative, "note"), "The check is not made: `overrides.lambda` = -1 must be in [0.6, 1.25] (NDS Table N3).");
}

TEST(WoodBending, TheMethodologyIsAsdOrLrfdInAnyCaseAndNothingElse) {
  struct Case {
    const char* methodology;
    const char* basis;  // "ASD", "LRFD" or empty: refused
  };
  // An empty text falls back to ASD, and neither case nor a trailing blank matters. "LSD" is the
  // one refused spelling; the note compared below spells it out, so a second refused entry would
  // need its own text there.
  const Case cases[] = {{"ASD", "ASD"}, {"", "ASD"},       {"asd", "ASD"},  {"LRFD", "LRFD"},
                        {"lrfd", "LRFD"}, {"Lrfd", "LRFD"}, {"LRFD ", "LRFD"}, {"LSD", ""}};
  for (const Case& c : cases) {
    std::string json = dim_beam(std::string(R"("methodology":")") + c.methodology + "\"");
    json.replace(json.find(R"("methodology":"ASD",)"), 20, "");
    const Value r = ok("nds2018_check_bending", json);
    const std::string basis = c.basis;
    if (basis.empty()) {
      EXPECT_FALSE(test::at(r, "available").as_bool()) << c.methodology;
      EXPECT_EQ(str(r, "note"), "The check is not made: `methodology` \"LSD\" is not one of \"ASD\", \"LRFD\".");
      continue;
    }
    const bool lrfd = basis == "LRFD";
    EXPECT_EQ(str(r, "codeRef"), lrfd ? "NDS 2018 §3.3 + Appendix N" : "NDS 2018 §3.3") << c.methodology;
    EXPECT_EQ(test::at(r, "intermediates.KF").kind() == Kind::Null, !lrfd) << c.methodology;
    EXPECT_EQ(test::at(r, "intermediates.phi_b").kind() == Kind::Null, !lrfd) << c.methodology;
    if (!lrfd) {
      EXPECT_NEAR(num(r, "capacity"), 900 * 1.1, 1e-9) << c.methodology;
    }
  }
}

// The depth of 11.25 gives CF = 1.0, and the moment in lb-ft times 12 over sx = 12 is the stress
// in psi. The limits belong to the milder status: 810 / 900 = 0.9 is still OK and 900 / 900 = 1 is
// still WARN; 0.01 more tips either over. The sign of the moment does not count.
TEST(WoodBending, UnityAndStatusThresholds) {
  // Fb' = 900 psi exactly and fb = M for sx = 12.
  struct Case {
    double moment;
    const char* status;
  };
  const std::vector<Case> cases{{0, "OK"},     {810, "OK"},     {810.01, "WARN"}, {900, "WARN"},
                                {900.01, "FAIL"}, {-900.01, "FAIL"}, {-810, "OK"}};
  for (const auto& c : cases) {
    const std::string json = R"({"cd":1,"b":1.5,"d":11.25,"sx":12,"fb":900,"memberType":"DIM","bracing":"Full","demand":)" +
                             std::to_string(c.moment) + "}";
    const Value r = ok("nds2018_check_bending", json);
    EXPECT_EQ(str(r, "status"), c.status) << c.moment;
    EXPECT_NEAR(num(r, "unity"), std::fabs(c.moment) / 900.0, 1e-12) << c.moment;
  }
}

TEST(WoodBending, ZeroCapacityWithDemandIsReportedAs999) {
  // CD 0 leaves Fb' = 0 under ASD.
  const Value r = ok("nds2018_check_bending", R"({"demand":10,"cd":0,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"memberType":"DIM","bracing":"Full"})");
  // 999 stands for a ratio that cannot be formed, here 10 lb-ft against a capacity of 0. With no
  // demand either, the unity is 0 and the status OK, so a zero capacity alone does not fail the
  // check.
  EXPECT_EQ(num(r, "unity"), 999.0);
  EXPECT_EQ(str(r, "status"), "FAIL");
  const Value z = ok("nds2018_check_bending", R"({"demand":0,"cd":0,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"memberType":"DIM","bracing":"Full"})");
  EXPECT_EQ(num(z, "unity"), 0.0);
  EXPECT_EQ(str(z, "status"), "OK");
}

TEST(WoodBending, MissingSectionIsNotAvailable) {
  // 0 is how a missing dimension or strength is written here, and one of the four is enough to
  // stop the check. The inner loop writes 0 for the key under test, 925 for fb and 9.25 for the
  // others.
  for (const std::string key : {"sx", "fb", "b", "d"}) {
    std::string json = R"({"demand":-1500,"comboName":"1.2D+1.6L","cd":1,"memberType":"DIM","overrides":{"lambda":0.8,"cvScl":1.1})";
    // Dimensions 9.25 in (sx 9.25 in³ is inside b d²/6) and Fb 925 psi, one of them left out.
    for (const std::string k : {"b", "d", "sx", "fb"}) json += ",\"" + k + "\":" + (k == key ? "0" : k == "fb" ? "925" : "9.25");
    json += "}";
    const Value r = ok("nds2018_check_bending", json);
    EXPECT_FALSE(test::at(r, "available").as_bool()) << key;
    // The status reads OK though no check was made, so a caller has to look at `available` before
    // the status.
    EXPECT_EQ(str(r, "status"), "OK") << key;
    EXPECT_EQ(num(r, "demand"), 1500.0) << key;
    EXPECT_EQ(num(r, "capacity"), 0.0) << key;
    EXPECT_EQ(num(r, "unity"), 0.0) << key;
    EXPECT_EQ(str(r, "unit"), "psi") << key;
    EXPECT_EQ(str(r, "combo"), "1.2D+1.6L") << key;
    EXPECT_EQ(str(r, "codeRef"), "NDS 2018 §3.3") << key;
    EXPECT_EQ(str(r, "note"), "Insufficient section properties for bending check.") << key;
    EXPECT_EQ(num(r, "intermediates.CF"), 0.0) << key;
    EXPECT_EQ(num(r, "intermediates.Fb_tab"), 0.0) << key;
    EXPECT_EQ(test::at(r, "intermediates.CVcode").kind(), Kind::Null) << key;
    EXPECT_EQ(test::at(r, "intermediates.KF").kind(), Kind::Null) << key;
  }
}

const char* kGlulamPendingNote2018 =
    "No Ey min was given for this glulam member. Bent about its x-x axis, it buckles laterally about its y-y "
    "axis, and its beam stability factor is formed on Ey min (NDS 2018 §3.3.3.8, §5.2.7), never on Ex min, so "
    "the check is not made. Enter Ey min for it in the Wood Grades library, or choose a glulam combination that "
    "publishes it.";

TEST(WoodBending, GlulamNeedsEyMinForStability) {
  // The closing brace is left off so that bracing and eminY can be appended per call. emin is
  // given and eminY is not: the pending answer shows that 950000 is not used in its place.
  const std::string base = R"({"demand":20000,"comboName":"D+S","cd":1.15,"b":5.125,"d":24,"sx":492,"fb":2400,"emin":950000,"memberType":"GLB","lengthFeet":32)";
  const Value pending = ok("nds2018_check_bending", base + R"(,"bracing":"None"})");
  EXPECT_FALSE(test::at(pending, "available").as_bool());
  EXPECT_EQ(str(pending, "status"), "PENDING");
  EXPECT_EQ(str(pending, "codeRef"), "NDS 2018 §5.2.7");
  EXPECT_EQ(str(pending, "note"), kGlulamPendingNote2018);
  EXPECT_EQ(num(pending, "demand"), 20000.0);

  // Cutting at "GLB" leaves the text just after the opening quote of the memberType value, so the
  // new piece completes that value and has to write the length again. A null eminY acts as an
  // absent one.
  const Value lower = ok("nds2018_check_bending", base.substr(0, base.find("GLB")) + R"(glulam","lengthFeet":32,"bracing":"None","eminY":null})");
  EXPECT_EQ(str(lower, "status"), "PENDING");

  const Value braced = ok("nds2018_check_bending", base + R"(,"bracing":"Full"})");
  EXPECT_TRUE(test::at(braced, "available").as_bool());
  // Full bracing needs no stability modulus, so the check goes ahead without eminY; Emin is then
  // reported as 0 and not as the 950000 of the record.
  EXPECT_EQ(num(braced, "intermediates.Emin"), 0.0);
  EXPECT_EQ(num(braced, "intermediates.CL"), 1.0);
  EXPECT_EQ(test::at(braced, "intermediates.EminAxis").kind(), Kind::Null);

  const Value with_ey = ok("nds2018_check_bending", base + R"(,"bracing":"None","eminY":850000})");
  EXPECT_TRUE(test::at(with_ey, "available").as_bool());
  // The modulus used is eminY and not the record's emin of 950000; the axis and the section of the
  // standard are reported with it.
  EXPECT_EQ(num(with_ey, "intermediates.Emin"), 850000.0);
  EXPECT_EQ(str(with_ey, "intermediates.EminAxis"), "y-y");
  EXPECT_EQ(str(with_ey, "intermediates.EminCode"), "NDS 2018 §5.2.7");
  EXPECT_LT(num(with_ey, "intermediates.CL"), 1.0);

  // A sawn member ignores eminY; glulam refuses one outside the modulus range.
  const Value sawn = ok("nds2018_check_bending", dim_beam(R"("eminY":100)"));
  EXPECT_EQ(num(sawn, "intermediates.Emin"), 580000.0);
  const Value glulam_ksi = ok("nds2018_check_bending", base + R"(,"bracing":"None","eminY":850})");
  EXPECT_EQ(str(glulam_ksi, "status"), "N/A");
  EXPECT_EQ(str(glulam_ksi, "note"),
            "The check is not made: `eminY` = 850: glulam's Ey min must lie in 50000\u20135000000 psi (is it in ksi, "
            "or in psi \u00d7 1000?).");
}

TEST(WoodBending, GlulamVolumeFactor) {
  struct Case {
    const char* name;
    const char* keys;
    double cv;
  };
  // The width term (5.125/b)^0.1 is 1 for a 5.125 in member and is left out. The rest is 0.9587 x
  // 0.9330 = 0.8945.
  const double douglas = std::pow(21.0 / 32.0, 0.1) * std::pow(12.0 / 24.0, 0.1);
  // Southern pine takes the exponent 0.05 instead of 0.1. The 10 ft member has three ratios above
  // 1 (21/10, 12/9, 5.125/3.125), so its product is capped at 1. A length of 0 is read as 1 ft,
  // which gives 21^0.1 x 0.5^0.1 = 1.27 and is capped too. A width of 14.25 counts as 10.75, and
  // that case comes to about 0.728.
  const std::vector<Case> cases{
      {"32 ft 5-1/8 x 24", R"("sx":492,"b":5.125,"d":24,"lengthFeet":32)", douglas},
      {"southern pine exponent", R"("sx":492,"b":5.125,"d":24,"lengthFeet":32,"species":"SOUTHERN PINE")",
       std::pow(21.0 / 32.0, 0.05) * std::pow(12.0 / 24.0, 0.05)},
      {"short deep-enough member is capped at 1", R"("sx":42.19,"b":3.125,"d":9,"lengthFeet":10)", 1.0},
      {"zero length counts as 1 ft", R"("sx":492,"b":5.125,"d":24,"lengthFeet":0)", std::min(1.0, std::pow(21.0, 0.1) * std::pow(0.5, 0.1))},
      {"width held at 10.75", R"("sx":492,"b":14.25,"d":48,"lengthFeet":60)",
       std::pow(21.0 / 60, 0.1) * std::pow(12.0 / 48, 0.1) * std::pow(5.125 / 10.75, 0.1)},
      {"GLULAM takes the factor too", R"("sx":492,"b":5.125,"d":24,"lengthFeet":32,"memberType":"GLULAM")", douglas},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"demand":10000,"cd":1,"fb":2400,"memberType":"GLB","bracing":"Full",)") + c.keys + "}";
    std::string fixed = json;
    if (std::string(c.keys).find("GLULAM") != std::string::npos) fixed.replace(fixed.find(R"("memberType":"GLB",)"), 19, "");
    const Value r = ok("nds2018_check_bending", fixed);
    EXPECT_NEAR(num(r, "intermediates.CV"), c.cv, 1e-12) << c.name;
    // Full bracing keeps CL at 1, so the volume factor alone reduces the capacity; for the 32 ft
    // beam 2400 x 0.8945 = 2147 psi.
    EXPECT_NEAR(num(r, "capacity"), 2400 * std::min(1.0, c.cv), 1e-9) << c.name;
    EXPECT_EQ(test::at(r, "intermediates.CVwithCL").kind(), Kind::Null) << c.name;
  }
}

TEST(WoodBending, CompositeLumberVolumeFactor) {
  // CV above 1 multiplies CL and forms the stability on Fb* CV.
  const std::string base = R"({"demand":3000,"cd":1,"b":1.75,"d":11.875,"sx":41.1,"fb":2600,"emin":1018000,"memberType":"SCL","bracing":"None","lengthFeet":10)";
  const Value up = ok("nds2018_check_bending", base + R"(,"overrides":{"cvScl":1.04}})");
  EXPECT_EQ(num(up, "intermediates.CV"), 1.04);
  EXPECT_TRUE(test::at(up, "intermediates.CVwithCL").as_bool());
  EXPECT_EQ(str(up, "intermediates.CVcode"), "NDS 2018 §8.3.6.1");
  // A CV above 1 belongs in the stress that buckling is judged on: Fb* CV = 2600 x 1.04 = 2704
  // psi. The capacity is then that stress times CL.
  EXPECT_NEAR(num(up, "intermediates.Fb_star_CL"), 2600 * 1.04, 1e-9);
  const double cl_up = num(up, "intermediates.CL");
  EXPECT_NEAR(num(up, "capacity"), 2600 * 1.04 * cl_up, 1e-9);

  // Below 1 the two factors are not multiplied: the smaller of 0.95 and CL governs, and the keys
  // of the combined form stay null.
  const Value down = ok("nds2018_check_bending", base + R"(,"overrides":{"cvScl":0.95}})");
  EXPECT_EQ(test::at(down, "intermediates.CVwithCL").kind(), Kind::Null);
  EXPECT_EQ(test::at(down, "intermediates.Fb_star_CL").kind(), Kind::Null);
  EXPECT_NEAR(num(down, "capacity"), 2600 * std::min(0.95, num(down, "intermediates.CL")), 1e-9);

  const Value old = ok("nds2015_check_bending", base + R"(,"overrides":{"cvScl":1.04}})");
  EXPECT_EQ(str(old, "intermediates.CVcode"), "NDS 2015 §8.3.6");
}

TEST(WoodBending, ResultShapeAndIntermediateKeysPerEdition) {
  // The order counts, as keys_of lists members as they stand in the answer. %CV and %KF mark the
  // two places where an edition may add a key.
  const std::string common =
      "Fb_tab,CD,CF,CL,CM,Ct,Ci,Cr,Cfu,%CV,CVwithCL,CVcode,%KF,phi_b,lambda,Fb_star,Fb_prime,fb,M_lbft,lu_in,Emin,RB,le,"
      "FbE,Emin_prime,EminAxis,EminCode,Sx,b,d";
  // Replaces the three characters of a mark: 2015 adds nothing, 2018 puts Fb_star_CL before KF,
  // and 2024 does so too and puts CfuE before CV.
  auto keys = [&](bool cfu_e, bool star_cl) {
    std::string k = common;
    k.replace(k.find("%CV"), 3, cfu_e ? "CfuE,CV" : "CV");
    k.replace(k.find("%KF"), 3, star_cl ? "Fb_star_CL,KF" : "KF");
    return k;
  };
  struct Case {
    const char* edition;
    std::string keys;
    const char* code_ref;
  };
  const std::vector<Case> cases{{"nds2015", keys(false, false), "NDS 2015 §3.3"},
                                {"nds2018", keys(false, true), "NDS 2018 §3.3"},
                                {"nds2024", keys(true, true), "NDS 2024 §3.3"}};
  for (const auto& c : cases) {
    const Value r = ok(std::string(c.edition) + "_check_bending", dim_beam(""));
    EXPECT_EQ(test::keys_of(r), "channel,available,demand,capacity,unit,unity,combo,status,codeRef,note,intermediates")
        << c.edition;
    EXPECT_EQ(test::keys_of(test::at(r, "intermediates")), c.keys) << c.edition;
    EXPECT_EQ(str(r, "codeRef"), c.code_ref) << c.edition;
    EXPECT_EQ(str(r, "channel"), "momentPositive");
    EXPECT_EQ(str(r, "combo"), "D+L");
    // An empty record has no section and cannot be checked, yet its intermediates must list the
    // same keys in the same order.
    const Value missing = ok(std::string(c.edition) + "_check_bending", "{}");
    EXPECT_EQ(test::keys_of(test::at(missing, "intermediates")), c.keys) << c.edition;
  }
  const Value pending = ok("nds2024_check_bending",
                           R"({"fb":2400,"sx":492,"b":5.125,"d":24,"memberType":"GLB","lengthFeet":30})");
  EXPECT_EQ(str(pending, "codeRef"), "NDS 2024 §5.2.7");
  EXPECT_NE(str(pending, "note").find("(NDS 2024 §3.3.3.8, §5.2.7)"), std::string::npos);
  std::string lrfd_json = dim_beam(R"("methodology":"LRFD")");
  lrfd_json.replace(lrfd_json.find(R"("methodology":"ASD",)"), 20, "");
  const Value lrfd = ok("nds2015_check_bending", lrfd_json);
  EXPECT_EQ(str(lrfd, "codeRef"), "NDS 2015 §3.3 + Appendix N");
}

TEST(WoodBending, FlatUseFactorOnStiffnessIn2024) {
  // Edgewise member given a flat-use factor: 2024 carries it to Emin' as CfuE.
  const std::string json = R"({"demand":800,"cd":1,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,"memberType":"DIM","bracing":"None","lengthFeet":8,"overrides":{"cfu":1.1}})";
  const Value r24 = ok("nds2024_check_bending", json);
  const Value r18 = ok("nds2018_check_bending", json);
  // The override of 1.1 raises Emin' to 638000 psi in 2024; in 2018 it stays at 580000, so the
  // same record answers differently by edition.
  EXPECT_EQ(num(r24, "intermediates.CfuE"), 1.1);
  EXPECT_NEAR(num(r24, "intermediates.Emin_prime"), 580000 * 1.1, 1e-6);
  EXPECT_NEAR(num(r18, "intermediates.Emin_prime"), 580000, 1e-6);
}

// Worked examples, recomputed to the precision their sources print.

TEST(WoodBendingExamples, SawnFloorJoistAsd) {
  // Floor joist after the sawn-lumber joist examples of Breyer et al., "Design of Wood Structures -
  // ASD/LRFD" (ch. 6) and the AWC ASD/LRFD Manual: DF-L No. 2 2x12 at 16 in., 16 ft simple span,
  // 50 psf total (66.7 plf), repetitive use, sheathing bracing the top edge.
  // Printed: M = 2133 lb-ft, S = 31.64 in^3, fb = 809 psi, Fb' = 1035 psi.
  const Value r = ok("nds2018_check_bending",
                     R"({"demand":2133.3,"comboName":"D+L","cd":1.0,"b":1.5,"d":11.25,"sx":31.64,"fb":900,"emin":580000,)"
                     R"("methodology":"ASD","memberType":"DIM","species":"Douglas Fir-Larch","grade":"No.2",)"
                     R"("bracing":{"Detailed":{"all_spans":"TopFlangeBraced"}},"momentSign":"Positive","lengthFeet":16,"overrides":{"cr":1.15}})");
  EXPECT_EQ(num(r, "intermediates.CF"), 1.0);
  EXPECT_EQ(num(r, "intermediates.CL"), 1.0);
  // 2133.3 x 12 / 31.64 = 809.1 psi; the capacity is 900 x 1.15 = 1035, and the ratio is 0.7817.
  EXPECT_NEAR(num(r, "demand"), 809.0, 0.5);
  EXPECT_NEAR(num(r, "capacity"), 1035.0, 0.05);
  EXPECT_NEAR(num(r, "unity"), 0.782, 0.0005);
  EXPECT_EQ(str(r, "status"), "OK");
}

TEST(WoodBendingExamples, SawnTimberBeamWithLateralBuckling) {
  // Beam-stability example in the manner of the NDS Commentary (C3.3.3) and Breyer ch. 6: DF-L No. 1
  // Beams and Stringers 6x14 (5.5 x 13.5), Fb 1350 psi, Emin 580,000 psi, CD 1.0, unbraced 20 ft.
  // Printed (3 significant figures): CF 0.987, le 442 in, RB 14.0, FbE 3530 psi, CL 0.972, Fb' 1295 psi.
  const Value r = ok("nds2018_check_bending",
                     R"({"demand":15000,"cd":1.0,"b":5.5,"d":13.5,"sx":167.1,"fb":1350,"emin":580000,"methodology":"ASD",)"
                     R"("memberType":"TIMBER","bracing":"None","lengthFeet":20})");
  // 20 ft is 240 in, and 240 / 13.5 = 17.8 falls in the longest band, so le = 1.84 x 240 = 441.6.
  // RB² = 441.6 x 13.5 / 5.5² = 197.08 gives RB = 14.04, and FbE = 1.2 x 580000 / 197.08 is about
  // 3532.
  EXPECT_NEAR(num(r, "intermediates.CF"), 0.987, 0.0005);
  EXPECT_NEAR(num(r, "intermediates.le"), 441.6, 0.05);
  EXPECT_NEAR(num(r, "intermediates.RB"), 14.04, 0.005);
  EXPECT_NEAR(num(r, "intermediates.FbE"), 3532, 1.0);
  // With F = FbE / Fb* = 3532 / 1332.5 = 2.651, CL = (1 + F)/1.9 - sqrt(((1 + F)/1.9)² - F/0.95) =
  // 1.921 - 0.949 = 0.972. The capacity is 1332.5 x 0.972 = 1295 psi, which carries CF and CL
  // together.
  EXPECT_NEAR(num(r, "intermediates.CL"), 0.972, 0.0005);
  EXPECT_NEAR(num(r, "capacity"), 1295, 1.0);
  EXPECT_NEAR(num(r, "demand"), 1077, 0.5);
}

TEST(WoodBendingExamples, GlulamBeamVolumeFactorGoverns) {
  // Glulam roof beam after the 24F-V4 DF examples (Breyer ch. 5; AWC glulam examples): 5-1/8 x 24,
  // 32 ft span, fully braced, CD 1.0. Printed: CV = 0.895, Fb' = 2147 psi, S = 492 in^3.
  const Value r = ok("nds2018_check_bending",
                     R"({"demand":60000,"cd":1.0,"b":5.125,"d":24,"sx":492,"fb":2400,"emin":950000,"eminY":850000,)"
                     R"("methodology":"ASD","memberType":"GLB","species":"Douglas Fir","bracing":"Full","lengthFeet":32})");
  // The computed 0.89454 lies within 0.0005 of the printed 0.895; a much tighter tolerance would
  // fail on the printed rounding.
  EXPECT_NEAR(num(r, "intermediates.CV"), 0.895, 0.0005);
  EXPECT_NEAR(num(r, "capacity"), 2147, 0.5);
  // 60000 x 12 / 492 = 1463.4 psi; over 2147 that is a unity of 0.68, below the 0.9 above which
  // WARN begins.
  EXPECT_NEAR(num(r, "demand"), 1463.4, 0.05);
  EXPECT_EQ(str(r, "status"), "OK");
}

TEST(WoodBendingExamples, SawnFloorJoistLrfd) {
  // The same joist in LRFD (AWC Manual, format conversion of Appendix N): Fb' = 900 x 2.54 x 0.85 x
  // lambda 0.8 x Cr 1.15 = 1788 psi for 1.2D + 1.6L (CD 1.25 maps to lambda 0.8).
  const Value r = ok("nds2018_check_bending",
                     R"({"demand":3000,"cd":1.25,"b":1.5,"d":11.25,"sx":31.64,"fb":900,"emin":580000,"methodology":"LRFD",)"
                     R"("memberType":"DIM","bracing":"Full","lengthFeet":16,"overrides":{"cr":1.15}})");
  // The product comes to 1787.65, so the printed 1788 needs the tolerance of 0.5. The size factor
  // does not appear in it because it is 1.0 at a depth of 11.25.
  EXPECT_NEAR(num(r, "capacity"), 1788, 0.5);
}

}  // namespace
}  // namespace pv::calc
