/*
 * Checks the engine command that carries one beam's move to the members tied to it. One input runs
 * through columns, line members, joists, floor systems, footings and piles, and the answer gathers
 * their updates in one object. The helpers build the expected text around the parts that vary; the
 * table tests lay a small patch over a base input and pass both to run_cases. The first group
 * covers the combined record and its decoding, the second how piles keep their place along the
 * beam.
 */
#include <string>
#include <vector>

#include "cascade_test_util.hpp"

namespace {

using namespace pv::model::test;

constexpr const char* kDownstreamCommand = "engine_compute_downstream_moves";
// An error case appends its decoding reason to this. The leading ERR belongs to the text run_input
// returns: run_engine_record gives the reason alone, and the dispatcher's error text starts at
// `invalid args`.
const std::string kDownstreamErr = "ERR invalid args `input` for command `engine_compute_downstream_moves`: ";

// Every member present and empty; no piles.
const nlohmann::json kEmptyInput = nlohmann::json::parse(R"j({
  "bearing":{"beam":[0,0,100,0,null],"originalBeam":[0,0,100,0,null],"bearingSources":[],"columns":[]},
  "line":{"beam":[0,0,100,0],"originalBeam":[0,0,100,0],"members":[]},
  "joists":{"beam":[0,0,100,0],"beamId":"b1","joists":[]},
  "frs":{"beam":[0,0,100,0],"originalBeam":[0,0,100,0],"beamId":"b1","frsList":[]},
  "footings":[]})j");

// Member order counts, because answers are compared as text and not as parsed JSON.
constexpr const char* kEmptyAnswer =
    R"j({"columnUpdates":[],"lineUpdates":[],"joistResult":{"updates":[],"markers":[]},"frsUpdates":[],)j"
    R"j("footingUpdates":[],"pileResult":{"updates":[],"markers":[]}})j";

// The arguments are JSON fragments copied in unchanged, so an empty list is passed as "[]"; an
// empty string would leave a key without a value.
std::string answer_with(const std::string& columns, const std::string& footings,
                        const std::string& piles) {
  return R"j({"columnUpdates":)j" + columns +
         R"j(,"lineUpdates":[],"joistResult":{"updates":[],"markers":[]},"frsUpdates":[],"footingUpdates":)j" +
         footings + R"j(,"pileResult":)j" + piles + "}";
}

std::string pile_result(const std::string& updates, const std::string& markers = "[]") {
  return R"j({"updates":)j" + updates + R"j(,"markers":)j" + markers + "}";
}

std::string pile(const char* id, const char* x, const char* y) {
  return std::string(R"j({"id":")j") + id +
         R"j(","memberType":"helicalPile","arrayKey":"helicalPiles","x":)j" + x + R"j(,"y":)j" + y +
         "}";
}

// Columns c1 at (10, 10) and c2 at (50, 0) on a beam moved by (3, 4); c2 is not named.
const std::string kColumns =
    R"j({"bearing":{"beam":[3,4,103,4,null],"bearingSources":[[1,["c1","ghost"]]],)j"
    R"j("columns":[{"id":"c1","x":10,"y":10},{"id":"c2","x":50,"y":0}]},)j";

