// Seismic braced- and moment-frame checks: what a case line cannot carry (numbers that are not
// finite), the answer's key order, and the two editions held against each other.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lateral/capacity/steel_moment_frame/width_thickness.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

using test::at;
using test::keys_of;
using test::num;
using test::ok;
using test::str;


constexpr const char* kBrace =
    R"({"system":"SCBF","brace":{"shape":"RectHSS","A":9.74,"rx":2.28,"ry":2.28,"B":6,"H":6,"t":0.465},)"
    R"("fyKsi":50,"fuKsi":62,"Ry":1.3,"Rt":1.2,"braceLcFt":15,"puBraceKip":250,"tuBraceKip":300,"methodology":"LRFD"})";

std::string joint(const char* methodology) {
  const std::string w14 = R"({"shape":"I","A":68.5,"d":16.0,"bf":15.9,"tf":1.72,"tw":1.07,"h":11.24,"Zx":436})";
  const std::string beam =
      R"({"section":{"shape":"I","A":18.2,"d":23.7,"bf":7.04,"tf":0.59,"tw":0.43,"h":21.5,"Zx":153},)"
      R"("fyKsi":50,"fuKsi":65,"Ry":1.1,"lhFt":25,"shIn":12,"gravityShearKip":20,"side":"Left"})";
  return R"({"system":"SMF","columnAbove":)" + w14 + R"(,"columnBelow":)" + w14 +
         R"(,"fycKsi":50,"pucAboveKip":300,"pucBelowKip":350,"beams":[)" + beam + "," + beam +
         R"(],"methodology":")" + methodology + R"("})";
}

// The argument as a hand-built tree (which can carry numbers JSON text cannot), with the number
// at a JSON pointer ("/brace/A", "/beams/1/section/tf") replaced.
using test::tree;

Value with(const std::string& json, const std::string& pointer, double x) {
  auto j = nlohmann::ordered_json::parse(json);
  j[nlohmann::ordered_json::json_pointer(pointer)] = x;
  return tree(j);
}

TEST(SteelFrameCapacity, KeysInTheOrderTheCallersRead) {
  const Value b = ok("lateral_braced_frame_aisc341_16", kBrace);
  EXPECT_EQ(keys_of(b), "available,edition,system,codeRef,note,expected,checks");
  EXPECT_EQ(keys_of(at(b, "expected")), "tensionKip,compressionKip,postBucklingKip,Fe,Fcre,Lc_r,RyFy");
  std::string channels;
  for (const Value& c : at(b, "checks").elements()) channels += str(c, "channel") + ",";
  EXPECT_EQ(channels, "braceSlenderness,braceWidthThickness,braceCompression,braceTension,");
  const Value m = ok("lateral_moment_frame_aisc341_10", joint("LRFD"));
  EXPECT_EQ(keys_of(m), "available,edition,system,codeRef,note,expected,checks");
  EXPECT_EQ(keys_of(at(m, "expected")), "beams,sumMpcKipFt,sumMpbKipFt");
  EXPECT_EQ(keys_of(at(m, "expected.beams").elements().at(0)), "Cpr,mprKipFt,vhKip,mvKipFt");
}

TEST(SteelFrameCapacity, NumbersThatAreNotFiniteNeverLookLikeAResult) {
  struct Case {
    const char* export_name;
    std::string input;
    const char* path;
    double x;
    const char* note;
  };
  const std::vector<Case> cases{
      {"lateral_braced_frame_aisc341_16", kBrace, "/fyKsi", kNaN, "The check is not made: `fyKsi` must be a finite number."},
      {"lateral_braced_frame_aisc341_10", kBrace, "/Ry", kInf, "The check is not made: `Ry` must be a finite number."},
      {"lateral_braced_frame_aisc341_16", kBrace, "/braceLcFt", kInf, "The check is not made: `braceLcFt` must be a finite number."},
      {"lateral_braced_frame_aisc341_16", kBrace, "/puBraceKip", kNaN, "The check is not made: `puBraceKip` must be a finite number."},
      {"lateral_braced_frame_aisc341_10", kBrace, "/brace/rx", kNaN, "The check is not made: `brace.rx` must be a finite number."},
      {"lateral_braced_frame_aisc341_16", kBrace, "/Rt", -1.0, "The check is not made: `Rt` = -1 must be in [1, 2] (AISC 341 Table A3.1)."},
      {"lateral_moment_frame_aisc341_16", joint("LRFD"), "/fycKsi", kNaN, "The check is not made: `fycKsi` must be a finite number."},
      {"lateral_moment_frame_aisc341_10", joint("LRFD"), "/pucBelowKip", kInf,
       "The check is not made: `pucBelowKip` must be a finite number."},
      {"lateral_moment_frame_aisc341_16", joint("ASD"), "/columnAbove/Zx", kNaN,
       "The check is not made: `columnAbove.Zx` must be a finite number."},
      {"lateral_moment_frame_aisc341_16", joint("LRFD"), "/beams/1/section/tf", kInf,
       "The check is not made: `beams[1].section.tf` must be a finite number."},
      {"lateral_moment_frame_aisc341_10", joint("LRFD"), "/beams/0/gravityShearKip", kNaN,
       "The check is not made: `beams[0].gravityShearKip` must be a finite number."},
  };
  for (const Case& c : cases) {
    auto r = test::call_value(c.export_name, with(c.input, c.path, c.x));
    ASSERT_TRUE(r.ok()) << c.path;
    const Value& v = r.value();
    EXPECT_FALSE(at(v, "available").as_bool()) << c.path;
    EXPECT_EQ(str(v, "note"), c.note) << c.path;
    EXPECT_TRUE(at(v, "checks").elements().empty()) << c.path;
    for (const auto& [k, x] : at(v, "expected").members()) {
      EXPECT_TRUE(x.is_null() || (x.is_array() && x.elements().empty())) << c.path << " " << k;
    }
  }
}

