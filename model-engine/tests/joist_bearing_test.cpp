/*
 * Checks how a joist reacts when the line that supports it moves or grows. Most cases patch one
 * reference input, run the reconcile command on it and compare the JSON text: no change, a pending
 * choice between a cantilever and a shorter span, or an automatic extension along the supporter.
 * The remaining tests pin the geometry underneath: the bearing distance to a slanted supporter,
 * the choice of span axis, and the patch that shortens a joist. Lengths are drawn at 10 px per ft
 * in nearly all cases, so pixel and foot figures can be checked by eye.
 */
#include <vector>

#include "connections/joist.hpp"
#include "connections/reconcile.hpp"
#include "engine_test_util.hpp"

namespace {

using namespace pv::model::test;
using pv::model::JoistGeom;
using pv::model::JoistSupport;
using pv::model::Segment;

// The reference case: a joist spanning along x whose first end lies 30 px short of a
// vertical 20 ft supporter drawn 200 px long (10 px per ft).
const nlohmann::json kJoistBearingBase = nlohmann::json::parse(R"j({
  "recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"j1",
  "joist":{"x":100,"y":20,"w":150,"h":160,"rotated":true,"supports":[],"lengthFeet":15},
  "joistId":"j1","joistTag":"J1","joistArrayKey":"joists",
  "supporterNext":{"x1":130,"y1":0,"x2":130,"y2":200},"supporterNextTag":"B1",
  "supporterNextLen":{"combinedBeam":20},"supporterPrev":{"x1":130,"y1":0,"x2":130,"y2":200}})j");

// A joist of three stations (1, 9, 17 ft), 18 ft long, 180 px wide, 30 px short of a
// supporter at x = 140 at its first end.
constexpr const char* kStations =
    R"j({"joist":{"w":180,"supports":[{"posFt":1},{"posFt":9},{"posFt":17}],"lengthFeet":18},)j"
    R"j("supporterNext":{"x1":140,"x2":140},"supporterPrev":{"x1":140,"x2":140}})j";