// The table ties the footing step to the column step. In the second case the beam's start goes
// from (0, 0) to (3, 4) and c1 from (10, 10) to (13, 14), so f1 at (10, 12) takes the same (3, 4)
// and reaches (13, 16). f2 stays out because its column gets no displacement, f3 because no column
// has the id ghost. A column answered at its old place still counts: its zero displacement gives
// f1 an update at (100, 2).
TEST(DownstreamMoves, GoldenTable) {
  // The second text of a case is a patch over the base, so a null in it deletes a member and tests
  // the missing-field path. The decoding cases fix which fault is reported: a bad value in a
  // present member comes before a missing one, so a removed bearing with a numeric frs beamId
  // gives the type error. With bearing and line both missing, bearing is named.
  const std::vector<Case> cases = {
      {"every list empty, no piles", "{}", kEmptyAnswer},
      {"a footing follows the column step's displacement",
       kColumns +
           R"j("footings":[{"id":"f1","x":10,"y":12,"parentColumnId":"c1"},{"id":"f2","x":5,"y":5,"parentColumnId":"c2"},)j"
           R"j({"id":"f3","x":5,"y":5,"parentColumnId":"ghost"}]})j",
       answer_with(
           R"j([{"id":"c1","memberType":"column","arrayKey":"columns","x":13.0,"y":14.0}])j",
           R"j([{"id":"f1","memberType":"spotFooting","arrayKey":"spotFootings","x":13.0,"y":16.0}])j",
           pile_result("[]"))},
      {"a column that does not move still carries its footings",
       R"j({"bearing":{"bearingSources":[[2,["c1"]]],"columns":[{"id":"c1","x":100,"y":0}]},)j"
       R"j("footings":[{"id":"f1","x":100,"y":2,"parentColumnId":"c1"}]})j",
       answer_with(
           R"j([{"id":"c1","memberType":"column","arrayKey":"columns","x":100.0,"y":0.0}])j",
           R"j([{"id":"f1","memberType":"spotFooting","arrayKey":"spotFootings","x":100.0,"y":2.0}])j",
           pile_result("[]"))},
      {"displacements given at the top are ignored",
       R"j({"columnDeltas":{"c1":[5,5]},"footings":[{"id":"f1","x":10,"y":12,"parentColumnId":"c1"}]})j",
       kEmptyAnswer},
      {"piles with an empty list answer like no piles",
       R"j({"piles":{"beam":[0,0,100,0],"originalBeam":[0,0,100,0],"beamId":"b1","piles":[]}})j",
       kEmptyAnswer},
      // decoding
      {"piles null", R"j({"piles":null})j", kEmptyAnswer},  // a merge patch's null removes the key
      {"piles a number", R"j({"piles":3})j",
       kDownstreamErr + "invalid type: integer `3`, expected struct CascadeHelicalPilesInput"},
      {"piles a string", R"j({"piles":"p"})j",
       kDownstreamErr + "invalid type: string \"p\", expected struct CascadeHelicalPilesInput"},
      {"a fault inside a member", R"j({"line":{"members":[{"id":1}]}})j",
       kDownstreamErr + "invalid type: integer `1`, expected a string"},
      {"faults in bearing and frs: bearing is named",
       R"j({"bearing":{"columns":7},"frs":{"beamId":7}})j",
       kDownstreamErr + "invalid type: integer `7`, expected a sequence"},
      {"a bad value before a missing member", R"j({"bearing":null,"frs":{"beamId":7}})j",
       kDownstreamErr + "invalid type: integer `7`, expected a string"},
      {"missing bearing and line", R"j({"bearing":null,"line":null})j",
       kDownstreamErr + "missing field `bearing`"},
      {"missing joists", R"j({"joists":null})j", kDownstreamErr + "missing field `joists`"},
      {"missing footings", R"j({"footings":null})j", kDownstreamErr + "missing field `footings`"},
      {"footings not an array", R"j({"footings":{}})j",
       kDownstreamErr + "invalid type: map, expected a sequence"},
  };
  run_cases(kDownstreamCommand, kEmptyInput, cases);
}

