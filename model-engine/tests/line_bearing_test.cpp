/*
 * Checks what happens when the end of a wall or another line member runs past the line that
 * supports it. The reaction label picks the end, its position along the supporter decides whether
 * it still bears, and an end that does not yields a choice between a cantilever and a shorter
 * member. Two commands take the same input and are run against the same reference case, differing
 * in the name of the shorten option and in whether they update stored lengths. A last test gives
 * the record as an array instead of an object.
 */
#include <vector>

#include "engine_test_util.hpp"

namespace {

using namespace pv::model::test;

// The reference case: a wall bearing 32 px past the end of a 16 ft, 64 px beam.
const nlohmann::json kLineBearingBase = nlohmann::json::parse(R"j({
  "recordId":"c1","reaction":"R2","supportingId":"b2","supportedId":"w7",
  "supported":{"x1":16,"y1":0,"x2":96,"y2":0},"supportedTag":"W7","supportedArrayKey":"walls",
  "supportedLengthFeet":20,"supporterNext":{"x1":0,"y1":0,"x2":64,"y2":0},"supporterNextTag":"B2",
  "supporterNextLen":{"combinedBeam":16}})j");

// The supporter's 64 px for 16 ft give 4 px per ft. The wall's second end at x = 96 is 32 px past
// x = 64, hence 8 ft, and cutting it there leaves 64 - 16 = 48 px, or 12 ft. distancePx is 0
// because it measures only the offset sideways from the supporter's line. More than one check
// compares against this text, so changing it affects the array form too.
constexpr const char* kReferenceWall =
    R"j({"pendingDecision":{"recordId":"c1","decisionKind":"cantileverOrTruncate","supportingId":"b2",)j"
    R"j("supportedId":"w7","supportingTag":"B2","supportedTag":"W7","reactionLabel":"R2",)j"
    R"j("delta":{"feet":8.0,"distancePx":0.0,"direction":"pastEnd"},"options":[)j"
    R"j({"id":"createCantilever","label":"Create cantilever (W7 extends 8.00 ft past B2)",)j"
    R"j("updates":[{"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null},)j"
    R"j({"id":"shortenWall","label":"Shorten W7 so R2 aligns with B2","updates":[)j"
    R"j({"arrayKey":"walls","id":"w7","patch":{"x2":64.0,"y2":0.0,"lengthFeet":12.0}},)j"
    R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null}]}})j";