TEST(JoistBearing, GoldenTable) {
  // A patch is merged into the reference input key by key, also inside nested objects, so giving
  // only x1 and x2 keeps the y values. With numSpans the last reaction is numSpans + 1: three
  // spans make R4 the last end, ten would need R11, which is not a valid label. The value
  // 4294967295 is the largest 32-bit unsigned number, where adding 1 in 32 bits would give 0.
  // Cases matched by prefix or contents pin just the part they are about, while the others pin the
  // whole text, including key order and number format.
  const std::vector<GoldenCase> cases = {
      {"reference case", "{}",
       R"j({"pendingDecision":{"recordId":"c1","decisionKind":"cantileverOrTruncate","supportingId":"b1",)j"
       R"j("supportedId":"j1","supportingTag":"B1","supportedTag":"J1","reactionLabel":"R1",)j"
       R"j("delta":{"feet":3.0,"distancePx":30.0,"direction":"pastStart"},"options":[)j"
       R"j({"id":"createCantilever","label":"Create cantilever (3.00 ft overhang past B1)","updates":[)j"
       R"j({"arrayKey":"joists","id":"j1","patch":{"leftOverhang":3.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],"warn":null},)j"
       R"j({"id":"shortenSpan","label":"Shorten J1 so R1 aligns with B1","updates":[)j"
       R"j({"arrayKey":"joists","id":"j1","patch":{"x":130.0,"w":120.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],"warn":null}]}})j"},
      {"supporter within the band and not grown",
       R"j({"supporterNext":{"x1":103,"x2":103},"supporterPrev":{"x1":103,"x2":103}})j", R"j("noChange")j"},
      {"bearing exactly at lo - band is on",
       R"j({"supporterNext":{"x1":105,"x2":105},"supporterPrev":{"x1":105,"x2":105}})j", R"j("noChange")j"},
      {"bearing just outside lo - band is off",
       R"j({"supporterNext":{"x1":105.001,"x2":105.001},"supporterPrev":{"x1":105,"x2":105}})j",
       R"j({"pendingDecision":)j", Match::prefix},
      {"supporter drawn the other way: direction swaps",
       R"j({"supporterNext":{"x1":160,"y1":0,"x2":130,"y2":200}})j", R"j("direction":"pastEnd")j", Match::contains},
      {"interior reaction", R"j({"reaction":"R2","joist":{"supports":[{"posFt":0},{"posFt":7},{"posFt":15}]}})j",
       R"j("noChange")j"},
      {"reaction above the count", R"j({"reaction":"R4","joist":{"supports":[{"posFt":0},{"posFt":7},{"posFt":15}]}})j",
       R"j("noChange")j"},
      {"numSpans 3: R4 is the last end",
       R"j({"reaction":"R4","joist":{"numSpans":3},"supporterNext":{"x1":220,"x2":220}})j",
       R"j("direction":"pastEnd"},"options":[{"id":"createCantilever","label":"Create cantilever (3.00 ft overhang past B1)","updates":[{"arrayKey":"joists","id":"j1","patch":{"rightOverhang":3.0}})j",
       Match::contains},
      {"eleven reactions: R11 is not a label", R"j({"reaction":"R11","joist":{"numSpans":10}})j", R"j("noChange")j"},
      {"largest numSpans does not wrap", R"j({"reaction":"R1","joist":{"numSpans":4294967295}})j",
       R"j({"pendingDecision":)j", Match::prefix},
      {"no supporter scale: joist's own scale, short labels",
       R"j({"supporterNextLen":{"combinedBeam":null}})j",
       R"j("delta":{"feet":null,"distancePx":30.0,"direction":"pastStart"},"options":[)j"
       R"j({"id":"createCantilever","label":"Create cantilever","updates":[)j"
       R"j({"arrayKey":"joists","id":"j1","patch":{"leftOverhang":0.0}},)j",
       Match::contains},
      {"no scale at all and a stored overhang", R"j({"supporterNextLen":{"combinedBeam":null},"joist":{"lengthFeet":null},"joistLeftOverhang":2})j",
       R"j("noChange")j"},
      {"no scale, no overhang: band of 2 px", R"j({"supporterNextLen":{"combinedBeam":null},"joist":{"lengthFeet":null},"supporterNext":{"x1":102,"x2":102}})j",
       R"j("noChange")j"},
      {"no scale, no overhang: just past 2 px", R"j({"supporterNextLen":{"combinedBeam":null},"joist":{"lengthFeet":null},"supporterNext":{"x1":102.5,"x2":102.5}})j",
       R"j("label":"Shorten J1")j", Match::contains},
      {"stored overhang stacks with fewer than two stations", R"j({"joistLeftOverhang":1,"supporterNext":{"x1":140,"x2":140}})j",
       R"j("patch":{"leftOverhang":4.0}},)j", Match::contains},
      {"overhang stacks at the first end", kStations,
       R"j({"pendingDecision":{"recordId":"c1","decisionKind":"cantileverOrTruncate","supportingId":"b1",)j"
       R"j("supportedId":"j1","supportingTag":"B1","supportedTag":"J1","reactionLabel":"R1",)j"
       R"j("delta":{"feet":3.0,"distancePx":30.0,"direction":"pastStart"},"options":[)j"
       R"j({"id":"createCantilever","label":"Create cantilever (3.00 ft overhang past B1)","updates":[)j"
       R"j({"arrayKey":"joists","id":"j1","patch":{"supports":[{"posFt":4.0},{"posFt":12.0},{"posFt":20.0}],)j"
       R"j("lengthFeet":21.0,"leftOverhang":4.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],)j"
       R"j("warn":"J1 already has a 1.00 ft left overhang — cantilever stacks."},)j"
       R"j({"id":"shortenSpan","label":"Shorten J1 so R1 aligns with B1","updates":[)j"
       R"j({"arrayKey":"joists","id":"j1","patch":{"x":140.0,"w":140.0,)j"
       R"j("supports":[{"posFt":0.0},{"posFt":5.0},{"posFt":13.0}],"lengthFeet":14.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],"warn":null}]}})j"},
      {"overhang stacks at the last end",
       R"j({"reaction":"R3","joist":{"w":180,"supports":[{"posFt":1},{"posFt":9},{"posFt":17}],"lengthFeet":18},)j"
       R"j("supporterNext":{"x1":240,"x2":240}})j",
       R"j("patch":{"supports":[{"posFt":1.0},{"posFt":9.0},{"posFt":17.0}],"lengthFeet":21.0,"rightOverhang":4.0}})j",
       Match::contains},
      {"the right-side warning", R"j({"reaction":"R3","joist":{"w":180,"supports":[{"posFt":1},{"posFt":9},{"posFt":17}],"lengthFeet":18},)j"
       R"j("supporterNext":{"x1":240,"x2":240}})j",
       R"j("warn":"J1 already has a 1.00 ft right overhang — cantilever stacks.")j", Match::contains},
      {"shortening that would leave 4.9 px", R"j({"supporterNext":{"x1":245.1,"x2":245.1}})j",
       R"j({"id":"shortenSpan","label":"Shorten J1 so R1 aligns with B1","updates":[)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],"warn":null})j",
       Match::contains},
      {"extension at the start",
       R"j({"joistId":"jr1","supporterNextLen":{"combinedBeam":18},"supporterPrev":{"x1":100,"y1":20,"x2":100,"y2":180},)j"
       R"j("supporterNext":{"x1":100,"y1":0,"x2":100,"y2":180}})j",
       R"j({"autoExtend":{"updates":[{"arrayKey":"joists","id":"jr1","patch":{"y":0.0,"h":180.0}}],)j"
       R"j("banner":{"message":"J1 extended to follow B1","recordId":"c1"}}})j"},
      {"extension at the end",
       R"j({"joistTag":null,"supporterNextTag":"","supporterPrev":{"x1":100,"y1":20,"x2":100,"y2":180},)j"
       R"j("supporterNext":{"x1":100,"y1":20,"x2":100,"y2":200}})j",
       R"j({"autoExtend":{"updates":[{"arrayKey":"joists","id":"j1","patch":{"h":180.0}}],)j"
       R"j("banner":{"message":"j1 extended to follow b1","recordId":"c1"}}})j"},
      {"grew past both corners, drawn from C2 to C1",
       R"j({"supporterPrev":{"x1":100,"y1":180,"x2":100,"y2":20},"supporterNext":{"x1":100,"y1":200,"x2":100,"y2":0}})j",
       R"j("patch":{"y":0.0,"h":200.0}})j", Match::contains},
      {"grew past both corners, drawn from C1 to C2",
       R"j({"supporterPrev":{"x1":100,"y1":20,"x2":100,"y2":180},"supporterNext":{"x1":100,"y1":0,"x2":100,"y2":200}})j",
       R"j("patch":{"y":0.0,"h":200.0}})j", Match::contains},
      {"moved along its line without growing",
       R"j({"supporterPrev":{"x1":100,"y1":20,"x2":100,"y2":180},"supporterNext":{"x1":100,"y1":30,"x2":100,"y2":190}})j",
       R"j("noChange")j"},
      {"grew by less than half a pixel",
       R"j({"supporterPrev":{"x1":100,"y1":20,"x2":100,"y2":180},"supporterNext":{"x1":100,"y1":20,"x2":100,"y2":180.4}})j",
       R"j("noChange")j"},
      {"old end points away from the corners",
       R"j({"supporterPrev":{"x1":100,"y1":25,"x2":100,"y2":180},"supporterNext":{"x1":100,"y1":0,"x2":100,"y2":180}})j",
       R"j("noChange")j"},
      {"moved outwards by only 2 px",
       R"j({"supporterPrev":{"x1":100,"y1":20,"x2":100,"y2":180},"supporterNext":{"x1":100,"y1":18,"x2":100,"y2":180}})j",
       R"j("noChange")j"},
      {"non-positive height", R"j({"joist":{"h":0}})j", R"j("noChange")j"},
      {"one station and numSpans 0: R2 is the last end",
       R"j({"reaction":"R2","joist":{"numSpans":0,"supports":[{"posFt":0}]},"supporterNext":{"x1":280,"x2":280}})j",
       R"j("patch":{"rightOverhang":3.0}})j", Match::contains},
  };
  // With kStations the first station lies at 100 + 1 * 10 = 110, so a supporter at 140 is 3 ft
  // away. The cantilever shifts the stations by 3 (1, 9, 17 to 4, 12, 20), lengthens 18 to 21 and
  // sets the overhang to 1 + 3 = 4. Shortening cuts 40 px, or 4 ft: the stations become 0, 5 and
  // 13, the first held at 0 instead of going to -3, and the length becomes 14. At the last end the
  // stations stay put and only the length and right overhang grow.
  run_golden_table("engine_reconcile_joist_bearing", kJoistBearingBase, cases);
}

