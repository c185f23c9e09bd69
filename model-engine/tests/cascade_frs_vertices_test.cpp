/*
 * Checks the engine command that drags the polygon vertices of a floor system along with the beam
 * its edges bear on. A case patches the base input, and the answer lists the new polygon of each
 * system that changed. Vertices are found through bearing edges that name the beam, then shifted
 * by the beam's displacement at their own position along the old beam. The helpers build both
 * sides: one_system and edges make the patch, f1 makes the expected answer for a four-sided
 * system.
 */
#include <string>
#include <vector>

#include "cascade_test_util.hpp"

namespace {

using namespace pv::model::test;

constexpr const char* kFrsVerticesCommand = "engine_cascade_frs_vertices";
const std::string kFrsVerticesErr = "ERR invalid args `input` for command `engine_cascade_frs_vertices`: ";

// A square whose first edge bears on a 100 px beam that moved 10 px down.
const nlohmann::json kFrsVerticesBase = nlohmann::json::parse(R"j({
  "beam":{"x1":0,"y1":10,"x2":100,"y2":10},
  "originalBeam":{"x1":0,"y1":0,"x2":100,"y2":0},
  "beamId":"b1",
  "frsList":[{"id":"f1","polygon":[{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":80},{"x":0,"y":80}],
              "bearingEdges":[{"edgeIndex":0,"supportRefId":"b1"}]}]})j");

// The answer for f1 with the four vertices given as "x,y" texts.
std::string f1(const char* v0, const char* v1, const char* v2, const char* v3) {
  std::string out = R"j([{"id":"f1","newPolygon":[)j";
  bool first = true;
  for (const char* v : {v0, v1, v2, v3}) {
    // Splits at the first comma, so "0.0,10.0" gives x 0.0 and y 10.0. The halves are copied as
    // text, which lets a case expect null where a coordinate is not finite.
    const std::string s = v;
    const auto comma = s.find(',');
    if (!first) out += ',';
    first = false;
    out += R"j({"x":)j" + s.substr(0, comma) + R"j(,"y":)j" + s.substr(comma + 1) + "}";
  }
  return out + "]}]";
}

// The frs list holds whole records: a patch replaces it, so cases give the system in full.
std::string one_system(const char* polygon, const char* bearing_edges) {
  // Both arguments go in as raw JSON, so a decoding case can pass a wrong kind of value, such as
  // {} for the polygon.
  return std::string(R"j({"frsList":[{"id":"f1","polygon":)j") + polygon + R"j(,"bearingEdges":)j" +
         bearing_edges + "}]}";
}

constexpr const char* kSquare =
    R"j([{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":80},{"x":0,"y":80}])j";
// Edge 0 joins vertices 0 and 1, the side at y 0 that lies on the old beam. Vertices 2 and 3 must
// then stay at y 80.
constexpr const char* kEdge0 = R"j([{"edgeIndex":0,"supportRefId":"b1"}])j";

std::string edges(const char* list) {
  return one_system(kSquare, list);
}