// An end bears while its ratio along the supporter lies from -0.01 to 1.01, limits included: on a
// 100 px supporter x = 101 is on and 101.01 is off. Sideways distance plays no part in that, so an
// end at x = 50, y = 500 still bears (50 / 64 is about 0.78). R1 and R2 name the two ends. The
// label is read as a number but echoed as written, so R02 acts as the second end and stays "R02"
// in the answer.
TEST(LineBearing, WallCommandGoldenTable) {
  // The scale comes from the first positive candidate length. With 0, -3 and 12 it is 64 px for 12
  // ft, so the 32 px overrun reads 6 ft and the remaining 48 px read 9 ft. With no positive
  // candidate the feet are null and the labels drop their figures. Shortening needs 5 px to
  // remain: a wall starting at 59 keeps 64 - 59 = 5 px, or 1.25 ft, while one starting at 60 gets
  // the connection update alone.
  const std::vector<GoldenCase> cases = {
      {"reference case", "{}", kReferenceWall},
      {"unknown key ignored", R"j({"somethingElse":[1,2,{"x":"y"}]})j", kReferenceWall},
      {"ratio exactly 1.01 is on the supporter",
       R"j({"supporterNext":{"x2":100},"supported":{"x2":101}})j", R"j("noChange")j"},
      {"ratio 1.0101 is off", R"j({"supporterNext":{"x2":100},"supported":{"x2":101.01}})j",
       R"j({"pendingDecision":)j", Match::prefix},
      {"ratio exactly -0.01 is on the supporter",
       R"j({"reaction":"R1","supporterNext":{"x2":100},"supported":{"x1":-1}})j", R"j("noChange")j"},
      {"ratio -0.0101 is off", R"j({"reaction":"R1","supporterNext":{"x2":100},"supported":{"x1":-1.01}})j",
       R"j("direction":"pastStart")j", Match::contains},
      {"far to the side but inside the band", R"j({"supported":{"x2":50,"y2":500}})j", R"j("noChange")j"},
      {"R3 names no end", R"j({"reaction":"R3"})j", R"j("noChange")j"},
      {"R11 invalid", R"j({"reaction":"R11"})j", R"j("noChange")j"},
      {"R0 invalid", R"j({"reaction":"R0"})j", R"j("noChange")j"},
      {"lower-case r2 invalid", R"j({"reaction":"r2"})j", R"j("noChange")j"},
      {"R alone invalid", R"j({"reaction":"R"})j", R"j("noChange")j"},
      {"R02 names the second end and is echoed", R"j({"reaction":"R02"})j",
       R"j("reactionLabel":"R02","delta")j", Match::contains},
      {"supporter of no length", R"j({"supporterNext":{"x1":5,"y1":5,"x2":5,"y2":5}})j", R"j("noChange")j"},
      {"past the start",
       R"j({"supported":{"x1":48,"x2":-32}})j",
       R"j({"pendingDecision":{"recordId":"c1","decisionKind":"cantileverOrTruncate","supportingId":"b2",)j"
       R"j("supportedId":"w7","supportingTag":"B2","supportedTag":"W7","reactionLabel":"R2",)j"
       R"j("delta":{"feet":8.0,"distancePx":0.0,"direction":"pastStart"},"options":[)j"
       R"j({"id":"createCantilever","label":"Create cantilever (W7 extends 8.00 ft past B2)",)j"
       R"j("updates":[{"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],"warn":null},)j"
       R"j({"id":"shortenWall","label":"Shorten W7 so R2 aligns with B2","updates":[)j"
       R"j({"arrayKey":"walls","id":"w7","patch":{"x2":0.0,"y2":0.0,"lengthFeet":12.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.0}}}],"warn":null}]}})j"},
      {"no usable supporter length",
       R"j({"supporterNextLen":{"combinedBeam":0,"concreteBeam":-3,"foundationWall":null}})j",
       R"j({"pendingDecision":{"recordId":"c1","decisionKind":"cantileverOrTruncate","supportingId":"b2",)j"
       R"j("supportedId":"w7","supportingTag":"B2","supportedTag":"W7","reactionLabel":"R2",)j"
       R"j("delta":{"feet":null,"distancePx":0.0,"direction":"pastEnd"},"options":[)j"
       R"j({"id":"createCantilever","label":"Create cantilever",)j"
       R"j("updates":[{"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null},)j"
       R"j({"id":"shortenWall","label":"Shorten W7","updates":[)j"
       R"j({"arrayKey":"walls","id":"w7","patch":{"x2":64.0,"y2":0.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null}]}})j"},
      {"first usable candidate wins",
       R"j({"supporterNextLen":{"combinedBeam":0,"concreteBeam":-3,"foundationWall":12}})j",
       R"j(W7 extends 6.00 ft past B2)j", Match::contains},
      {"length from the later candidate", R"j({"supporterNextLen":{"combinedBeam":0,"foundationWall":12}})j",
       R"j("lengthFeet":9.0)j", Match::contains},
      {"empty tags fall back to ids", R"j({"supportedTag":"","supporterNextTag":null})j",
       R"j("supportingTag":"b2","supportedTag":"w7","reactionLabel":"R2")j", Match::contains},
      {"tag made of blanks is used", R"j({"supportedTag":"  "})j", R"j(Shorten    so R2)j", Match::contains},
      {"exactly 5 px remain: shortened", R"j({"supported":{"x1":59}})j",
       R"j("patch":{"x2":64.0,"y2":0.0,"lengthFeet":1.25}})j", Match::contains},
      {"4 px would remain: connection update only", R"j({"supported":{"x1":60}})j",
       R"j({"id":"shortenWall","label":"Shorten W7 so R2 aligns with B2","updates":[)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null})j",
       Match::contains},
      {"wholly past the supporter: nothing to keep", R"j({"supported":{"x1":70}})j",
       R"j({"id":"shortenWall","label":"Shorten W7 so R2 aligns with B2","updates":[)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null})j",
       Match::contains},
      {"override length only", R"j({"supportedLengthFeet":null,"supportedOverrideLength":30})j",
       R"j("patch":{"x2":64.0,"y2":0.0,"overrideLength":12.0}})j", Match::contains},
      {"both lengths", R"j({"supportedOverrideLength":30})j",
       R"j("patch":{"x2":64.0,"y2":0.0,"lengthFeet":12.0,"overrideLength":12.0}})j", Match::contains},
      {"neither length", R"j({"supportedLengthFeet":null})j", R"j("patch":{"x2":64.0,"y2":0.0}})j",
       Match::contains},
      {"sideways distance reported", R"j({"supported":{"y1":30,"y2":30}})j",
       R"j("delta":{"feet":8.0,"distancePx":30.0,"direction":"pastEnd"})j", Match::contains},
  };
  // The length fields are written only if the input holds them, and both then get the same new
  // value: an override of 30 becomes 12, worked out from the drawing and not from the old figure.
  run_golden_table("engine_reconcile_wall_bearing", kLineBearingBase, cases);
}