// The supporter runs from (130, 0) to (140, 200), so the distance has to be measured at right
// angles to a slanted line. From (100, 20) the cross product is 10 * 20 + 200 * 30 = 6200, and
// dividing by the line's length sqrt(40100) gives about 30.96 px. From the joist's other corner at
// that end, (100, 180), it would be 7800 / sqrt(40100), about 38.95 px.
TEST(JoistBearing, SlantedSupporterReportsTheNearerBearingPoint) {
  const auto text = run_input("engine_reconcile_joist_bearing",
                              patched(kJoistBearingBase, R"j({"supporterNext":{"x1":130,"y1":0,"x2":140,"y2":200}})j"));
  const auto j = nlohmann::json::parse(text);
  const double d = j["pendingDecision"]["delta"]["distancePx"].get<double>();
  // The expected value is irrational, so it is compared with a tolerance and not as text like the
  // table cases.
  EXPECT_NEAR(d, 6200.0 / std::sqrt(40100.0), 1e-9) << text;  // (100, 20) is nearer than (100, 180)
}

TEST(JoistBearing, SpanAxis) {
  struct Case {
    const char* name;
    // Empty means that no angle is given, which differs from an angle of 0: only then does the
    // rotated flag decide.
    std::optional<double> angle;
    bool rotated;
    pv::model::SpanAxis expected;
  };
  // The limits 45 and 135 belong to y, while 90 and 100 between them give x. Two cases set rotated
  // together with an angle that says y, to show that the angle takes precedence.
  const std::vector<Case> cases = {
      {"45 is y", 45.0, false, pv::model::SpanAxis::y},   {"135 is y", 135.0, true, pv::model::SpanAxis::y},
      {"90 is x", 90.0, false, pv::model::SpanAxis::x},   {"100 is x", 100.0, false, pv::model::SpanAxis::x},
      {"angle 0 wins over rotated", 0.0, true, pv::model::SpanAxis::y},
      {"rotated alone is x", std::nullopt, true, pv::model::SpanAxis::x},
      {"neither is y", std::nullopt, false, pv::model::SpanAxis::y},
  };
  for (const auto& c : cases) {
    JoistGeom g;
    g.joistAngle = c.angle;
    g.rotated = c.rotated;
    EXPECT_EQ(pv::model::span_axis(g), c.expected) << c.name;
  }
}