// The record may also come as an array, its positions being bearing, line, joists, frs, footings
// and then piles.
TEST(DownstreamMoves, InputForms) {
  const auto five = nlohmann::json::parse(R"j([
    [[0,0,100,0,null],[0,0,100,0,null],[],[]],
    [[0,0,100,0],[0,0,100,0],[]],
    [[0,0,100,0],"b1",[]],
    [[0,0,100,0],[0,0,100,0],"b1",[]],
    []])j");
  EXPECT_EQ(run_input(kDownstreamCommand, five), kEmptyAnswer);
  auto six = five;
  six.push_back(nlohmann::json::parse(
      R"j([[0,20,100,20],[0,0,100,0],"b1",null,[["p1",40,0,null,null,null]]])j"));
  EXPECT_EQ(run_input(kDownstreamCommand, six),
            answer_with("[]", "[]", pile_result("[" + pile("p1", "40.0", "20.0") + "]")));
  // Leaving the sixth element out means no piles, but a null in its place is a type error, so a
  // caller must drop it and not fill it.
  auto with_null = five;
  with_null.push_back(nullptr);
  EXPECT_EQ(run_input(kDownstreamCommand, with_null),
            kDownstreamErr + "invalid type: null, expected struct CascadeHelicalPilesInput");
  auto seven = six;
  seven.push_back(1);
  EXPECT_EQ(run_input(kDownstreamCommand, seven),
            kDownstreamErr + "invalid length 7, expected fewer elements in array");
  // Index 4 is the footings list, the last required element. The message still speaks of 6
  // elements, since it counts piles too.
  auto four = five;
  four.erase(4);
  EXPECT_EQ(run_input(kDownstreamCommand, four),
            kDownstreamErr + "invalid length 4, expected struct ComputeDownstreamMovesInput with 6 elements");
  EXPECT_EQ(run_input(kDownstreamCommand, nlohmann::json::array()),
            kDownstreamErr + "invalid length 0, expected struct ComputeDownstreamMovesInput with 6 elements");
  EXPECT_EQ(run_input(kDownstreamCommand, nullptr),
            kDownstreamErr + "invalid type: null, expected struct ComputeDownstreamMovesInput");
  // The null is set directly because a merge patch in a table case would remove the key, and
  // absent piles are accepted.
  auto object_null = kEmptyInput;
  object_null["piles"] = nullptr;
  EXPECT_EQ(run_input(kDownstreamCommand, object_null),
            kDownstreamErr + "invalid type: null, expected struct CascadeHelicalPilesInput");
}

TEST(DownstreamMoves, RecordEntryOfTheWebBuild) {
  // The record itself, not wrapped in `input`; an error is the decoding reason alone.
  const auto ok = pv::model::run_engine_record(kDownstreamCommand, kEmptyInput);
  // Both layers are checked before value() is read: the outer result must hold something and the
  // inner one must be ok. ASSERT leaves the test at the first miss.
  ASSERT_TRUE(ok.has_value());
  ASSERT_TRUE(ok->ok());
  EXPECT_EQ(ok->value(), kEmptyAnswer);
  const auto bad = pv::model::run_engine_record(kDownstreamCommand, nlohmann::json::array());
  ASSERT_TRUE(bad.has_value());
  EXPECT_EQ(bad->error(),
            "invalid length 0, expected struct ComputeDownstreamMovesInput with 6 elements");
  // An empty object makes a command name the first member it needs, so the answer also shows that
  // the name reached the right input type: `footings` for spot footings, `beam` for the other
  // four.
  for (const char* command :
       {"engine_cascade_bearing_columns", "engine_cascade_line_members", "engine_cascade_joists",
        "engine_cascade_frs_vertices", "engine_cascade_spot_footings"}) {
    const auto answer = pv::model::run_engine_record(command, nlohmann::json::object());
    ASSERT_TRUE(answer.has_value()) << command;
    EXPECT_EQ(answer->error(), command == std::string("engine_cascade_spot_footings")
                                   ? "missing field `footings`"
                                   : "missing field `beam`")
        << command;
  }
}

// --- helical piles -------------------------------------------------------------------------

// A 100 px beam moved 20 px down, with a pile at 40 px from its start.
const nlohmann::json kPiles = [] {
  // The copy needs kEmptyInput to be built already. Objects at namespace scope in one file are
  // initialised in the order of their definitions, so this one must stay below it.
  auto j = kEmptyInput;
  // Beams are objects here and not arrays so that a patch can change one coordinate:
  // {"originalBeam":{"x2":0.9}} keeps the other three, whereas an array would be replaced as a
  // whole.
  j["piles"] = nlohmann::json::parse(R"j({"beam":{"x1":0,"y1":20,"x2":100,"y2":20},
    "originalBeam":{"x1":0,"y1":0,"x2":100,"y2":0},"beamId":"b1","piles":[{"id":"p1","x":40,"y":0}]})j");
  return j;
}();

