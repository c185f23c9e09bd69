/*
 * Checks two linked pieces of beam geometry: how columns standing under a beam's reactions are
 * moved when the beam changes, and where those reactions lie along the beam. The column tests send
 * JSON through the named command and compare the answer, or the error, as text. The support tests
 * decode a single beam, call the model functions directly and flatten the result into a short
 * string. Both rest on the same rule: a reaction's place comes from the span lengths, and a column
 * shifts by the difference between its reaction's old and new place.
 */
#include <string>
#include <vector>

#include "cascade/cascade.hpp"
#include "cascade_test_util.hpp"
#include "pv/value/json/json_value.hpp"

namespace {

using namespace pv::model::test;
using pv::model::LinearMember;

// Passed to the helpers as the command to run; the same name is spelled out again inside the error
// texts below, so a rename has to reach all of them.
constexpr const char* kBearingColumnsCommand = "engine_cascade_bearing_columns";
// Prefix shared by failures found while decoding `input`. Kept as a std::string so that the tables
// can append a literal to it with `+`.
const std::string kBearingColumnsErr = "ERR invalid args `input` for command `engine_cascade_bearing_columns`: ";

// A beam translated by (10, 5), with column C1 standing at its end reaction.
const nlohmann::json kBearingColumnsBase = nlohmann::json::parse(R"j({
  "beam":{"x1":10,"y1":5,"x2":110,"y2":5},
  "originalBeam":{"x1":0,"y1":0,"x2":100,"y2":0},
  "bearingSources":[[2,["C1"]]],
  "columns":[{"id":"C1","x":100,"y":0}]})j");

// Worked from the base input: reaction 2 is the beam's far end, which goes from (100,0) to
// (110,5), so the displacement is (10,5) and C1 at (100,0) lands on (110,5). Coordinates are
// written as floating point even where the input held integers, and the key order is part of the
// compared text.
constexpr const char* kC1Moved =
    R"j([{"id":"C1","memberType":"column","arrayKey":"columns","x":110.0,"y":5.0}])j";

// Three supports, spans of 4 and 8 ft over 12 ft: R2 a third of the way along.
constexpr const char* kThreeSupports =
    R"j({"supports":[{},{},{}],"spans":[{"lengthFeet":4},{"lengthFeet":8}],"lengthFeet":12})j";

