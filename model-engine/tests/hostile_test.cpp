/*
 * Feeds the engine commands input that is legal to build but awkward to process: arrays nested
 * 100000 deep, lists of 100000 and 200000 entries, numbers near the limits of a double, and
 * strings that are not UTF-8. The cases go through the same text-returning helpers as ordinary
 * calls, so a refusal shows up as an "ERR ..." string and not as an exception. Where the exact
 * figures do not matter, a test only requires that the answer parses as JSON.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine_test_util.hpp"

namespace {

using namespace pv::model::test;

const nlohmann::json kHostileFrs = nlohmann::json::parse(R"j({
  "recordId":"c1","supportingId":"b1","supportedId":"f1",
  "supporterNext":{"x1":0,"y1":0,"x2":50,"y2":0},"polygon":[],"bearingEdges":[]})j");

nlohmann::json deep_array(int depth) {
  nlohmann::json deep = 0;
  // Builds from the inside out with a loop, so making the value needs no recursion: depth 2 gives
  // [[0]], depth 0 the bare number 0.
  for (int i = 0; i < depth; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  return deep;
}

// Runs the command with the record under `input`, moving rather than copying (copying a
// parsed value is recursive in the JSON library; the engine itself never copies it).
std::string run_moved(std::string_view command, nlohmann::json input) {
  // The parameter is taken by value, so callers must hand over a deep value with std::move;
  // passing a named value would make the recursive copy at the call itself.
  nlohmann::json args = nlohmann::json::object();
  args["input"] = std::move(input);
  return run(command, args);
}

TEST(HostileInput, DeepNestingIsNotFollowed) {
  constexpr int kDepth = 100000;
  // Under a key the record does not know: skipped unread.
  nlohmann::json frs = kHostileFrs;
  frs["unknown"] = deep_array(kDepth);
  EXPECT_EQ(run_moved("engine_reconcile_floor_roof_system", std::move(frs)), R"j("noChange")j");
  // In place of a record or a number: refused at the first level.
  frs = kHostileFrs;
  // A record may also be given as an array of its fields in order. The outer array is therefore
  // read as the record and its first element as x1, which is why the message asks for an f64.
  frs["supporterNext"] = deep_array(kDepth);
  EXPECT_EQ(run_moved("engine_reconcile_floor_roof_system", std::move(frs)),
            "ERR invalid args `input` for command `engine_reconcile_floor_roof_system`: invalid type: sequence, "
            "expected f64");
  frs = kHostileFrs;
  frs["supporterNext"] = nlohmann::json::object();
  frs["supporterNext"]["x1"] = deep_array(kDepth);
  EXPECT_EQ(run_moved("engine_reconcile_floor_roof_system", std::move(frs)),
            "ERR invalid args `input` for command `engine_reconcile_floor_roof_system`: invalid type: sequence, "
            "expected f64");
  // The same rule applied to the whole input: the first positional field is recordId, so a string
  // is expected.
  EXPECT_EQ(run_moved("engine_reconcile_joist_bearing", deep_array(kDepth)),
            "ERR invalid args `input` for command `engine_reconcile_joist_bearing`: invalid type: sequence, "
            "expected a string");
}

TEST(HostileInput, HugeArrays) {
  nlohmann::json frs = kHostileFrs;
  nlohmann::json polygon = nlohmann::json::array();
  for (int i = 0; i < 200000; ++i) polygon.push_back({{"x", i}, {"y", 0}});
  frs["polygon"] = std::move(polygon);
  nlohmann::json edges = nlohmann::json::array();
  // The indices run from 0 down to -99999, so all but the first are negative.
  for (int i = 0; i < 100000; ++i) edges.push_back({{"edgeIndex", -i}, {"supportRefId", "b1"}});
  frs["bearingEdges"] = std::move(edges);
  const std::string text = run_input("engine_reconcile_floor_roof_system", frs);
  // rfind with position 0 can match only at the start, which makes it a prefix test that does not
  // search the long text.
  ASSERT_EQ(text.rfind(R"j({"clampOrDisconnect":)j", 0), 0u);
  EXPECT_TRUE(nlohmann::json::accept(text));
  EXPECT_NE(text.find(R"j("edgeIdxLabel":"100000 edges")j"), std::string::npos);
}

TEST(HostileInput, ExtremeNumbersGiveNoChangeOrNulls) {
  const nlohmann::json line = nlohmann::json::parse(R"j({"recordId":"c","reaction":"R2","supportingId":"b",
      "supportedId":"w","supported":{"x1":0,"y1":0,"x2":1.7976931348623157e308,"y2":0},"supportedArrayKey":"walls",
      "supporterNext":{"x1":-1.7976931348623157e308,"y1":0,"x2":1.7976931348623157e308,"y2":0},
      "supporterNextLen":{"combinedBeam":1e308}})j");
  EXPECT_EQ(run_input("engine_reconcile_wall_bearing", line), R"j("noChange")j");

  // Finite input whose arithmetic overflows: the answer stays valid JSON with null in place.
  const nlohmann::json column = nlohmann::json::parse(R"j({"recordId":"c1","reaction":"","supportingId":"b1",
      "supportedId":"col1","colX":1.7976931348623157e308,"colY":-1.7976931348623157e308,"colId":"col1",
      "colArrayKey":"columns","colLinkedBeamId":"b1","beamNext":{"x1":0,"y1":0,"x2":1e300,"y2":0},
      "beamPrev":{"x1":-1e308,"y1":1e308,"x2":0,"y2":0}})j");
  // JSON has no token for infinity or NaN, so accept() fails if an overflowed number is written
  // out as such.
  const std::string text = run_input("engine_reconcile_column_above_beam", column);
  EXPECT_TRUE(nlohmann::json::accept(text)) << text;

  // Mixes both ends of the range: w divided by lengthFeet is about 1.8e308 / 1e-308, which
  // overflows, and 5e-324 is the smallest positive double.
  const nlohmann::json joist = nlohmann::json::parse(R"j({"recordId":"c1","reaction":"R2","supportingId":"b1",
      "supportedId":"j1","joist":{"x":-1e308,"y":0,"w":1.7976931348623157e308,"h":1e308,"rotated":true,
      "supports":[{"posFt":-1e308},{"posFt":1e308}],"lengthFeet":1e-308},"joistId":"j1","joistArrayKey":"joists",
      "supporterNext":{"x1":1e308,"y1":-1e308,"x2":-1e308,"y2":1e308},"supporterNextLen":{"concreteColumn":5e-324},
      "supporterPrev":{"x1":0,"y1":0,"x2":0,"y2":0}})j");
  const std::string joist_text = run_input("engine_reconcile_joist_bearing", joist);
  EXPECT_TRUE(nlohmann::json::accept(joist_text)) << joist_text;
}

TEST(HostileInput, InvalidUtf8InStringsStillGivesValidJson) {
  // The native JSON reader refuses invalid UTF-8; a value built another way can still hold it.
  nlohmann::json frs = nlohmann::json::parse(R"j({"recordId":"c1","supportingId":"b1","supportedId":"f1",
      "supporterNext":{"x1":0,"y1":0,"x2":50,"y2":0},
      "polygon":[{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100}],
      "bearingEdges":[{"edgeIndex":0,"supportRefId":"b1"}]})j");
  // 0xff is never valid in UTF-8 and 0xc3 opens a two-byte sequence that is cut off here. Each
  // becomes its own U+FFFD (EF BF BD), hence two of them after the "c" below.
  frs["recordId"] = std::string("c\xff\xc3", 3);
  // These bytes encode the surrogate U+D800, which UTF-8 forbids although the byte pattern looks
  // like a normal three-byte character.
  frs["frsTag"] = std::string("\xed\xa0\x80", 3);
  const std::string text = run_input("engine_reconcile_floor_roof_system", frs);
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;
  const auto back = nlohmann::json::parse(text);
  EXPECT_EQ(back["clampOrDisconnect"]["recordId"], "c\xEF\xBF\xBD\xEF\xBF\xBD");

  const auto reason = run(std::string_view("engine_array_key_for_type"),
                          nlohmann::json{{"memberType", std::string("\xff", 1)}});
  EXPECT_EQ(reason, "null");
}

}  // namespace