std::string piles(const std::string& patch) {
  return R"j({"piles":)j" + patch + "}";
}
// Replaces the pile list and keeps both beams. Some cases insert text at offset 10 of the result:
// the outer brace, key and colon take offsets 0 to 8 and the inner brace is at 9, so the text
// becomes the first key of the inner record. Even one more space in this prefix would break those
// cases.
std::string pile_list(const std::string& list) {
  return piles(R"j({"piles":)j" + list + "}");
}
std::string answered(const std::string& updates, const std::string& markers = "[]") {
  return answer_with("[]", "[]", pile_result(updates, markers));
}
// record and reaction are raw JSON, either null or a text with its own quotes. prev and next hold
// three ready members apiece: x, y and station, before and after the clamp.
std::string marker(const char* record, const char* reaction, const char* prev, const char* next) {
  return std::string(R"j({"recordId":)j") + record +
         R"j(,"supporterId":"p1","supportedId":"b1","reaction":)j" + reaction + "," + prev + "," +
         next + R"j(,"reason":"rangeClamp"})j";
}

const std::string kShortened = R"j({"beam":{"x1":0,"y1":0,"x2":50,"y2":0}})j";
const std::string kStill = R"j({"beam":{"x1":0,"y1":0,"x2":100,"y2":0}})j";