// 341-16 writes the limits with Ry Fy and recalibrates each coefficient so that the common
// grades keep their 341-10 limits: c16 ≈ c10 √Ry (wide flanges Ry 1.1, HSS 1.4 in 341-10),
// E/Fy rows by Ry itself. A wrong coefficient in either table breaks the pairing.
TEST(SteelFrameCapacity, TheEditionsTablesAgreeOnTheCommonGrades) {
  using lateral::capacity::D11Row;
  const auto& t10 = lateral::capacity::table_d11_2010;
  const auto& t16 = lateral::capacity::table_d11_2016;
  struct Row {
    const char* name;
    D11Row a, b;
    double ry, power;
  };
  const std::vector<Row> rows{{"outstand", t10.outstand, t16.outstand, 1.1, 0.5},
                              {"tee stem", t10.tee_stem, t16.tee_stem, 1.1, 0.5},
                              {"brace web", t10.brace_web, t16.brace_web, 1.1, 0.5},
                              {"rect HSS", t10.rect_hss, t16.rect_hss, 1.4, 0.5},
                              {"round HSS", t10.round_hss, t16.round_hss, 1.4, 1.0},
                              {"web Ca = 0", t10.low, t16.low, 1.1, 0.5},
                              {"web floor", t10.web_min, t16.web_min, 1.1, 0.5}};
  for (const Row& r : rows) {
    const double f = std::pow(r.ry, r.power);
    EXPECT_NEAR(r.b.hd / (r.a.hd * f), 1.0, 0.03) << r.name;
    EXPECT_NEAR(r.b.md / (r.a.md * f), 1.0, 0.03) << r.name;
  }
  // The two branches of the beam and column web limit meet at the edition's break in Ca.
  for (const auto* t : {&t10, &t16}) {
    for (const auto d : {lateral::capacity::Ductility::High, lateral::capacity::Ductility::Moderate}) {
      const double c = t->ca_break;
      const double low = t->low.of(d) * (1.0 - t->low_ca.of(d) * c), high = t->high.of(d) * (t->high_ca.of(d) - c);
      EXPECT_NEAR(high / low, 1.0, 0.005) << t->ca_break;
    }
  }
}

TEST(SteelFrameCapacity, TheEditionsGiveOneStrongColumnRatio) {
  // 341-10 ASD divides the column stress and the beams' side by 1.5; 341-16 lifts the ASD column
  // force by αs = 1.5. Same ratio; 341-10's sums are the strength-level sums over 1.5.
  const Value a10 = ok("lateral_moment_frame_aisc341_10", joint("ASD"));
  const Value a16 = ok("lateral_moment_frame_aisc341_16", joint("ASD"));
  const Value l16 = ok("lateral_moment_frame_aisc341_16", joint("LRFD"));
  const Value& s10 = at(a10, "checks").elements().at(0);
  const Value& s16 = at(a16, "checks").elements().at(0);
  EXPECT_NEAR(num(s10, "unity") / num(s16, "unity"), 1.0, 1e-12);
  EXPECT_NEAR(num(a16, "expected.sumMpcKipFt") / num(a10, "expected.sumMpcKipFt"), 1.5, 1e-12);
  EXPECT_NEAR(num(a16, "expected.sumMpbKipFt") / num(a10, "expected.sumMpbKipFt"), 1.5, 1e-12);
  // The beams' side is at the capacity level in both methods.
  EXPECT_NEAR(num(a16, "expected.sumMpbKipFt"), num(l16, "expected.sumMpbKipFt"), 1e-9);
  // Compression of either sign lowers M*pc alike.
  std::string tension = joint("LRFD");
  tension.replace(tension.find("\"pucBelowKip\":350"), 17, "\"pucBelowKip\":-350");
  const Value t = ok("lateral_moment_frame_aisc341_16", tension);
  const Value c = ok("lateral_moment_frame_aisc341_16", joint("LRFD"));
  EXPECT_DOUBLE_EQ(num(t, "expected.sumMpcKipFt"), num(c, "expected.sumMpcKipFt"));
}

}  // namespace
}  // namespace pv::calc