// Behaviour cases come first, decoding failures after them. Two outcomes are easy to confuse: a
// reaction absent from the original beam yields no entry at all, while one that exists there but
// not on the new beam still yields the column, at its old position. Callers therefore see an
// unmoved column in the answer, not a gap.
TEST(CascadeBearingColumns, GoldenTable) {
  // A std::string copy, because the cases splice it between raw literals with `+`, and two `const
  // char*` operands cannot be added.
  const std::string three = kThreeSupports;
  // Each second value is a patch on the base input: objects merge key by key, arrays are replaced
  // whole, and null removes a key, which is how `"y2":null` leads to a missing field. In the
  // interior case R2 sits at 4/12 of the length, so it goes from 40 on the 120 px beam to 80 on
  // the 240 px one and A moves by 40. Under two reactions, reaction 1 has displacement 0 and
  // reaction 2 has 100; C1 stays at 100 because the first one listed wins.
  const std::vector<Case> cases = {
      {"column at the end reaction follows the beam", "{}", kC1Moved},
      {"no columns", R"j({"columns":[]})j", "[]"},
      {"no bearing sources", R"j({"bearingSources":[]})j", "[]"},
      {"empty id list, reaction 0, reaction past the last and an unknown id contribute nothing",
       R"j({"bearingSources":[[2,[]],[0,["C1"]],[3,["C1"]],[2,["nobody"]],[2,["C1"]]]})j",
       kC1Moved},
      {"a column under two reactions is moved once, by the first",
       R"j({"beam":{"x1":0,"y1":0,"x2":200,"y2":0},"bearingSources":[[1,["C1"]],[2,["C1"]]]})j",
       R"j([{"id":"C1","memberType":"column","arrayKey":"columns","x":100.0,"y":0.0}])j"},
      {"two columns with one id: the first is moved, once",
       R"j({"bearingSources":[[2,["C1","C1"]]],"columns":[{"id":"C1","x":100,"y":0},{"id":"C1","x":7,"y":7}]})j",
       kC1Moved},
      {"ids compared byte for byte", R"j({"bearingSources":[[2,["c1","C1 "]]]})j", "[]"},
      {"original beam shorter than 1 px", R"j({"originalBeam":{"x2":0.5,"y2":0.5}})j", "[]"},
      {"original beam exactly 1 px", R"j({"originalBeam":{"x2":1},"bearingSources":[[1,["C1"]]]})j",
       R"j([{"id":"C1","memberType":"column","arrayKey":"columns","x":110.0,"y":5.0}])j"},
      {"no threshold: an unmoved reaction still answers",
       R"j({"beam":{"x1":0,"y1":0,"x2":100,"y2":0}})j",
       R"j([{"id":"C1","memberType":"column","arrayKey":"columns","x":100.0,"y":0.0}])j"},
      {"a reaction the new beam lost has no displacement",
       (R"j({"originalBeam":{"geometry":)j" + three + R"j(},"bearingSources":[[3,["C1"]]]})j"),
       R"j([{"id":"C1","memberType":"column","arrayKey":"columns","x":100.0,"y":0.0}])j"},
      {"interior reaction at its span station",
       (R"j({"beam":{"x1":0,"y1":0,"x2":240,"y2":0,"geometry":)j" + three +
        R"j(},"originalBeam":{"x1":0,"y1":0,"x2":120,"y2":0,"geometry":)j" + three +
        R"j(},"bearingSources":[[2,["A"]],[3,["B"]]],"columns":[{"id":"A","x":40,"y":0},{"id":"B","x":120,"y":3}]})j"),
       R"j([{"id":"A","memberType":"column","arrayKey":"columns","x":80.0,"y":0.0},)j"
       R"j({"id":"B","memberType":"column","arrayKey":"columns","x":240.0,"y":3.0}])j"},
      {"a new beam under 1 px keeps only its start reaction",
       (R"j({"beam":{"x1":7,"y1":7,"x2":7.5,"y2":7},"originalBeam":{"geometry":)j" + three +
        R"j(},"bearingSources":[[1,["A"]],[2,["B"]],[3,["C"]]],)j"
        R"j("columns":[{"id":"A","x":0,"y":0},{"id":"B","x":50,"y":0},{"id":"C","x":100,"y":0}]})j"),
       R"j([{"id":"A","memberType":"column","arrayKey":"columns","x":7.0,"y":7.0},)j"
       R"j({"id":"B","memberType":"column","arrayKey":"columns","x":50.0,"y":0.0},)j"
       R"j({"id":"C","memberType":"column","arrayKey":"columns","x":100.0,"y":0.0}])j"},
      {"geometry null and supports empty give the two ends",
       R"j({"beam":{"geometry":null},"originalBeam":{"geometry":{"supports":[],"spans":[]}}})j",
       kC1Moved},
      {"lengthFeet null equals absent",
       (R"j({"beam":{"geometry":{"supports":[{},{}],"spans":[{"lengthFeet":5}],"lengthFeet":null}},)j"
        R"j("originalBeam":{"geometry":{"supports":[{},{}],"spans":[{"lengthFeet":5}]}}})j"),
       kC1Moved},
      {"unknown keys ignored",
       R"j({"extra":[1],"beam":{"z":"q"},"columns":[{"id":"C1","x":100,"y":0,"w":{}}]})j",
       kC1Moved},
      {"non-finite sums written as null", R"j({"columns":[{"id":"C1","x":"$inf","y":0}]})j",
       R"j([{"id":"C1","memberType":"column","arrayKey":"columns","x":null,"y":5.0}])j"},
      {"escaped ids",
       R"j({"bearingSources":[[2,["a\"b\\c\n"]]],"columns":[{"id":"a\"b\\c\n","x":0,"y":0}]})j",
       R"j([{"id":"a\"b\\c\n","memberType":"column","arrayKey":"columns","x":10.0,"y":5.0}])j"},
      {"largest reaction number is just unknown",
       R"j({"bearingSources":[[18446744073709551615,["C1"]]]})j", "[]"},
      // decoding
      {"reaction written 2.0", R"j({"bearingSources":[[2.0,["C1"]]]})j",
       "invalid type: floating point `2.0`, expected u64", Match::contains},
      {"reaction written 2e0", R"j({"bearingSources":[[2e0,["C1"]]]})j", "expected u64",
       Match::contains},
      {"negative reaction", R"j({"bearingSources":[[-1,["C1"]]]})j",
       (kBearingColumnsErr + "invalid value: integer `-1`, expected u64")},
      {"reaction past 64 bits", R"j({"bearingSources":[[18446744073709551616,["C1"]]]})j",
       "expected u64", Match::contains},
      {"pair not an array", R"j({"bearingSources":[2]})j",
       (kBearingColumnsErr + "invalid type: integer `2`, expected a tuple of size 2")},
      {"pair of one value", R"j({"bearingSources":[[2]]})j",
       (kBearingColumnsErr + "invalid length 1, expected a tuple of size 2")},
      {"pair of no value", R"j({"bearingSources":[[]]})j",
       (kBearingColumnsErr + "invalid length 0, expected a tuple of size 2")},
      {"pair of three values", R"j({"bearingSources":[[2,["C1"],3]]})j",
       (kBearingColumnsErr + "invalid length 3, expected fewer elements in array")},
      {"id list not an array", R"j({"bearingSources":[[2,"C1"]]})j",
       (kBearingColumnsErr + "invalid type: string \"C1\", expected a sequence")},
      {"id not a string", R"j({"bearingSources":[[2,[7]]]})j",
       (kBearingColumnsErr + "invalid type: integer `7`, expected a string")},
      {"columns not an array", R"j({"columns":{}})j",
       (kBearingColumnsErr + "invalid type: map, expected a sequence")},
      {"column not a record", R"j({"columns":[true]})j",
       (kBearingColumnsErr + "invalid type: boolean `true`, expected struct CascadeColumn")},
      {"empty column names id", R"j({"columns":[{}]})j", (kBearingColumnsErr + "missing field `id`")},
      {"column short array", R"j({"columns":[["C1",1]]})j",
       (kBearingColumnsErr + "invalid length 2, expected struct CascadeColumn with 3 elements")},
      {"coordinate a string", R"j({"beam":{"x1":"10"}})j",
       (kBearingColumnsErr + "invalid type: string \"10\", expected f64")},
      {"beam not a record", R"j({"beam":3})j",
       (kBearingColumnsErr + "invalid type: integer `3`, expected struct LinearMember")},
      {"beam missing y2", R"j({"beam":{"y2":null}})j", (kBearingColumnsErr + "missing field `y2`")},
      {"beam as four values", R"j({"beam":[10,5,110,5]})j",
       (kBearingColumnsErr + "invalid length 4, expected struct LinearMember with 5 elements")},
      {"beam as five values", R"j({"beam":[10,5,110,5,null]})j", kC1Moved},
      {"geometry not a record", R"j({"beam":{"geometry":"g"}})j",
       (kBearingColumnsErr + "invalid type: string \"g\", expected struct BeamGeometry")},
      {"geometry without spans", R"j({"beam":{"geometry":{"supports":[]}}})j",
       (kBearingColumnsErr + "missing field `spans`")},
      {"geometry as two values", R"j({"beam":{"geometry":[[],[]]}})j",
       (kBearingColumnsErr + "invalid length 2, expected struct BeamGeometry with 3 elements")},
      {"support as no values", R"j({"beam":{"geometry":{"supports":[[]],"spans":[]}}})j",
       (kBearingColumnsErr + "invalid length 0, expected struct Support with 1 element")},
      {"span as two values", R"j({"beam":{"geometry":{"supports":[],"spans":[[1,2]]}}})j",
       (kBearingColumnsErr + "invalid length 2, expected fewer elements in array")},
      {"span not a record", R"j({"beam":{"geometry":{"supports":[],"spans":[null]}}})j",
       (kBearingColumnsErr + "invalid type: null, expected struct Span")},
      {"condition not a string",
       R"j({"beam":{"geometry":{"supports":[{"condition":5}],"spans":[]}}})j",
       (kBearingColumnsErr + "invalid type: integer `5`, expected a string")},
      {"lengthFeet not a number",
       R"j({"beam":{"geometry":{"supports":[],"spans":[{"lengthFeet":"4"}]}}})j",
       (kBearingColumnsErr + "invalid type: string \"4\", expected f64")},
      {"a bad value is reported before a missing field", R"j({"beam":null,"columns":[{"id":1}]})j",
       (kBearingColumnsErr + "invalid type: integer `1`, expected a string")},
  };
  // Cases marked `Match::contains` pin just a fragment of the message; the others give the whole
  // text.
  run_cases(kBearingColumnsCommand, kBearingColumnsBase, cases);
}