TEST(CascadeFrsVertices, GoldenTable) {
  // Edge indexes wrap around the vertex count. For the square, -1 and 9223372036854775807 both
  // become 3, the closing edge between vertices 3 and 0, and the smallest index becomes 0. The
  // index has to be reduced before the next vertex is worked out, since adding 1 to the largest
  // value would overflow. A vertex is shifted once: edges 0, 1 and 0 again share vertex 1, which
  // ends at y 10 and not 20. An edge without a support id matches no beam, not even one whose id
  // is empty.
  const std::vector<Case> cases = {
      {"the bearing edge follows the beam", "{}",
       f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"a move under 0.5 px leaves the system out", R"j({"beam":{"y1":0.3,"y2":0.3}})j", "[]"},
      {"0.4 px in both directions is still no move",
       R"j({"beam":{"x1":0.4,"y1":0.4,"x2":100.4,"y2":0.4}})j", "[]"},
      {"0.5 px is a move", R"j({"beam":{"y1":0.5,"y2":0.5}})j",
       f1("0.0,0.5", "100.0,0.5", "100.0,80.0", "0.0,80.0")},
      {"stretched beam: each vertex by the displacement at its ratio",
       R"j({"beam":{"x1":0,"y1":0,"x2":200,"y2":0}})j",
       f1("0.0,0.0", "200.0,0.0", "100.0,80.0", "0.0,80.0")},
      {"1 % past the end still follows",
       one_system(R"j([{"x":0,"y":0},{"x":101,"y":0},{"x":100,"y":80},{"x":0,"y":80}])j", kEdge0),
       f1("0.0,10.0", "101.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"1.5 % past the end stays",
       one_system(R"j([{"x":0,"y":0},{"x":101.5,"y":0},{"x":100,"y":80},{"x":0,"y":80}])j", kEdge0),
       f1("0.0,10.0", "101.5,0.0", "100.0,80.0", "0.0,80.0")},
      {"distance from the beam is not tested",
       one_system(R"j([{"x":0,"y":500},{"x":100,"y":-500},{"x":100,"y":80},{"x":0,"y":80}])j",
                  kEdge0),
       f1("0.0,510.0", "100.0,-490.0", "100.0,80.0", "0.0,80.0")},
      {"edge -1 is the closing edge", edges(R"j([{"edgeIndex":-1,"supportRefId":"b1"}])j"),
       f1("0.0,10.0", "100.0,0.0", "100.0,80.0", "0.0,90.0")},
      {"edge 4 is edge 0", edges(R"j([{"edgeIndex":4,"supportRefId":"b1"}])j"),
       f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"largest index wraps without overflow",
       edges(R"j([{"edgeIndex":9223372036854775807,"supportRefId":"b1"}])j"),
       f1("0.0,10.0", "100.0,0.0", "100.0,80.0", "0.0,90.0")},
      {"smallest index", edges(R"j([{"edgeIndex":-9223372036854775808,"supportRefId":"b1"}])j"),
       f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"a shared vertex moves once",
       edges(
           R"j([{"edgeIndex":0,"supportRefId":"b1"},{"edgeIndex":1,"supportRefId":"b1"},{"edgeIndex":0,"supportRefId":"b1"}])j"),
       f1("0.0,10.0", "100.0,10.0", "100.0,90.0", "0.0,80.0")},
      {"edges on no member or another member never match",
       edges(
           R"j([{"edgeIndex":0},{"edgeIndex":1,"supportRefId":null},{"edgeIndex":2,"supportRefId":"B1"}])j"),
       "[]"},
      {"an edge without a member does not match an empty beam id",
       R"j({"beamId":"","frsList":[{"id":"f1","polygon":[[0,0],[100,0],[100,80],[0,80]],"bearingEdges":[{"edgeIndex":0}]}]})j",
       "[]"},
      {"an empty beam id matches an empty support id",
       R"j({"beamId":"","frsList":[{"id":"f1","polygon":[[0,0],[100,0],[100,80],[0,80]],"bearingEdges":[{"edgeIndex":0,"supportRefId":""}]}]})j",
       f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"two vertices", one_system(R"j([{"x":0,"y":0},{"x":100,"y":0}])j", kEdge0), "[]"},
      {"no bearing edges", one_system(kSquare, "[]"), "[]"},
      {"no systems", R"j({"frsList":[]})j", "[]"},
      {"original beam shorter than 1 px", R"j({"originalBeam":{"x2":0.5,"y2":0.5}})j", "[]"},
      {"original beam of exactly 1 px", R"j({"originalBeam":{"x2":1},"beam":{"x2":1}})j",
       R"j([{"id":"f1","newPolygon":[{"x":0.0,"y":10.0},{"x":100.0,"y":0.0},{"x":100.0,"y":80.0},{"x":0.0,"y":80.0}]}])j"},
      {"a non-finite vertex stays and the others still move",
       one_system(R"j([{"x":"$nan","y":0},{"x":100,"y":0},{"x":100,"y":80},{"x":0,"y":80}])j",
                  kEdge0),
       f1("null,0.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"a non-finite new beam counts as a move", R"j({"beam":{"y1":"$inf"}})j",
       f1("0.0,null", "100.0,null", "100.0,80.0", "0.0,80.0")},
      {"systems answered in order, unchanged ones left out",
       R"j({"frsList":[{"id":"a","polygon":[[0,0],[100,0],[50,50]],"bearingEdges":[[0,"b1"]]},)j"
       R"j({"id":"b","polygon":[[0,0],[100,0],[50,50]],"bearingEdges":[[0,"b2"]]},)j"
       R"j({"id":"c","polygon":[[50,0],[50,-50],[0,-50]],"bearingEdges":[[2,"b1"]]}]})j",
       R"j([{"id":"a","newPolygon":[{"x":0.0,"y":10.0},{"x":100.0,"y":10.0},{"x":50.0,"y":50.0}]},)j"
       R"j({"id":"c","newPolygon":[{"x":50.0,"y":10.0},{"x":50.0,"y":-50.0},{"x":0.0,"y":-40.0}]}])j"},
      {"unknown keys ignored",
       R"j({"q":1,"frsList":[{"id":"f1","z":[],"polygon":[[0,0],[100,0],[100,80],[0,80]],"bearingEdges":[{"edgeIndex":0,"supportRefId":"b1","w":1}]}]})j",
       f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      // decoding
      {"edge index written 2.0", edges(R"j([{"edgeIndex":2.0,"supportRefId":"b1"}])j"),
       kFrsVerticesErr + "invalid type: floating point `2.0`, expected i64"},
      {"edge index past the signed range", edges(R"j([{"edgeIndex":9223372036854775808}])j"),
       kFrsVerticesErr + "invalid value: integer `9223372036854775808`, expected i64"},
      {"edge index past 64 bits", edges(R"j([{"edgeIndex":18446744073709551616}])j"),
       "expected i64", Match::contains},
      {"edge index a string", edges(R"j([{"edgeIndex":"0"}])j"),
       kFrsVerticesErr + "invalid type: string \"0\", expected i64"},
      {"edge without an index", edges(R"j([{"supportRefId":"b1"}])j"),
       kFrsVerticesErr + "missing field `edgeIndex`"},
      {"edge as two values", edges(R"j([[0,null]])j"), "[]"},
      {"edge as one value", edges(R"j([[0]])j"),
       kFrsVerticesErr + "invalid length 1, expected struct CascadeFrsEdge with 2 elements"},
      {"edge not a record", edges("[0]"),
       kFrsVerticesErr + "invalid type: integer `0`, expected struct CascadeFrsEdge"},
      {"support id not a string", edges(R"j([{"edgeIndex":0,"supportRefId":1}])j"),
       kFrsVerticesErr + "invalid type: integer `1`, expected a string"},
      {"system as three values",
       R"j({"frsList":[["f1",[[0,0],[100,0],[100,80],[0,80]],[[0,"b1"]]]]})j",
       f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0")},
      {"system as two values", R"j({"frsList":[["f1",[]]]})j",
       kFrsVerticesErr + "invalid length 2, expected struct CascadeFrs with 3 elements"},
      {"system not a record", R"j({"frsList":[null]})j",
       kFrsVerticesErr + "invalid type: null, expected struct CascadeFrs"},
      {"system without a polygon", R"j({"frsList":[{"id":"f1","bearingEdges":[]}]})j",
       kFrsVerticesErr + "missing field `polygon`"},
      {"polygon not an array", one_system("{}", "[]"),
       kFrsVerticesErr + "invalid type: map, expected a sequence"},
      {"bearing edges not an array", one_system(kSquare, "0"),
       kFrsVerticesErr + "invalid type: integer `0`, expected a sequence"},
      {"vertex as one number", one_system("[[1]]", "[]"),
       kFrsVerticesErr + "invalid length 1, expected struct Point with 2 elements"},
      {"frs list not an array", R"j({"frsList":"f1"})j",
       kFrsVerticesErr + "invalid type: string \"f1\", expected a sequence"},
      {"beam id not a string", R"j({"beamId":7})j",
       kFrsVerticesErr + "invalid type: integer `7`, expected a string"},
  };
  // The decoding cases separate kinds of bad index. 2.0 is a floating point value and so the wrong
  // type, although it is whole. 9223372036854775808 still parses as an unsigned integer and is
  // reported as a value out of range. 18446744073709551616 no longer fits 64 bits, so the parser
  // makes it a floating point number; that case checks the end of the message alone.
  run_cases(kFrsVerticesCommand, kFrsVerticesBase, cases);
}

// As arrays, the input is beam, originalBeam, beamId and frsList, a system is id, polygon and
// bearing edges, and an edge is index and support id. Named and positional forms must give the
// same answer.
TEST(CascadeFrsVertices, InputForms) {
  EXPECT_EQ(
      run_input(
          kFrsVerticesCommand,
          nlohmann::json::parse(
              R"j([[0,10,100,10],[0,0,100,0],"b1",[["f1",[[0,0],[100,0],[100,80],[0,80]],[[0,"b1"]]]]])j")),
      f1("0.0,10.0", "100.0,10.0", "100.0,80.0", "0.0,80.0"));
  EXPECT_EQ(run_input(kFrsVerticesCommand, nlohmann::json::parse(R"j([[0,10,100,10],[0,0,100,0],"b1"])j")),
            kFrsVerticesErr + "invalid length 3, expected struct CascadeFrsVerticesInput with 4 elements");
  // originalBeam and frsList are both absent; the message names the one that comes first in the
  // record.
  EXPECT_EQ(run_input(kFrsVerticesCommand, nlohmann::json::parse(R"j({"beam":[0,0,1,1],"beamId":"b"})j")),
            kFrsVerticesErr + "missing field `originalBeam`");
  // The text becomes a JSON string value here and is not parsed as JSON.
  EXPECT_EQ(run_input(kFrsVerticesCommand, "x"),
            kFrsVerticesErr + "invalid type: string \"x\", expected struct CascadeFrsVerticesInput");
}

}  // namespace
