// One moved beam carried to its columns, the footings under them, a line member, a joist, a
// floor system and a pile in one call, through the program's dispatcher (plovencade-invoke).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine_test_util.hpp"

namespace {

// Beam b1 with three supports moved by (20, 30), and everything that bears on it.
const nlohmann::json kChain = nlohmann::json::parse(R"j({
  "bearing":{
    "beam":{"x1":20,"y1":30,"x2":220,"y2":30,
            "geometry":{"supports":[{},{},{}],"spans":[{"lengthFeet":10},{"lengthFeet":10}],"lengthFeet":20}},
    "originalBeam":{"x1":0,"y1":0,"x2":200,"y2":0,
            "geometry":{"supports":[{},{},{}],"spans":[{"lengthFeet":10},{"lengthFeet":10}],"lengthFeet":20}},
    "bearingSources":[[1,["c1"]],[2,["c2"]],[3,["c3"]]],
    "columns":[{"id":"c1","x":0,"y":0},{"id":"c2","x":100,"y":0},{"id":"c3","x":200,"y":0}]},
  "line":{"beam":[20,30,220,30],"originalBeam":[0,0,200,0],
          "members":[{"id":"w1","memberType":"wall","arrayKey":"walls","seg":{"x1":50,"y1":0,"x2":50,"y2":-100}}]},
  "joists":{"beam":[20,30,220,30],"beamId":"b1",
            "joists":[{"id":"j1","geom":{"x":50,"y":0,"w":100,"h":240,"rotated":false,"supports":[],"lengthFeet":24},
                       "bearingMatches":[[1,0.5]]}]},
  "frs":{"beam":[20,30,220,30],"originalBeam":[0,0,200,0],"beamId":"b1",
         "frsList":[{"id":"s1","polygon":[[0,0],[200,0],[200,-150],[0,-150]],"bearingEdges":[[0,"b1"]]}]},
  "footings":[{"id":"f1","x":100,"y":-2,"parentColumnId":"c2"},{"id":"f2","x":5,"y":5,"parentColumnId":"c9"}],
  "piles":{"beam":[20,30,220,30],"originalBeam":[0,0,200,0],"beamId":"b1","beamLengthFeet":20,
           "piles":[{"id":"p1","x":150,"y":0,"stationFt":15}]}})j");

// Beam b1 moves by (20, 30). The columns take that shift, and f1 at (100, -2) follows c2 to (120,
// 28); f2 is absent because no column c9 exists. The wall's start goes from (50, 0) to (70, 30).
// The joist area keeps its far edge at y 240, so y 30 leaves h 210. The pile stands at 15 of 20
// ft, 150 px along the 200 px beam, and lands at x 170.
constexpr const char* kChainAnswer =
    R"j({"columnUpdates":[{"id":"c1","memberType":"column","arrayKey":"columns","x":20.0,"y":30.0},)j"
    R"j({"id":"c2","memberType":"column","arrayKey":"columns","x":120.0,"y":30.0},)j"
    R"j({"id":"c3","memberType":"column","arrayKey":"columns","x":220.0,"y":30.0}],)j"
    R"j("lineUpdates":[{"id":"w1","memberType":"wall","arrayKey":"walls","end":"start","x":70.0,"y":30.0}],)j"
    R"j("joistResult":{"updates":[{"id":"j1","patch":{"y":30.0,"h":210.0}}],"markers":[]},)j"
    R"j("frsUpdates":[{"id":"s1","newPolygon":[{"x":20.0,"y":30.0},{"x":220.0,"y":30.0},{"x":200.0,"y":-150.0},)j"
    R"j({"x":0.0,"y":-150.0}]}],)j"
    R"j("footingUpdates":[{"id":"f1","memberType":"spotFooting","arrayKey":"spotFootings","x":120.0,"y":28.0}],)j"
    R"j("pileResult":{"updates":[{"id":"p1","memberType":"helicalPile","arrayKey":"helicalPiles","x":170.0,"y":30.0}],)j"
    R"j("markers":[]}})j";

TEST(CascadeChain, InProcess) {
  EXPECT_EQ(pv::model::test::run_input("engine_compute_downstream_moves", kChain), kChainAnswer);
}

// Runs plovencade-invoke on the given request lines and returns what it printed.
std::string invoke(const std::string& requests) {
  // mkstemp overwrites the six X characters in place, so this is a writable array and not a
  // pointer to a literal.
  char path[] = "/tmp/pv-cascade-invoke-XXXXXX";
  const int fd = mkstemp(path);
  // Failures come back as text, since ASSERT macros need a void function. The text cannot equal an
  // expected answer, so the caller's comparison fails and shows it.
  if (fd < 0) return "mkstemp failed";
  close(fd);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program reads it.
  std::ofstream(path) << requests;
  const std::string command = std::string("'") + PV_INVOKE_PATH + "' < '" + path + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for the program to end. A nonzero status is added to the output so that a crash
    // after correct lines still fails the comparison.
    const int status = pclose(pipe);
    if (status != 0) out += "\n[exit status " + std::to_string(status) + "]";
  } else {
    out = "popen failed";
  }
  std::remove(path);
  return out;
}

TEST(CascadeChain, ThroughTheProgramsDispatcher) {
  nlohmann::json call = {{"id", 1}, {"command", "engine_compute_downstream_moves"}, {"args", {{"input", kChain}}}};
  nlohmann::json bad = {{"id", 2},
                        {"command", "engine_compute_downstream_moves"},
                        {"args", {{"input", [] {
                                     auto j = kChain;
                                     j["piles"] = nullptr;
                                     return j;
                                   }()}}}};
  // The single command takes the displacements as input instead of working them out: f1 at (100,
  // -2) with (1, -1) for c2 gives (101, -3). f2 has no entry for c9 and is left out.
  nlohmann::json single = {
      {"id", 3},
      {"command", "engine_cascade_spot_footings"},
      {"args", {{"input", {{"footings", kChain["footings"]}, {"columnDeltas", {{"c2", {1, -1}}}}}}}}};
  // dump() without an indent puts no line break in the text, so one request fills one line.
  const std::string out = invoke(call.dump() + "\n" + bad.dump() + "\n" + single.dump() + "\n");
  // Answers come one per line in request order, and the failed second request does not stop the
  // third.
  EXPECT_EQ(out, std::string(R"j({"id":1,"ok":)j") + kChainAnswer + "}\n" +
                     R"j({"id":2,"error":"invalid args `input` for command `engine_compute_downstream_moves`: )j"
                     R"j(invalid type: null, expected struct CascadeHelicalPilesInput"})j" "\n"
                     R"j({"id":3,"ok":[{"id":"f1","memberType":"spotFooting","arrayKey":"spotFootings","x":101.0,"y":-3.0}]})j"
                     "\n");
}

}  // namespace