// Covers the shape of the whole input, which patches on a base object cannot express: records
// given as plain arrays, null, and an absent key.
TEST(CascadeBearingColumns, InputForms) {
  // Values are matched to fields by position: beam, original beam, bearing sources, columns.
  // Inside a beam the fifth slot is the geometry, and it must be present even when null, since
  // four values are rejected as too short.
  const auto array = nlohmann::json::parse(
      R"j([[10,5,110,5,null],[0,0,100,0,null],[[2,["C1"]]],[["C1",100,0]]])j");
  // The positional form must give the same answer as the keyed base input.
  EXPECT_EQ(run_input(kBearingColumnsCommand, array), kC1Moved);
  // The three values present are all valid, so the length is the only thing left to report. Too
  // few elements names the record and its expected size.
  EXPECT_EQ(
      run_input(kBearingColumnsCommand, nlohmann::json::parse(R"j([[10,5,110,5,null],[0,0,100,0,null],[]])j")),
      kBearingColumnsErr + "invalid length 3, expected struct CascadeBearingColumnsInput with 4 elements");
  // Starts from the valid array, so the extra fifth value is the sole defect. Too many elements
  // gives a different wording from too few, without the record's name.
  auto more = array;
  more.push_back(nullptr);
  EXPECT_EQ(run_input(kBearingColumnsCommand, more), kBearingColumnsErr + "invalid length 5, expected fewer elements in array");
  // A null input counts as present but of the wrong type, unlike the absent key tested at the end.
  EXPECT_EQ(run_input(kBearingColumnsCommand, nullptr),
            kBearingColumnsErr + "invalid type: null, expected struct CascadeBearingColumnsInput");
  // With several fields missing, the first in declaration order is named.
  EXPECT_EQ(run_input(kBearingColumnsCommand, nlohmann::json::object()), kBearingColumnsErr + "missing field `beam`");
  // `originalBeam` and `columns` are both absent, and the earlier one is reported although the
  // later `bearingSources` was supplied. The beam is an array inside a keyed record, so the two
  // forms may be mixed.
  EXPECT_EQ(run_input(kBearingColumnsCommand,
                      nlohmann::json::parse(R"j({"beam":[0,0,1,1,null],"bearingSources":[]})j")),
            kBearingColumnsErr + "missing field `originalBeam`");
  // Uses `run`, which takes the full argument object, in place of `run_input`, so the `input` key
  // itself can be left out.
  EXPECT_EQ(run(kBearingColumnsCommand, nlohmann::json::object()),
            "ERR invalid args `input` for command `engine_cascade_bearing_columns`: command "
            "engine_cascade_bearing_columns missing required key input");
}