// A pile keeps its distance in pixels from the beam's start, not its ratio. When the start moves
// from x 0 to 20 and the end stays at 100, p1 at 40 goes to 20 + 40 = 60. p2 at 90 exceeds the new
// length of 80, is clamped to station 80 at x 100, and gets a marker. A stationFt is preferred to
// the projection when it and the beam length are usable: 10 of 25 ft on a 100 px beam is 40 px.
TEST(HelicalPiles, GoldenTable) {
  // Two limits act separately. An overshoot of 0.8 px is clamped without a marker, while 2 px
  // gives one. An update needs a move of 0.5 px along x or y, so 50.3 clamped to 50 is dropped,
  // and so is 0.4 px on both axes, although that distance is about 0.57 px. With a repeated id the
  // first pile that moves is answered: the one at (40, 20) is already in place, so the one at x 10
  // goes to (10, 20) and the third is left out.
  const std::vector<Case> cases = {
      {"a pile keeps its station on a translated beam", "{}",
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"station from feet",
       pile_list(R"j([{"id":"p1","x":40,"y":0,"stationFt":10}])j")
           .insert(10, R"j("beamLengthFeet":25,)j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"feet without a usable beam length: by projection",
       piles(R"j({"beamLengthFeet":0,"piles":[{"id":"p1","x":40,"y":0,"stationFt":1}]})j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"negative beam length: by projection",
       piles(R"j({"beamLengthFeet":-25,"piles":[{"id":"p1","x":40,"y":0,"stationFt":1}]})j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"infinite beam length: by projection",
       piles(R"j({"beamLengthFeet":"$inf","piles":[{"id":"p1","x":40,"y":0,"stationFt":1}]})j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"a NaN station in feet: by projection",
       piles(R"j({"beamLengthFeet":25,"piles":[{"id":"p1","x":40,"y":0,"stationFt":"$nan"}]})j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"past the shortened end: clamped with a marker",
       piles(R"j({"beam":{"x1":0,"y1":0,"x2":50,"y2":0},"piles":[{"id":"p1","x":80,"y":0}]})j"),
       answered("[" + pile("p1", "50.0", "0.0") + "]",
                "[" +
                    marker("null", "null", R"j("prevX":80.0,"prevY":0.0,"prevStationPx":80.0)j",
                           R"j("nextX":50.0,"nextY":0.0,"nextStationPx":50.0)j") +
                    "]")},
      {"the marker carries the pile's record and reaction",
       piles(
           R"j({"beam":{"x1":0,"y1":0,"x2":50,"y2":0},"piles":[{"id":"p1","x":80,"y":0,"recordId":"c7","reaction":"R2"}]})j"),
       answered("[" + pile("p1", "50.0", "0.0") + "]",
                "[" +
                    marker(R"j("c7")j", R"j("R2")j",
                           R"j("prevX":80.0,"prevY":0.0,"prevStationPx":80.0)j",
                           R"j("nextX":50.0,"nextY":0.0,"nextStationPx":50.0)j") +
                    "]")},
      {"within the tolerance: clamped silently",
       piles(R"j({"beam":{"x1":0,"y1":0,"x2":50,"y2":0},"piles":[{"id":"p1","x":50.8,"y":0}]})j"),
       answered("[" + pile("p1", "50.0", "0.0") + "]")},
      {"a clamp under 0.5 px: nothing",
       piles(R"j({"beam":{"x1":0,"y1":0,"x2":50,"y2":0},"piles":[{"id":"p1","x":50.3,"y":0}]})j"),
       kEmptyAnswer},
      {"before the start within the tolerance, moved 0.5 px",
       piles(R"j({"beam":{"x1":0,"y1":0,"x2":100,"y2":0},"piles":[{"id":"p1","x":-0.5,"y":0}]})j"),
       answered("[" + pile("p1", "0.0", "0.0") + "]")},
      {"before the start past the tolerance",
       piles(R"j({"beam":{"x1":0,"y1":0,"x2":100,"y2":0},"piles":[{"id":"p1","x":-2,"y":0}]})j"),
       answered("[" + pile("p1", "0.0", "0.0") + "]",
                "[" +
                    marker("null", "null", R"j("prevX":-2.0,"prevY":0.0,"prevStationPx":-2.0)j",
                           R"j("nextX":0.0,"nextY":0.0,"nextStationPx":0.0)j") +
                    "]")},
      {"a start moved along the beam carries the piles",
       piles(
           R"j({"beam":{"x1":20,"y1":0,"x2":100,"y2":0},"piles":[{"id":"p1","x":40,"y":0},{"id":"p2","x":90,"y":0}]})j"),
       answered(
           "[" + pile("p1", "60.0", "0.0") + "," + pile("p2", "100.0", "0.0") + "]",
           R"j([{"recordId":null,"supporterId":"p2","supportedId":"b1","reaction":null,"prevX":90.0,"prevY":0.0,)j"
           R"j("prevStationPx":90.0,"nextX":100.0,"nextY":0.0,"nextStationPx":80.0,"reason":"rangeClamp"}])j")},
      {"a move of 0.4 px in x and y: nothing",
       piles(
           R"j({"beam":{"x1":0.4,"y1":0.4,"x2":100.4,"y2":0.4},"piles":[{"id":"p1","x":40,"y":0}]})j"),
       kEmptyAnswer},
      {"a pile off the line of an unmoved beam is put on it",
       piles(R"j({"beam":{"x1":0,"y1":0,"x2":100,"y2":0},"piles":[{"id":"p1","x":40,"y":3}]})j"),
       answered("[" + pile("p1", "40.0", "0.0") + "]")},
      {"a rotated beam", piles(R"j({"beam":{"x1":0,"y1":0,"x2":0,"y2":100}})j"),
       answered("[" + pile("p1", "0.0", "40.0") + "]")},
      {"two piles with one id: the first that moves",
       pile_list(
           R"j([{"id":"p1","x":40,"y":20},{"id":"p1","x":10,"y":0},{"id":"p1","x":30,"y":0}])j"),
       answered("[" + pile("p1", "10.0", "20.0") + "]")},
      {"a non-finite pile is passed over",
       pile_list(
           R"j([{"id":"p1","x":"$inf","y":0},{"id":"p1","x":40,"y":"$nan"},{"id":"p1","x":40,"y":0}])j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      {"new beam shorter than 1 px", piles(R"j({"beam":{"x1":0,"y1":0,"x2":0.5,"y2":0.5}})j"),
       kEmptyAnswer},
      {"old beam shorter than 1 px", piles(R"j({"originalBeam":{"x2":0.9}})j"), kEmptyAnswer},
      // A NaN length is not shorter than 1 px: the station is NaN, in range, and clamps to 0.
      {"old beam of NaN length: the pile goes to the new start, no marker",
       piles(R"j({"originalBeam":{"x2":"$nan"}})j"),
       answered("[" + pile("p1", "0.0", "20.0") + "]")},
      {"beam id does not select piles", piles(R"j({"beamId":"other"})j"),
       answered("[" + pile("p1", "40.0", "20.0") + "]")},
      // decoding
      {"pile list an object", pile_list(R"j({"p1":{}})j"),
       kDownstreamErr + "invalid type: map, expected a sequence"},
      {"pile as six values",
       pile_list(R"j([["p1",10,20,null,null,3.5]])j").insert(10, R"j("beamLengthFeet":10,)j"),
       answered("[" + pile("p1", "35.0", "20.0") + "]")},
      {"pile as five values", pile_list(R"j([["p1",10,20,null,null]])j"),
       kDownstreamErr + "invalid length 5, expected struct CascadePile with 6 elements"},
      {"pile not a record", pile_list("[1]"),
       kDownstreamErr + "invalid type: integer `1`, expected struct CascadePile"},
      {"pile without y", pile_list(R"j([{"id":"p1","x":1}])j"), kDownstreamErr + "missing field `y`"},
      {"pile x null", pile_list(R"j([{"id":"p1","x":null,"y":1}])j"),
       kDownstreamErr + "invalid type: null, expected f64"},
      {"record id a number", pile_list(R"j([{"id":"p1","x":1,"y":1,"recordId":1}])j"),
       kDownstreamErr + "invalid type: integer `1`, expected a string"},
      {"reaction a boolean", pile_list(R"j([{"id":"p1","x":1,"y":1,"reaction":true}])j"),
       kDownstreamErr + "invalid type: boolean `true`, expected a string"},
      {"station a string", pile_list(R"j([{"id":"p1","x":1,"y":1,"stationFt":"1"}])j"),
       kDownstreamErr + "invalid type: string \"1\", expected f64"},
      {"beam length a string", piles(R"j({"beamLengthFeet":"1"})j"),
       kDownstreamErr + "invalid type: string \"1\", expected f64"},
      {"pile input without piles", piles(R"j({"piles":null})j"), kDownstreamErr + "missing field `piles`"},
      {"pile input without beam id", piles(R"j({"beamId":null,"beam":null})j"),
       kDownstreamErr + "missing field `beam`"},
  };
  // A merge patch replaces an array whole, with the nulls in it, so a null x inside the pile list
  // reaches the decoder and gives a type error. A null beam or pile list is removed and gives a
  // missing field.
  run_cases(kDownstreamCommand, kPiles, cases);
}

TEST(HelicalPiles, ArrayForms) {
  auto input = kEmptyInput;
  // The five positions are beam, originalBeam, beamId, the length in feet and the list. The length
  // may be null but must hold its place; dropping the list leaves four elements, which is refused,
  // and so is a sixth.
  input["piles"] = nlohmann::json::parse(
      R"j([[0,20,100,20],[0,0,100,0],"b1",null,[["p1",40,0,null,null,null]]])j");
  EXPECT_EQ(run_input(kDownstreamCommand, input), answered("[" + pile("p1", "40.0", "20.0") + "]"));
  input["piles"] = nlohmann::json::parse(R"j([[0,20,100,20],[0,0,100,0],"b1",null])j");
  EXPECT_EQ(run_input(kDownstreamCommand, input),
            kDownstreamErr + "invalid length 4, expected struct CascadeHelicalPilesInput with 5 elements");
  input["piles"] = nlohmann::json::parse(R"j([[0,20,100,20],[0,0,100,0],"b1",null,[],0])j");
  EXPECT_EQ(run_input(kDownstreamCommand, input),
            kDownstreamErr + "invalid length 6, expected fewer elements in array");
}

}  // namespace
