/*
 * Checks the engine command that adjusts joist areas when the beam under them moves. A bearing
 * match pairs a reaction number with a ratio along the beam; the point at that ratio on the new
 * beam sets where the reaction goes. An end reaction shifts an edge of the rectangle or, off the
 * beam, yields a marker, and an interior one shifts a support station in feet. Cases patch the
 * base input, with joist and beam_at_y building the patch and updates the expected answer.
 */
#include <string>
#include <vector>

#include "cascade_test_util.hpp"

namespace {

using namespace pv::model::test;

constexpr const char* kJoistsCommand = "engine_cascade_joists";
const std::string kJoistsErr = "ERR invalid args `input` for command `engine_cascade_joists`: ";

// A joist area spanning along y from 100 to 300 px (20 ft), its first reaction bearing at the
// middle of a horizontal beam that moved from y 100 to y 110.
const nlohmann::json kJoistsBase = nlohmann::json::parse(R"j({
  "beam":{"x1":0,"y1":110,"x2":200,"y2":110},
  "beamId":"b1",
  "joists":[{"id":"j1","geom":{"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[],"lengthFeet":20},
             "bearingMatches":[[1,0.5]]}]})j");

// A whole joist list of one joist with the given geometry and matches.
std::string joist(const std::string& geom, const std::string& matches,
                  const std::string& beam = "") {
  std::string out = "{";
  // Without a beam the key is left out and the base beam at y 110 stays in force.
  if (!beam.empty()) out += R"j("beam":)j" + beam + ",";
  // The joist list is an array, so the patch replaces it whole and the geometry must be complete,
  // with no member inherited from the base.
  return out + R"j("joists":[{"id":"j1","geom":)j" + geom + R"j(,"bearingMatches":)j" + matches +
         "}]}";
}

// 200 px for 20 ft gives 10 px per foot, the scale behind the station numbers below.
const std::string kGeom =
    R"j({"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[],"lengthFeet":20})j";
// Three stations 0, 10 and 20 ft: reaction 2 is interior, at y 200.
const std::string kInterior =
    R"j({"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[{"posFt":0},{"posFt":10},{"posFt":20}],"lengthFeet":20})j";

// Both ends share y, so the bearing point has the same y at any finite ratio, and a case can vary
// the ratio without changing the shift.
std::string beam_at_y(const char* y) {
  return std::string(R"j({"x1":0,"y1":)j") + y + R"j(,"x2":200,"y2":)j" + y + "}";
}

// The patch holds changed members alone, so leaving one out here states that it must not be
// reported.
std::string updates(const std::string& patch) {
  return R"j({"updates":[{"id":"j1","patch":)j" + patch + R"j(}],"markers":[]})j";
}

// Several paths end here: a shift under 0.5 px, an edge or station change that is refused, and a
// reaction number that does not exist.
constexpr const char* kNothing = R"j({"updates":[],"markers":[]})j";