// --- support positions ---------------------------------------------------------------------

struct PositionsCase {
  // Printed when the case fails.
  const char* name;
  // Complete JSON each time; no base is merged in, unlike the column cases.
  const char* beam;      // a LinearMember
  const char* expected;  // label@x,y per reaction, "*" after a free one
};

// Flattens the positions into one line, so a single string comparison covers count, order, labels,
// coordinates, free flags and indices together.
std::string positions_text(const char* beam_json) {
  // JSON has no literal for infinity or NaN; the table writes them as "$inf" and "$nan", which a
  // plain parse would leave as strings that fail to decode as numbers.
  const auto j = parse_case(beam_json);
  auto beam = pv::model::decode<LinearMember>(pv::value::json::view(j));
  // Returned as text, so a beam that fails to decode shows its message in the failed comparison
  // and `value()` is not reached without a value.
  if (!beam.ok()) return "decode error: " + beam.error();
  std::string out;
  for (const auto& p : pv::model::get_support_positions(beam.value())) {
    if (!out.empty()) out += ' ';
    // `dump` keeps the decimal point, giving `0.0` for zero, and writes non-finite numbers as
    // `null`, which is why an infinite x2 appears as `R2@null,0.0`.
    out +=
        p.label + "@" + nlohmann::json(p.point.x).dump() + "," + nlohmann::json(p.point.y).dump();
    if (p.free) out += '*';
    // Labels count from 1 and support indices from 0, so R1 pairs with `#0`.
    out += "#" + std::to_string(p.supportIndex);
  }
  return out;
}

