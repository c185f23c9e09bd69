#include <vector>

#include "engine_test_util.hpp"

namespace {

using namespace pv::model::test;

// A column 3 px above the middle of a 100 px beam that moved 10 px.
const nlohmann::json kColumn = nlohmann::json::parse(R"j({
  "recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"col1","recordTargetRatio":0.4,
  "colX":50,"colY":3,"colTag":"C1","colId":"col1","colArrayKey":"columns","colLinkedBeamId":"b1",
  "beamNext":{"x1":0,"y1":0,"x2":100,"y2":0},"beamNextTag":"B1","beamPrev":{"x1":0,"y1":10,"x2":100,"y2":10}})j");

constexpr const char* kAtThreshold =
    R"j({"pendingDecision":{"recordId":"c1","decisionKind":"translateOrDisconnectColumn","supportingId":"b1",)j"
    R"j("supportedId":"col1","supportingTag":"B1","supportedTag":"C1","reactionLabel":"R1",)j"
    R"j("delta":{"feet":null,"distancePx":3.0,"direction":"follow"},"options":[)j"
    R"j({"id":"translateWithBeam","label":"Translate C1 with B1 (3 px)","updates":[],"warn":null},)j"
    R"j({"id":"disconnect","label":"Disconnect C1 from B1 — keep C1 where it was","updates":[)j"
    R"j({"arrayKey":"columns","id":"col1","patch":{"x":50.0,"y":3.0,"clearLinkedBeamRefs":true}},)j"
    R"j({"arrayKey":"connections","id":"c1","patch":{"status":"orphan_brokenGeom"}}],"warn":null}]}})j";

TEST(ColumnAboveBeam, GoldenTable) {
  const std::vector<GoldenCase> cases = {
      {"follows the beam", "{}",
       R"j({"autoExtend":{"updates":[{"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":0.5}}}],"banner":null}})j"},
      {"ratio 1.005 is clamped to 1", R"j({"colX":100.5})j",
       R"j({"autoExtend":{"updates":[{"arrayKey":"connections","id":"c1","patch":{"geometry":{"targetRatio":1.0}}}],"banner":null}})j"},
      {"not linked", R"j({"colLinkedBeamId":null})j", R"j("noChange")j"},
      {"linked to the beam in another letter case", R"j({"colLinkedBeamId":"B1"})j", R"j("noChange")j"},
      {"linked to another beam", R"j({"colLinkedBeamId":"b2"})j", R"j("noChange")j"},
      {"beam moved 0.49 px", R"j({"beamPrev":{"y1":0.49,"y2":0.49},"colY":70})j", R"j("noChange")j"},
      {"beam moved exactly 0.5 px", R"j({"beamPrev":{"y1":0.5,"y2":0}})j", R"j({"autoExtend":)j", Match::prefix},
      {"beam of no length", R"j({"beamNext":{"x1":5,"y1":5,"x2":5,"y2":5}})j", R"j("noChange")j"},
      {"ratio already recorded", R"j({"recordTargetRatio":0.5})j", R"j("noChange")j"},
      {"ratio within 1e-6", R"j({"recordTargetRatio":0.5000005})j", R"j("noChange")j"},
      {"no recorded ratio, column at the start", R"j({"recordTargetRatio":null,"colX":0,"colY":0})j", R"j("noChange")j"},
      {"distance equal to the threshold", R"j({"thresholdPx":3})j", kAtThreshold},
      {"integral and fractional numbers alike", R"j({"thresholdPx":3.0,"colX":50.0})j", kAtThreshold},
      {"40 px away with the default threshold", R"j({"colY":40})j", R"j({"autoExtend":)j", Match::prefix},
      {"60 px away with the default threshold", R"j({"colY":60})j",
       R"j("delta":{"feet":null,"distancePx":60.0,"direction":"follow"})j", Match::contains},
      {"negative threshold", R"j({"thresholdPx":-1})j", R"j({"pendingDecision":)j", Match::prefix},
      {"outside the band: the larger of distance and overhang", R"j({"colX":-50,"colY":10})j",
       R"j("distancePx":50.99019513592785,"direction":"follow"},"options":[{"id":"translateWithBeam","label":"Translate C1 with B1 (51 px)")j",
       Match::contains},
      {"overhang larger than the distance", R"j({"colX":300,"colY":0})j",
       R"j("distancePx":200.0,"direction":"follow"})j", Match::contains},
      {"label distance ties to even (2.5)", R"j({"thresholdPx":0,"colY":2.5})j", R"j((2 px))j", Match::contains},
      {"label distance ties to even (3.5)", R"j({"thresholdPx":0,"colY":3.5})j", R"j((4 px))j", Match::contains},
      {"translate target given", R"j({"thresholdPx":3,"translateTarget":{"x":60,"y":0}})j",
       R"j({"id":"translateWithBeam","label":"Translate C1 with B1 (3 px)","updates":[{"arrayKey":"columns","id":"col1","patch":{"x":60.0,"y":0.0}}],"warn":null})j",
       Match::contains},
      {"empty reaction and tags", R"j({"thresholdPx":3,"reaction":"","colTag":"","beamNextTag":null})j",
       R"j("supportingTag":"b1","supportedTag":"col1","reactionLabel":"R1")j", Match::contains},
      {"missing colArrayKey", R"j({"colArrayKey":null})j",
       "ERR invalid args `input` for command `engine_reconcile_column_above_beam`: missing field `colArrayKey`"},
      {"missing reaction and colId", R"j({"reaction":null,"colId":null})j",
       "ERR invalid args `input` for command `engine_reconcile_column_above_beam`: missing field `reaction`"},
      {"string for a number", R"j({"colX":"120"})j",
       R"j(ERR invalid args `input` for command `engine_reconcile_column_above_beam`: invalid type: string "120", expected f64)j"},
  };
  run_golden_table("engine_reconcile_column_above_beam", kColumn, cases);
}