TEST(CascadeJoists, GoldenTable) {
  // Interior stations are worked out from the given rectangle: a bearing at y 230 lies 130 of 200
  // px along, so 13 ft of 20. An edge change in the same patch does not alter that scale, which is
  // why y 270 gives 17 ft although h becomes 210. A station keeps 0.1 ft from its neighbour; y
  // 299.000005 means 19.9000005 ft and is set to 19.9, while 299.5 means 19.95 and changes
  // nothing. With numSpans given, the last reaction is numSpans + 1, so 4294967295 spans need
  // 64-bit arithmetic to reach 4294967296.
  const std::vector<Case> cases = {
      {"the first edge follows the beam", "{}", updates(R"j({"y":110.0,"h":190.0})j")},
      {"a shift under 0.5 px on the beam: nothing", joist(kGeom, "[[1,0.5]]", beam_at_y("100.4")),
       kNothing},
      {"the same shift off the beam: a marker and nothing moved",
       joist(kGeom, "[[1,1.2]]", beam_at_y("100.4")),
       R"j({"updates":[],"markers":[{"recordId":null,"supporterId":"b1","supportedId":"j1","reaction":"R1",)j"
       R"j("prevBearingPt":{"x":100.0,"y":100.0},"prevRatio":1.2,"nextBearingPt":{"x":240.0,"y":100.4},)j"
       R"j("nextRatio":1.2,"reason":"rangeClamp"}]})j"},
      {"ratio 1.001 is on the beam", joist(kGeom, "[[1,1.001]]"),
       R"j("patch":{"y":110.0,"h":190.0})j", Match::contains},
      {"ratio 1.0011 is off it", joist(kGeom, "[[1,1.0011]]"), R"j({"updates":[],"markers":[{)j",
       Match::prefix},
      {"ratio -0.001 is on the beam", joist(kGeom, "[[1,-0.001]]"),
       R"j("patch":{"y":110.0,"h":190.0})j", Match::contains},
      {"ratio -0.0011 is off it", joist(kGeom, "[[1,-0.0011]]"), R"j("reaction":"R1")j",
       Match::contains},
      {"a NaN ratio is off the beam", joist(kGeom, R"j([[1,"$nan"]])j"),
       R"j("prevRatio":null,"nextBearingPt":{"x":null,"y":null},"nextRatio":null,"reason":"rangeClamp")j",
       Match::contains},
      {"the last edge off the beam", joist(kGeom, "[[2,3]]"),
       R"j({"updates":[],"markers":[{"recordId":null,"supporterId":"b1","supportedId":"j1","reaction":"R2",)j"
       R"j("prevBearingPt":{"x":100.0,"y":300.0},"prevRatio":3.0,"nextBearingPt":{"x":600.0,"y":110.0},)j"
       R"j("nextRatio":3.0,"reason":"rangeClamp"}]})j"},
      {"the last edge moved in, 5 px left", joist(kGeom, "[[2,0.5]]", beam_at_y("105")),
       updates(R"j({"h":5.0})j")},
      {"the last edge moved in, 4.9 px left: unchanged",
       joist(kGeom, "[[2,0.5]]", beam_at_y("104.9")), kNothing},
      {"the first edge moved in, 4 px left: unchanged", joist(kGeom, "[[1,0.5]]", beam_at_y("296")),
       kNothing},
      {"both edges: the moves add up",
       joist(kGeom, "[[1,0],[2,1]]", R"j({"x1":0,"y1":110,"x2":200,"y2":310})j"),
       updates(R"j({"y":110.0,"h":200.0})j")},
      {"reaction numbers 0 and past the last are ignored",
       joist(kGeom, "[[0,0.5],[3,0.5],[18446744073709551615,0.5]]"), kNothing},
      {"numSpans gives the count; interior reactions without stations are ignored",
       joist(
           R"j({"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[],"lengthFeet":20,"numSpans":3})j",
           "[[2,0.5],[3,0.5],[4,0.5]]", beam_at_y("310")),
       updates(R"j({"h":210.0})j")},
      {"the largest numSpans does not wrap",
       joist(
           R"j({"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[],"numSpans":4294967295})j",
           "[[4294967296,0.5]]", beam_at_y("310")),
       updates(R"j({"h":210.0})j")},
      {"interior station moves", joist(kInterior, "[[2,0.5]]", beam_at_y("230")),
       updates(R"j({"supports":[{"posFt":0.0},{"posFt":13.0},{"posFt":20.0}]})j")},
      {"interior station just past the clearance is set at it",
       joist(kInterior, "[[2,0.5]]", beam_at_y("299.000005")),
       updates(R"j({"supports":[{"posFt":0.0},{"posFt":19.9},{"posFt":20.0}]})j")},
      {"interior station well past the clearance: unchanged",
       joist(kInterior, "[[2,0.5]]", beam_at_y("299.5")), kNothing},
      {"interior off the beam is still a station move, never a marker",
       joist(kInterior, "[[2,1.5]]", beam_at_y("230")),
       updates(R"j({"supports":[{"posFt":0.0},{"posFt":13.0},{"posFt":20.0}]})j")},
      {"interior within 0.5 px: nothing", joist(kInterior, "[[2,0.5]]", beam_at_y("200.4")),
       kNothing},
      {"interior without a length: ignored",
       joist(
           R"j({"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[{"posFt":0},{"posFt":10},{"posFt":20}]})j",
           "[[2,0.5]]", beam_at_y("230")),
       kNothing},
      {"interior with a non-finite station: ignored",
       joist(
           R"j({"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[{"posFt":0},{"posFt":"$nan"},{"posFt":20}],"lengthFeet":20})j",
           "[[2,0.5]]", beam_at_y("230")),
       kNothing},
      {"station and edge changes gather in one patch",
       joist(kInterior, "[[2,0.5],[3,1]]", R"j({"x1":0,"y1":230,"x2":200,"y2":310})j"),
       updates(R"j({"h":210.0,"supports":[{"posFt":0.0},{"posFt":17.0},{"posFt":20.0}]})j")},
      {"rotated: spans along x",
       joist(R"j({"x":100,"y":50,"w":200,"h":100,"rotated":true,"supports":[]})j", "[[1,0.5]]",
             R"j({"x1":110,"y1":0,"x2":110,"y2":200})j"),
       updates(R"j({"x":110.0,"w":190.0})j")},
      {"angle 134.9 spans along x",
       joist(
           R"j({"x":100,"y":50,"w":200,"h":100,"joistAngle":134.9,"rotated":false,"supports":[]})j",
           "[[1,0.5]]", R"j({"x1":110,"y1":0,"x2":110,"y2":200})j"),
       updates(R"j({"x":110.0,"w":190.0})j")},
      {"angle 135 spans along y",
       joist(R"j({"x":100,"y":50,"w":200,"h":100,"joistAngle":135,"rotated":true,"supports":[]})j",
             "[[1,0.5]]", R"j({"x1":110,"y1":0,"x2":110,"y2":200})j"),
       updates(R"j({"y":100.0,"h":50.0})j")},
      {"a joist with a non-finite rectangle is passed over",
       joist(R"j({"x":50,"y":100,"w":"$inf","h":200,"rotated":false,"supports":[]})j", "[[1,5]]"),
       kNothing},
      {"no bearing matches", joist(kGeom, "[]"), kNothing},
      {"no joists", R"j({"joists":[]})j", kNothing},
      {"joists in order, markers in the order met",
       R"j({"joists":[{"id":"a","geom":{"x":0,"y":100,"w":10,"h":200,"rotated":false,"supports":[]},"bearingMatches":[[2,9],[1,0.5]]},)j"
       R"j({"id":"b","geom":{"x":0,"y":100,"w":10,"h":200,"rotated":false,"supports":[]},"bearingMatches":[[1,-1]]}]})j",
       R"j({"updates":[{"id":"a","patch":{"y":110.0,"h":190.0}}],"markers":[{"recordId":null,"supporterId":"b1",)j"
       R"j("supportedId":"a","reaction":"R2","prevBearingPt":{"x":5.0,"y":300.0},"prevRatio":9.0,)j"
       R"j("nextBearingPt":{"x":1800.0,"y":110.0},"nextRatio":9.0,"reason":"rangeClamp"},{"recordId":null,)j"
       R"j("supporterId":"b1","supportedId":"b","reaction":"R1","prevBearingPt":{"x":5.0,"y":100.0},"prevRatio":-1.0,)j"
       R"j("nextBearingPt":{"x":-200.0,"y":110.0},"nextRatio":-1.0,"reason":"rangeClamp"}]})j"},
      {"a ratio given as an integer", joist(kGeom, "[[1,2]]"), R"j("prevRatio":2.0)j",
       Match::contains},
      // decoding
      {"reaction with a fraction", joist(kGeom, "[[1.5,0.2]]"),
       kJoistsErr + "invalid type: floating point `1.5`, expected u64"},
      {"reaction written 1.0", joist(kGeom, "[[1.0,0.2]]"),
       kJoistsErr + "invalid type: floating point `1.0`, expected u64"},
      {"negative reaction", joist(kGeom, "[[-1,0.2]]"),
       kJoistsErr + "invalid value: integer `-1`, expected u64"},
      {"pair of one value", joist(kGeom, "[[1]]"),
       kJoistsErr + "invalid length 1, expected a tuple of size 2"},
      {"pair of three values", joist(kGeom, "[[1,0.2,3]]"),
       kJoistsErr + "invalid length 3, expected fewer elements in array"},
      {"pair not an array", joist(kGeom, "[1]"),
       kJoistsErr + "invalid type: integer `1`, expected a tuple of size 2"},
      {"ratio not a number", joist(kGeom, R"j([[1,"0.5"]])j"),
       kJoistsErr + "invalid type: string \"0.5\", expected f64"},
      {"bearing matches not an array", joist(kGeom, "{}"),
       kJoistsErr + "invalid type: map, expected a sequence"},
      {"geometry without rotated", joist(R"j({"x":0,"y":0,"w":1,"h":1,"supports":[]})j", "[]"),
       kJoistsErr + "missing field `rotated`"},
      {"joist missing geom and matches", R"j({"joists":[{"id":"j1"}]})j",
       kJoistsErr + "missing field `geom`"},
      {"joist as three values",
       R"j({"joists":[["j1",{"x":50,"y":100,"w":100,"h":200,"rotated":false,"supports":[]},[[1,0.5]]]]})j",
       updates(R"j({"y":110.0,"h":190.0})j")},
      {"joist as two values",
       R"j({"joists":[["j1",{"x":0,"y":0,"w":1,"h":1,"rotated":false,"supports":[]}]]})j",
       kJoistsErr + "invalid length 2, expected struct CascadeJoist with 3 elements"},
      {"joist as four values", R"j({"joists":[["j1",{},[],1]]})j", kJoistsErr + "missing field `x`"},
      {"joist not a record", R"j({"joists":[1]})j",
       kJoistsErr + "invalid type: integer `1`, expected struct CascadeJoist"},
      {"joists not an array", R"j({"joists":"j1"})j",
       kJoistsErr + "invalid type: string \"j1\", expected a sequence"},
      {"joist id not a string", R"j({"joists":[{"id":false}]})j",
       kJoistsErr + "invalid type: boolean `false`, expected a string"},
      {"beam id not a string", R"j({"beamId":null})j", kJoistsErr + "missing field `beamId`"},
      {"beam id a number", R"j({"beamId":1})j",
       kJoistsErr + "invalid type: integer `1`, expected a string"},
      {"unknown keys ignored",
       R"j({"originalBeam":"ignored","joists":[{"id":"j1","x":1,"geom":{"x":50,"y":100,"w":100,)j"
       R"j("h":200,"rotated":false,"supports":[],"lengthFeet":20},"bearingMatches":[[1,0.5]]}]})j",
       updates(R"j({"y":110.0,"h":190.0})j")},
  };
  // joistAngle outranks rotated: 134.9 spans along x with rotated false, 135 along y with rotated
  // true. Markers keep the order in which matches are met, so joist a's R2 comes before b's R1,
  // while a is still updated through its reaction 1. Among the decoding cases, a null beamId is
  // removed by the patch and reported as missing. A joist of four values with an empty geometry
  // reports the missing x, because the geometry is decoded before the surplus value is noticed.
  run_cases(kJoistsCommand, kJoistsBase, cases);
}