// A support's place is its station, the sum of the spans before it, divided by L and applied to
// the drawn beam. L is `lengthFeet` when given, else the sum of the spans. A free support at
// either end is pinned to that end whatever its station.
TEST(SupportPositions, Table) {
  // With `lengthFeet` 40 and spans 10 and 20, the stations 0, 10 and 30 fall at 0, 100 and 300 on
  // a 400 px beam; the last support stops short of the end. Without `lengthFeet`, spans 10 and 20
  // give L = 30, so the middle support on a 90 px beam is at 10/30 of it, or 30. A station of 15
  // over L = 10 lands at 150 on a 100 px beam.
  const std::vector<PositionsCase> cases = {
      {"no geometry: the two ends", R"j({"x1":0,"y1":0,"x2":120,"y2":60})j",
       "R1@0.0,0.0#0 R2@120.0,60.0#1"},
      {"empty supports: the two ends",
       R"j({"x1":0,"y1":0,"x2":120,"y2":0,"geometry":{"supports":[],"spans":[]}})j",
       "R1@0.0,0.0#0 R2@120.0,0.0#1"},
      {"shorter than 1 px: one point",
       R"j({"x1":5,"y1":5,"x2":5.5,"y2":5.5,"geometry":{"supports":[{},{},{}],"spans":[]}})j",
       "R1@5.0,5.0#0"},
      {"an infinite length is not shorter than 1 px", R"j({"x1":0,"y1":0,"x2":"$inf","y2":0})j",
       "R1@0.0,0.0#0 R2@null,0.0#1"},
      {"a NaN length is not shorter than 1 px", R"j({"x1":0,"y1":0,"x2":"$nan","y2":0})j",
       "R1@0.0,0.0#0 R2@null,0.0#1"},
      {"a NaN lengthFeet is taken: unpinned supports at the start, a free last one at the end",
       R"j({"x1":0,"y1":0,"x2":90,"y2":0,"geometry":{"supports":[{},{},{"condition":"free"}],
           "spans":[{"lengthFeet":10},{"lengthFeet":20}],"lengthFeet":"$nan"}})j",
       "R1@0.0,0.0#0 R2@0.0,0.0#1 R3@90.0,0.0*#2"},
      {"spans summing to NaN: every unpinned support at the start",
       R"j({"x1":0,"y1":0,"x2":90,"y2":0,"geometry":{"supports":[{},{}],
           "spans":[{"lengthFeet":"$nan"}]}})j",
       "R1@0.0,0.0#0 R2@0.0,0.0#1"},
      {"free ends pinned, L from the spans",
       R"j({"x1":0,"y1":0,"x2":90,"y2":0,"geometry":{"supports":[{"condition":"free"},{},{"condition":"free"}],
           "spans":[{"lengthFeet":10},{"lengthFeet":20}]}})j",
       "R1@0.0,0.0*#0 R2@30.0,0.0#1 R3@90.0,0.0*#2"},
      {"lengthFeet wins over the spans",
       R"j({"x1":0,"y1":0,"x2":400,"y2":0,"geometry":{"supports":[{},{},{}],
           "spans":[{"lengthFeet":10},{"lengthFeet":20}],"lengthFeet":40}})j",
       "R1@0.0,0.0#0 R2@100.0,0.0#1 R3@300.0,0.0#2"},
      {"fewer spans than supports: later supports repeat the last station",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{},{}],"spans":[{"lengthFeet":10}],
           "lengthFeet":10}})j",
       "R1@0.0,0.0#0 R2@100.0,0.0#1 R3@100.0,0.0#2"},
      {"zero lengths: L = 1, every support at the start",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{}],"spans":[{"lengthFeet":0},{"lengthFeet":0}],
           "lengthFeet":0}})j",
       "R1@0.0,0.0#0 R2@0.0,0.0#1"},
      {"a span without a length counts 0",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{},{}],"spans":[{},{"lengthFeet":4}]}})j",
       "R1@0.0,0.0#0 R2@0.0,0.0#1 R3@100.0,0.0#2"},
      {"stations past L are not clamped",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{}],"spans":[{"lengthFeet":15}],"lengthFeet":10}})j",
       "R1@0.0,0.0#0 R2@150.0,0.0#1"},
      {"negative L puts every support at the start",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{}],"spans":[{"lengthFeet":5}],"lengthFeet":-10}})j",
       "R1@0.0,0.0#0 R2@0.0,0.0#1"},
      {"a free interior support keeps its station",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{"condition":"free"},{}],
           "spans":[{"lengthFeet":1},{"lengthFeet":3}]}})j",
       "R1@0.0,0.0#0 R2@25.0,0.0*#1 R3@100.0,0.0#2"},
      {"Free in another case is not free",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{"condition":"Free"}],
           "spans":[{"lengthFeet":1}],"lengthFeet":2}})j",
       "R1@0.0,0.0#0 R2@50.0,0.0#1"},
      {"a single free support sits on the start",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{"condition":"free"}],"spans":[]}})j",
       "R1@0.0,0.0*#0"},
      {"a free last support sits on the end whatever the spans",
       R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{"condition":"free"}],
           "spans":[{"lengthFeet":1}],"lengthFeet":4}})j",
       "R1@0.0,0.0#0 R2@100.0,0.0*#1"},
  };
  // EXPECT keeps going after a mismatch, so one run reports every failing case by name.
  for (const auto& c : cases) EXPECT_EQ(positions_text(c.beam), c.expected) << c.name;
}

// The map turns one-based reaction labels into zero-based support indices.
TEST(SupportPositions, ReactionIndexMap) {
  // Four supports with no spans: the stations all coincide, yet each support must still get its
  // own entry.
  const auto j = nlohmann::json::parse(
      R"j({"x1":0,"y1":0,"x2":100,"y2":0,"geometry":{"supports":[{},{},{},{}],"spans":[]}})j");
  const auto beam = pv::model::decode<LinearMember>(pv::value::json::view(j)).value();
  const auto index = pv::model::build_reaction_to_support_index_map(beam);
  // ASSERT ends the test on a wrong size, before the lookups below, where `at` throws for a
  // missing key.
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index.at("R1"), 0u);
  EXPECT_EQ(index.at("R4"), 3u);
  // The labels just outside the range must be absent, which guards against an off-by-one at either
  // end.
  EXPECT_FALSE(index.contains("R0"));
  EXPECT_FALSE(index.contains("R5"));
}

}  // namespace
