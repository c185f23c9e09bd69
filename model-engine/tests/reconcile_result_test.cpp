#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connections/reconcile_result.hpp"

namespace {

using namespace pv::model;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

PendingDecision decision_with(Delta delta, std::vector<DecisionOption> options) {
  PendingDecision d;
  d.recordId = "r";
  d.decisionKind = "k";
  d.supportingId = "a";
  d.supportedId = "b";
  d.supportingTag = "A";
  d.supportedTag = "B";
  d.reactionLabel = "R1";
  d.delta = std::move(delta);
  d.options = std::move(options);
  return d;
}

MemberUpdate update_with(MemberPatch patch) { return MemberUpdate{"beams", "b1", std::move(patch)}; }

TEST(ReconcileResultWriter, Table) {
  MemberPatch all;
  all.x = 1;
  all.y = 2;
  all.w = 3;
  all.h = 4;
  all.x1 = 5;
  all.y1 = 6;
  all.x2 = 7;
  all.y2 = 8;
  all.supports = std::vector<JoistSupport>{{0.5}, {9}};
  all.lengthFeet = 10;
  all.overrideLength = 11;
  all.leftOverhang = 12;
  all.rightOverhang = 13;
  all.status = "orphan_brokenGeom";
  all.clearLinkedBeamRefs = true;
  all.geometry = GeometryPatch{0.75};

  MemberPatch xy_clear;
  xy_clear.x = 1.5;
  xy_clear.y = -2;
  xy_clear.clearLinkedBeamRefs = true;
  MemberPatch bare_geometry;
  bare_geometry.geometry = GeometryPatch{};
  MemberPatch non_finite;
  non_finite.lengthFeet = kInf;
  non_finite.x = kNaN;
  MemberPatch empty_supports;
  empty_supports.supports = std::vector<JoistSupport>{};

  struct Case {
    const char* name;
    ReconcileResult result;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"noChange", NoChange{}, R"j("noChange")j"},
      {"autoExtend without banner", AutoExtend{{connection_ratio_update("c9", 0.25)}, std::nullopt},
       R"j({"autoExtend":{"updates":[{"arrayKey":"connections","id":"c9","patch":{"geometry":{"targetRatio":0.25}}}],"banner":null}})j"},
      {"autoExtend with banner", AutoExtend{{}, Banner{"J1 extended to follow B1", "c1"}},
       R"j({"autoExtend":{"updates":[],"banner":{"message":"J1 extended to follow B1","recordId":"c1"}}})j"},
      {"autoTranslate", AutoTranslate{{update_with(xy_clear)}},
       R"j({"autoTranslate":{"updates":[{"arrayKey":"beams","id":"b1","patch":{"x":1.5,"y":-2.0,"clearLinkedBeamRefs":true}}]}})j"},
      {"every patch field in order", AutoTranslate{{update_with(all)}},
       R"j({"autoTranslate":{"updates":[{"arrayKey":"beams","id":"b1","patch":{"x":1.0,"y":2.0,"w":3.0,"h":4.0,)j"
       R"j("x1":5.0,"y1":6.0,"x2":7.0,"y2":8.0,"supports":[{"posFt":0.5},{"posFt":9.0}],"lengthFeet":10.0,)j"
       R"j("overrideLength":11.0,"leftOverhang":12.0,"rightOverhang":13.0,"status":"orphan_brokenGeom",)j"
       R"j("clearLinkedBeamRefs":true,"geometry":{"targetRatio":0.75}}}]}})j"},
      {"empty patch, bare geometry, empty supports",
       AutoTranslate{{update_with(MemberPatch{}), update_with(bare_geometry), update_with(empty_supports)}},
       R"j({"autoTranslate":{"updates":[{"arrayKey":"beams","id":"b1","patch":{}},)j"
       R"j({"arrayKey":"beams","id":"b1","patch":{"geometry":{}}},{"arrayKey":"beams","id":"b1","patch":{"supports":[]}}]}})j"},
      {"non-finite patch numbers are null, not left out", AutoTranslate{{update_with(non_finite)}},
       R"j({"autoTranslate":{"updates":[{"arrayKey":"beams","id":"b1","patch":{"x":null,"lengthFeet":null}}]}})j"},
      {"decision: feet absent, no options", decision_with(Delta{std::nullopt, 4, "follow"}, {}),
       R"j({"pendingDecision":{"recordId":"r","decisionKind":"k","supportingId":"a","supportedId":"b",)j"
       R"j("supportingTag":"A","supportedTag":"B","reactionLabel":"R1","delta":{"feet":null,"distancePx":4.0,)j"
       R"j("direction":"follow"},"options":[]}})j"},
      {"decision: feet NaN, distance infinite, option without warn or updates",
       decision_with(Delta{kNaN, kInf, "pastEnd"}, {DecisionOption{"o", "L", {}, std::nullopt}}),
       R"j("delta":{"feet":null,"distancePx":null,"direction":"pastEnd"},"options":[{"id":"o","label":"L","updates":[],"warn":null}]}})j"},
      {"escapes in labels and tags",
       decision_with(Delta{1.5, 0, "pastStart"},
                     {DecisionOption{"o", "say \"hi\"\\ \n é\x01", {}, std::string("w\t")}}),
       R"j("options":[{"id":"o","label":"say \"hi\"\\ \n é\u0001","updates":[],"warn":"w\t"}]}})j"},
  };
  for (const auto& c : cases) {
    const std::string text = encode_reconcile_result(c.result);
    const std::string expected = c.expected;
    if (expected.front() == '"' && expected.back() != '"') {
      // A tail of the text.
      ASSERT_GE(text.size(), expected.size()) << c.name;
      EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << c.name;
    } else if (expected.front() == '{' || expected.front() == '"') {
      EXPECT_EQ(text, expected) << c.name;
    }
  }
  EXPECT_EQ(encode_reconcile_result(NoChange{}).size(), 10u);
}

}  // namespace