// Same input and arithmetic as for the wall command, but the second option is called shortenSpan
// and its patch moves only the end point. The reference input does carry a length of 20, and the
// second case adds an override of 30, so their absence from the patch is a property of the
// command.
TEST(LineBearing, BearingPairCommandGoldenTable) {
  const std::vector<GoldenCase> cases = {
      {"reference case",
       "{}",
       R"j({"pendingDecision":{"recordId":"c1","decisionKind":"cantileverOrTruncate","supportingId":"b2",)j"
       R"j("supportedId":"w7","supportingTag":"B2","supportedTag":"W7","reactionLabel":"R2",)j"
       R"j("delta":{"feet":8.0,"distancePx":0.0,"direction":"pastEnd"},"options":[)j"
       R"j({"id":"createCantilever","label":"Create cantilever (W7 extends 8.00 ft past B2)",)j"
       R"j("updates":[{"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null},)j"
       R"j({"id":"shortenSpan","label":"Shorten W7 so R2 aligns with B2","updates":[)j"
       R"j({"arrayKey":"walls","id":"w7","patch":{"x2":64.0,"y2":0.0}},)j"
       R"j({"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"warn":null}]}})j"},
      {"length fields never set", R"j({"supportedOverrideLength":30})j", R"j("patch":{"x2":64.0,"y2":0.0}})j",
       Match::contains},
  };
  run_golden_table("engine_reconcile_bearing_pair", kLineBearingBase, cases);
}

TEST(LineBearing, ArrayFormMatchesObjectForm) {
  // The values stand in the record's field order, with null holding the place of the override
  // length. Nested records may use either form independently: the wall is an array here and the
  // supporter an object.
  const nlohmann::json array = nlohmann::json::parse(R"j(["c1","R2","b2","w7",[16,0,96,0],"W7","walls",20,null,
      {"x1":0,"y1":0,"x2":64,"y2":0},"B2",[16,null,null,null]])j");
  EXPECT_EQ(run_input("engine_reconcile_wall_bearing", array), kReferenceWall);
  nlohmann::json short_array = array;
  // Position is the only thing that identifies a field in this form, so dropping the last element
  // is reported as a wrong length and not as a missing field name.
  short_array.erase(short_array.size() - 1);
  EXPECT_EQ(run_input("engine_reconcile_wall_bearing", short_array),
            "ERR invalid args `input` for command `engine_reconcile_wall_bearing`: invalid length 11, expected "
            "struct LineBearingInput with 12 elements");
}

}  // namespace