TEST(ColumnAboveBeam, ArrayForm) {
  const auto array = nlohmann::json::parse(R"j(["c1","R1","b1","col1",0.4,50,3,"C1","col1","columns","b1",
      [0,0,100,0],"B1",[0,10,100,10],3,null])j");
  EXPECT_EQ(run_input("engine_reconcile_column_above_beam", array), kAtThreshold);
  auto fewer = array;
  fewer.erase(15);
  EXPECT_EQ(run_input("engine_reconcile_column_above_beam", fewer),
            "ERR invalid args `input` for command `engine_reconcile_column_above_beam`: invalid length 15, expected "
            "struct ColumnAboveBeamInput with 16 elements");
  auto more = array;
  more.push_back(1);
  EXPECT_EQ(run_input("engine_reconcile_column_above_beam", more),
            "ERR invalid args `input` for command `engine_reconcile_column_above_beam`: invalid length 17, expected "
            "fewer elements in array");
}

// A square on a 50 px supporter along its first edge.
const nlohmann::json kFrs = nlohmann::json::parse(R"j({
  "recordId":"c1","supportingId":"b1","supportedId":"f1","frsTag":"F1",
  "supporterNext":{"x1":0,"y1":0,"x2":50,"y2":0},"supporterNextTag":"B1",
  "polygon":[{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":0,"y":100}],
  "bearingEdges":[{"edgeIndex":0,"supportRefId":"b1"}]})j");

TEST(FloorRoofSystem, GoldenTable) {
  const std::vector<GoldenCase> cases = {
      {"square example", "{}",
       R"j({"clampOrDisconnect":{"recordId":"c1","supportingId":"b1","supportedId":"f1","supportingTag":"B1",)j"
       R"j("supportedTag":"F1","edgeIdxLabel":"edge 0","outOfRangeVertices":[)j"
       R"j({"edgeIndex":0,"vertexIndex":1,"ratio":2.0,"snapTo":{"x":50.0,"y":0.0}}],)j"
       R"j("clampedPolygon":[{"x":0.0,"y":0.0},{"x":50.0,"y":0.0},{"x":100.0,"y":100.0},{"x":0.0,"y":100.0}],)j"
       R"j("matchingEdgeIndices":[0]}})j"},
      {"edge 4 is edge 0", R"j({"bearingEdges":[{"edgeIndex":4,"supportRefId":"b1"}]})j",
       R"j("edgeIdxLabel":"edge 4","outOfRangeVertices":[{"edgeIndex":4,"vertexIndex":1,"ratio":2.0,)j",
       Match::contains},
      {"edge -4 is edge 0", R"j({"bearingEdges":[{"edgeIndex":-4,"supportRefId":"b1"}]})j",
       R"j("edgeIdxLabel":"edge -4","outOfRangeVertices":[{"edgeIndex":-4,"vertexIndex":1,)j", Match::contains},
      {"edge -1 is the closing edge",
       R"j({"supporterNext":{"x2":0,"y2":50},"bearingEdges":[{"edgeIndex":-1,"supportRefId":"b1"}]})j",
       R"j("edgeIdxLabel":"edge -1","outOfRangeVertices":[{"edgeIndex":-1,"vertexIndex":3,"ratio":2.0,"snapTo":{"x":0.0,"y":50.0}}],)j",
       Match::contains},
      {"largest index wraps without overflow",
       R"j({"supporterNext":{"x2":0,"y2":50},"bearingEdges":[{"edgeIndex":9223372036854775807,"supportRefId":"b1"}]})j",
       R"j("outOfRangeVertices":[{"edgeIndex":9223372036854775807,"vertexIndex":3,)j", Match::contains},
      {"smallest index", R"j({"bearingEdges":[{"edgeIndex":-9223372036854775808,"supportRefId":"b1"}]})j",
       R"j("outOfRangeVertices":[{"edgeIndex":-9223372036854775808,"vertexIndex":1,)j", Match::contains},
      {"two vertices", R"j({"polygon":[{"x":0,"y":0},{"x":100,"y":0}]})j", R"j("noChange")j"},
      {"no bearing edges", R"j({"bearingEdges":[]})j", R"j("noChange")j"},
      {"supporter shorter than 1 px", R"j({"supporterNext":{"x2":0.5,"y2":0.5}})j", R"j("noChange")j"},
      {"supporter exactly 1 px", R"j({"supporterNext":{"x2":1,"y2":0}})j", R"j("ratio":100.0)j", Match::contains},
      {"edges on other members only",
       R"j({"bearingEdges":[{"edgeIndex":0},{"edgeIndex":1,"supportRefId":null},{"edgeIndex":2,"supportRefId":"b2"}]})j",
       R"j("noChange")j"},
      {"two edges sharing a vertex",
       R"j({"bearingEdges":[{"edgeIndex":0,"supportRefId":"b1"},{"edgeIndex":1,"supportRefId":"b1"}]})j",
       R"j("edgeIdxLabel":"2 edges","outOfRangeVertices":[{"edgeIndex":0,"vertexIndex":1,"ratio":2.0,"snapTo":{"x":50.0,"y":0.0}},)j"
       R"j({"edgeIndex":1,"vertexIndex":2,"ratio":2.0,"snapTo":{"x":50.0,"y":0.0}}],)j"
       R"j("clampedPolygon":[{"x":0.0,"y":0.0},{"x":50.0,"y":0.0},{"x":50.0,"y":0.0},{"x":0.0,"y":100.0}],)j"
       R"j("matchingEdgeIndices":[0,1]}})j",
       Match::contains},
      {"the same edge twice",
       R"j({"bearingEdges":[{"edgeIndex":0,"supportRefId":"b1"},{"edgeIndex":0,"supportRefId":"b1"}]})j",
       R"j("edgeIdxLabel":"2 edges","outOfRangeVertices":[{"edgeIndex":0,"vertexIndex":1,"ratio":2.0,"snapTo":{"x":50.0,"y":0.0}}],)j",
       Match::contains},
      {"ratio exactly 1.01 stays",
       R"j({"supporterNext":{"x2":100},"polygon":[{"x":0,"y":0},{"x":101,"y":0},{"x":101,"y":100}]})j", R"j("noChange")j"},
      {"ratio 1.02 snaps to the end, -0.5 to the start",
       R"j({"supporterNext":{"x2":100},"polygon":[{"x":-50,"y":0},{"x":102,"y":0},{"x":101,"y":100}]})j",
       R"j("outOfRangeVertices":[{"edgeIndex":0,"vertexIndex":0,"ratio":-0.5,"snapTo":{"x":0.0,"y":0.0}},)j"
       R"j({"edgeIndex":0,"vertexIndex":1,"ratio":1.02,"snapTo":{"x":100.0,"y":0.0}}],)j",
       Match::contains},
      {"far to the side but inside the band",
       R"j({"polygon":[{"x":0,"y":0},{"x":40,"y":900},{"x":100,"y":100}]})j", R"j("noChange")j"},
      {"index beyond the signed range",
       R"j({"bearingEdges":[{"edgeIndex":9223372036854775808,"supportRefId":"b1"}]})j",
       "ERR invalid args `input` for command `engine_reconcile_floor_roof_system`: invalid value: integer "
       "`9223372036854775808`, expected i64"},
      {"whole float index", R"j({"bearingEdges":[{"edgeIndex":1.0,"supportRefId":"b1"}]})j",
       "ERR invalid args `input` for command `engine_reconcile_floor_roof_system`: invalid type: floating point "
       "`1.0`, expected i64"},
      {"bearing edge as an array", R"j({"bearingEdges":[[0,"b1"]]})j", R"j("edgeIdxLabel":"edge 0")j", Match::contains},
      {"bearing edge array of one", R"j({"bearingEdges":[[0]]})j",
       "ERR invalid args `input` for command `engine_reconcile_floor_roof_system`: invalid length 1, expected "
       "struct FrsBearingEdge with 2 elements"},
      {"polygon not an array", R"j({"polygon":{"x":0}})j",
       "ERR invalid args `input` for command `engine_reconcile_floor_roof_system`: invalid type: map, expected a "
       "sequence"},
  };
  run_golden_table("engine_reconcile_floor_roof_system", kFrs, cases);
}

}  // namespace