TEST(JoistBearing, ShortenSpanPatchWithStations) {
  // The joist covers x = 100 to 280 for 18 ft, again 10 px per ft, and rotated without an angle
  // makes x its span axis.
  JoistGeom g;
  g.x = 100;
  g.y = 0;
  g.w = 180;
  g.h = 50;
  g.rotated = true;
  g.supports = {JoistSupport{1}, JoistSupport{9}, JoistSupport{17}};
  g.lengthFeet = 18;
  // The start moves from 100 to 130, so 30 px or 3 ft are cut: w is 280 - 130 = 150 and the length
  // 15. Stations count from the joist's start, so they drop by 3 as well; the first would become
  // -2 and is held at 0.
  const auto first = pv::model::compute_shorten_span_patch(g, "j", "joists", Segment{130, 0, 130, 50}, "R1", true);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->x, 130.0);
  EXPECT_EQ(first->w, 150.0);
  EXPECT_EQ(first->lengthFeet, 15.0);
  ASSERT_TRUE(first->supports.has_value());
  EXPECT_EQ((*first->supports)[0].posFt, 0.0);
  EXPECT_EQ((*first->supports)[1].posFt, 6.0);
  EXPECT_EQ((*first->supports)[2].posFt, 14.0);

  // The final flag chooses which end of the segment to align with: true takes the first point,
  // false the second. Here that is x = 250 and not 0, so the joist keeps 250 - 100 = 150 px.
  const auto last = pv::model::compute_shorten_span_patch(g, "j", "joists", Segment{0, 0, 250, 50}, "R3", false);
  ASSERT_TRUE(last.has_value());
  // Cutting the far end leaves the start where it is, so the patch must not carry an x.
  EXPECT_FALSE(last->x.has_value());
  EXPECT_EQ(last->w, 150.0);
  // The last station, at 17 ft, falls beyond the new length of 15 ft and is pulled back to it; the
  // one at 9 ft still fits and stays.
  EXPECT_EQ((*last->supports)[2].posFt, 15.0);
  EXPECT_EQ((*last->supports)[1].posFt, 9.0);

  // At least 5 px must remain; exactly 5 is accepted.
  EXPECT_FALSE(pv::model::compute_shorten_span_patch(g, "j", "joists", Segment{275.1, 0, 0, 0}, "R1", true));
  // 280 - 275 = 5 px is left here, against 4.9 px in the check above.
  EXPECT_TRUE(pv::model::compute_shorten_span_patch(g, "j", "joists", Segment{275, 0, 0, 0}, "R1", true));
  // A reaction label without a number names no end, so there is no patch at all.
  EXPECT_FALSE(pv::model::compute_shorten_span_patch(g, "j", "joists", Segment{0, 0, 0, 0}, "Rx", true));
}

}  // namespace