TEST(CascadeJoists, InputForms) {
  // The optional geometry values hold their positions as null, and the result must equal that of
  // the named base input.
  const auto array = nlohmann::json::parse(
      R"j([[0,110,200,110],"b1",[["j1",[50,100,100,200,null,false,[],20,null],[[1,0.5]]]]])j");
  EXPECT_EQ(run_input(kJoistsCommand, array), updates(R"j({"y":110.0,"h":190.0})j"));
  EXPECT_EQ(run_input(kJoistsCommand, nlohmann::json::parse(R"j([[0,110,200,110],"b1"])j")),
            kJoistsErr + "invalid length 2, expected struct CascadeJoistsInput with 3 elements");
  // The extra value is refused even though the first three elements decode.
  auto more = array;
  more.push_back(1);
  EXPECT_EQ(run_input(kJoistsCommand, more), kJoistsErr + "invalid length 4, expected fewer elements in array");
  EXPECT_EQ(run_input(kJoistsCommand, true),
            kJoistsErr + "invalid type: boolean `true`, expected struct CascadeJoistsInput");
  // Of the missing members, beam is named because it comes first in the record.
  EXPECT_EQ(run_input(kJoistsCommand, nlohmann::json::object()), kJoistsErr + "missing field `beam`");
}

}  // namespace
