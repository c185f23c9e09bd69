/*
 * Checks the operations on a load path graph, in which forward edges lead from a member to those
 * that carry it. Small graphs are written as JSON text, wrapped in the input that an operation
 * expects, and the answer is compared as text, so the order of ids matters throughout. The cases
 * cover sorting, cycles, downstream and full paths, stale marking and unsound members. Others use
 * maps that contradict each other, malformed input and a ring of 200000 members.
 */
#include <string>
#include <vector>

#include "load_path_test_util.hpp"

namespace {

using namespace pv::model::test;

// A graph record from its order and its forward edges; the reverse map mirrors them unless
// the case gives its own.
nlohmann::json graph(const char* order, const char* adjacency, const char* reverse = nullptr) {
  nlohmann::json g;
  g["nodeOrder"] = nlohmann::json::parse(order);
  g["adjacency"] = nlohmann::json::parse(adjacency);
  // A null pointer asks for the mirrored map, whereas "{}" gives a reverse map that really is
  // empty. Cases about contradicting maps depend on that difference.
  if (reverse != nullptr) {
    g["reverseAdjacency"] = nlohmann::json::parse(reverse);
  } else {
    nlohmann::json rev = nlohmann::json::object();
    for (const auto& [from, list] : g["adjacency"].items()) {
      // Indexing a new key creates a null, and push_back turns it into an array. Repeated edges
      // are kept, so A to B twice yields B: [A, A]. A member without incoming edges gets no
      // reverse entry.
      for (const auto& to : list) rev[to.get<std::string>()].push_back(from);
    }
    g["reverseAdjacency"] = rev;
  }
  return g;
}

struct Case {
  const char* name;
  const char* op;
  // For the topological sort this is the bare graph; the other operations take an object that
  // holds the graph under "graph" beside their own arguments.
  nlohmann::json input;
  const char* expected;
};

// A braced list of strings passed as v becomes a JSON array, even with a single element, while a
// plain literal stays a string. That is how the calls below tell changed ids from a memberId.
nlohmann::json with(nlohmann::json g, const char* key, const nlohmann::json& v) {
  nlohmann::json in;
  in["graph"] = std::move(g);
  in[key] = v;
  return in;
}

// The terminals are the members that count as ground. Tags map an id to the name shown in messages
// and may be left empty.
nlohmann::json unsound(nlohmann::json g, const char* terminals, const char* tags) {
  nlohmann::json in;
  in["graph"] = std::move(g);
  in["terminals"] = nlohmann::json::parse(terminals);
  in["tags"] = nlohmann::json::parse(tags);
  return in;
}

constexpr const char* kTopo = "engine_topological_sort";
constexpr const char* kDown = "engine_collect_downstream";
constexpr const char* kPath = "engine_get_member_load_path";
constexpr const char* kStale = "engine_propagate_stale";
constexpr const char* kUnsound = "engine_detect_unsound_members";

// A sort starts from members without incoming edges and releases a member once its incoming edges
// are used up. Members on a cycle never get there, nor do those fed by one: in the graph `fed`, C
// and D are missing from both the sorted list and the cycles, because they lie behind the cycle
// but not on it.
TEST(LoadPath, OperationTable) {
  const auto empty = graph("[]", "{}");
  // The node order is the reverse of the load order, so a sort that merely echoed nodeOrder would
  // fail.
  const auto chain = graph(R"(["C","B","A"])", R"({"A":["B"],"B":["C"]})");
  const auto pair = graph(R"(["A","B"])", R"({"A":["B"],"B":["A"]})");
  // A <-> B, C fed by the cycle, D below C, F a foundation.
  const auto fed = graph(R"(["A","B","C","D"])", R"({"A":["B"],"B":["A","C"],"C":["D"]})");
  // The self-edge keeps S from ever being released, and T waits behind it, yet only S is reported
  // as a cycle.
  const auto self = graph(R"(["S","T"])", R"({"S":["S","T"]})");
  // Downstream search goes level by level and lists the start only if a cycle leads back to it:
  // from B in `fed` it finds A and C, then B again through A, then D through C. Stale ids come in
  // sorted order, with those the sort did not place after them in the order they were marked. So B
  // in `fed` gives B, A, C, D, and the unknown "zz" follows B and C although it was listed first.
  const auto cases = std::vector<Case>{
      {"empty graph sorts to nothing", kTopo, empty, R"({"sorted":[],"cycles":[]})"},
      {"empty graph: nothing downstream", kDown, with(empty, "memberId", "X"), "[]"},
      {"empty graph: the path is the member", kPath, with(empty, "memberId", "X"), R"(["X"])"},
      {"empty graph: the changed ids in their order", kStale, with(empty, "changed", {"b", "a"}), R"(["b","a"])"},
      {"empty graph: nothing unsound", kUnsound, unsound(empty, "[]", "{}"), "[]"},
      {"chain sorted from its only source", kTopo, chain, R"({"sorted":["A","B","C"],"cycles":[]})"},
      {"two-member cycle", kTopo, pair, R"({"sorted":[],"cycles":[["A","B"]]})"},
      {"two-member cycle reported twice", kUnsound, unsound(pair, "[]", "{}"),
       R"([["A",{"isUnsound":true,"reason":"circular_dependency","cycle":["A","B"],)"
       R"("description":"Circular load path: A → B → A"}],)"
       R"(["B",{"isUnsound":true,"reason":"circular_dependency","cycle":["A","B"],)"
       R"("description":"Circular load path: A → B → A"}]])"},
      {"self-edge is a one-member cycle; its successor is not", kTopo, self,
       R"({"sorted":[],"cycles":[["S"]]})"},
      {"member fed by a cycle is not a cycle entry", kTopo, fed, R"({"sorted":[],"cycles":[["A","B"]]})"},
      {"no adjacency entry: nothing downstream", kDown, with(chain, "memberId", "C"), "[]"},
      {"downstream along a cycle comes back", kDown, with(pair, "memberId", "A"), R"(["B","A"])"},
      {"downstream breadth first", kDown, with(fed, "memberId", "B"), R"(["A","C","B","D"])"},
      {"path through the middle, in load order", kPath, with(chain, "memberId", "B"), R"(["A","B","C"])"},
      {"path of an unknown member is itself", kPath, with(chain, "memberId", "Q"), R"(["Q"])"},
      {"path places the cycle before what it feeds", kPath, with(fed, "memberId", "D"), R"(["A","B","C","D"])"},
      {"path reaches past an upstream cycle member", kPath, with(fed, "memberId", "A"), R"(["A","B","C","D"])"},
      {"stale downstream in sorted order", kStale, with(chain, "changed", {"A"}), R"(["A","B","C"])"},
      {"stale of a sink is itself", kStale, with(chain, "changed", {"C"}), R"(["C"])"},
      {"an unknown id goes at the end", kStale, with(chain, "changed", {"zz", "B"}), R"(["B","C","zz"])"},
      {"stale through a cycle in marking order", kStale, with(fed, "changed", {"B"}), R"(["B","A","C","D"])"},
      {"terminal without a path is not reported", kUnsound,
       unsound(graph(R"(["F","W"])", R"({"W":["F"]})"), R"(["F"])", "{}"), "[]"},
      {"ungrounded member with its tag", kUnsound,
       unsound(graph(R"(["F","W","X"])", R"({"W":["F"]})"), R"(["F"])", R"({"X":"Post 3"})"),
       R"([["X",{"isUnsound":true,"reason":"no_path_to_ground",)"
       R"("description":"Post 3 has no load path to a foundation or boundary condition"}]])"},
      {"cycle member that is also ungrounded is reported once", kUnsound,
       unsound(fed, R"(["F"])", "{}"),
       R"([["A",{"isUnsound":true,"reason":"circular_dependency","cycle":["A","B"],)"
       R"("description":"Circular load path: A → B → A"}],)"
       R"(["B",{"isUnsound":true,"reason":"circular_dependency","cycle":["A","B"],)"
       R"("description":"Circular load path: A → B → A"}],)"
       R"(["C",{"isUnsound":true,"reason":"no_path_to_ground",)"
       R"("description":"C has no load path to a foundation or boundary condition"}],)"
       R"(["D",{"isUnsound":true,"reason":"no_path_to_ground",)"
       R"("description":"D has no load path to a foundation or boundary condition"}]])"},
      {"a terminal caught in a cycle is not reported; the cycle still names it", kUnsound,
       unsound(pair, R"(["B"])", R"({"B":"Footing"})"),
       R"([["A",{"isUnsound":true,"reason":"circular_dependency","cycle":["A","Footing"],)"
       R"("description":"Circular load path: A → Footing → A"}]])"},
      {"long ids without a tag show 8 characters", kUnsound,
       unsound(graph(R"(["abcdefghijkl","mnopqrstuvwx"])",
                     R"({"abcdefghijkl":["mnopqrstuvwx"],"mnopqrstuvwx":["abcdefghijkl"]})"),
               "[]", "{}"),
       R"([["abcdefghijkl",{"isUnsound":true,"reason":"circular_dependency","cycle":["abcdefgh","mnopqrst"],)"
       R"("description":"Circular load path: abcdefgh → mnopqrst → abcdefgh"}],)"
       R"(["mnopqrstuvwx",{"isUnsound":true,"reason":"circular_dependency","cycle":["abcdefgh","mnopqrst"],)"
       R"("description":"Circular load path: abcdefgh → mnopqrst → abcdefgh"}]])"},
      {"8 characters, not bytes", kUnsound,
       unsound(graph(R"(["ééééééééé"])", "{}"), "[]", "{}"),
       R"([["ééééééééé",{"isUnsound":true,"reason":"no_path_to_ground",)"
       R"("description":"éééééééé has no load path to a foundation or boundary condition"}]])"},
  };
  // Unsound members come with the cycles first and the ungrounded ones after, and a member already
  // reported for its cycle is not listed again. A terminal is left out of the list but still named
  // inside a cycle's description. Without a tag the first 8 characters of the id are shown; the id
  // of nine "é" is 18 bytes long, so cutting by bytes would keep only four of them.
  for (const auto& c : cases) EXPECT_EQ(run_load_path(c.op, c.input), c.expected) << c.name;
}

// Graph contents that the maps do not agree on never fail a call.
TEST(LoadPath, MismatchedMapsAndStrayIds) {
  // The starting counts come from the reverse map, but the forward edges count them down. Listing
  // A twice as B's predecessor gives 2, which the doubled edge brings to 0. With A and Z listed
  // and one edge, B stops at 1 and is left out, without being called a cycle. With one entry and
  // two edges the count goes 1, 0, -1, and B must be queued only on reaching 0.
  const auto cases = std::vector<Case>{
      // Only A starts at 0 by the reverse map; B has no reverse entry and is reached once.
      {"successor outside nodeOrder is appended when first reached", kTopo,
       graph(R"(["A"])", R"({"A":["X","X"],"X":["Y"]})", "{}"), R"({"sorted":["A","X","Y"],"cycles":[]})"},
      {"a repeated edge counts twice", kTopo,
       graph(R"(["A","B"])", R"({"A":["B","B"]})", R"({"B":["A","A"]})"), R"({"sorted":["A","B"],"cycles":[]})"},
      {"reverse map longer than the edges leaves a member unsorted", kTopo,
       graph(R"(["A","B"])", R"({"A":["B"]})", R"({"B":["A","Z"]})"), R"({"sorted":["A"],"cycles":[]})"},
      {"member decremented below zero is not queued twice", kTopo,
       graph(R"(["A","B"])", R"({"A":["B","B"]})", R"({"B":["A"]})"), R"({"sorted":["A","B"],"cycles":[]})"},
      {"a repeated id in nodeOrder counts once", kTopo,
       graph(R"(["A","A","B"])", R"({"A":["B"]})"), R"({"sorted":["A","B"],"cycles":[]})"},
      {"ids only in the maps take part", kPath,
       graph("[]", R"({"A":["B"],"B":["C"]})"), R"(["A","B","C"])"},
  };
  // Taken by value because the input may be replaced in the next step.
  for (auto c : cases) {
    // Turning the name into a std::string compares the text; two char pointers would compare
    // addresses. The path operation needs a member beside the graph, while the sort takes the
    // graph as it is.
    if (std::string(c.op) == kPath) c.input = with(c.input, "memberId", "B");
    EXPECT_EQ(run_load_path(c.op, c.input), c.expected) << c.name;
  }
}

// Cycles are listed from their first member in nodeOrder, following forward edges and
// falling back to nodeOrder when the walk is stuck.
TEST(LoadPath, CycleWalkOrder) {
  // A cycle here is a whole group of members that can reach one another, not necessarily a single
  // ring. In the second case A goes to B, whose only edge leads back to A, so the walk is stuck; C
  // is the next untaken member in nodeOrder, and D follows from it. In the third, Q comes first in
  // nodeOrder, so its group is listed before that of A, though A is smaller.
  const auto cases = std::vector<Case>{
      {"walk follows the first untaken forward edge", kTopo,
       graph(R"(["A","B","C"])", R"({"A":["C","B"],"B":["A"],"C":["B"]})"),
       R"({"sorted":[],"cycles":[["A","C","B"]]})"},
      {"stuck walk falls back to nodeOrder", kTopo,
       graph(R"(["A","B","C","D"])", R"({"A":["B","C"],"B":["A"],"C":["D"],"D":["A"]})"),
       R"({"sorted":[],"cycles":[["A","B","C","D"]]})"},
      {"two separate cycles in nodeOrder order", kTopo,
       graph(R"(["Q","A","B","P"])", R"({"A":["B"],"B":["A"],"P":["Q"],"Q":["P"]})"),
       R"({"sorted":[],"cycles":[["Q","P"],["A","B"]]})"},
      {"acyclic part sorted, cycle after it", kTopo,
       graph(R"(["R","A","B"])", R"({"R":["A"],"A":["B"],"B":["A"]})"),
       R"({"sorted":["R"],"cycles":[["A","B"]]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_load_path(c.op, c.input), c.expected) << c.name;
}

TEST(LoadPath, LoadPathOrderPlacesLeftovers) {
  // Calls the ordering function directly on the decoded graph, which allows whole graphs to be
  // ordered without choosing a member. In the second check x is the only one ready at first. Then
  // y and z form a cycle that w hangs from: w is smallest in byte order, but it must wait until z
  // is placed, so the result is x, y, z, w.
  const auto order = [](const nlohmann::json& g) {
    return pv::model::load_path_order(pv::model::decode<pv::model::LoadPathGraph>(pv::value::json::view(g)).value());
  };
  using V = std::vector<std::string>;
  // C is fed by the cycle only: it waits until both cycle members are placed.
  EXPECT_EQ(order(graph(R"(["C","B","A"])", R"({"A":["B","C"],"B":["A"]})")), (V{"A", "B", "C"}));
  // Byte order among the ready ones; a cycle member before a member fed by it.
  EXPECT_EQ(order(graph(R"(["z","y","x","w"])", R"({"y":["z"],"z":["y","w"]})")), (V{"x", "y", "z", "w"}));
  // Nothing ready and no cycle member left: the first in byte order (reverse map lies).
  EXPECT_EQ(order(graph(R"(["b","a"])", "{}", R"({"a":["b"],"b":["a"]})")), (V{"a", "b"}));
}

TEST(LoadPath, ConversionFailures) {
  struct Failure {
    const char* name;
    const char* op;
    // Kept as raw text so that a case can hold a value of the wrong shape, such as a bare number
    // in place of the record.
    const char* input;
    const char* expected;
  };
  // The lists and maps must be present even when they have nothing to hold. Messages quote the
  // offending value for numbers, strings and booleans, but name only the kind for a sequence or
  // null.
  const std::vector<Failure> cases = {
      {"not an object", kTopo, "5", "ERR invalid type: integer `5`, expected struct LoadPathGraph"},
      {"a string", kDown, R"("g")", R"(ERR invalid type: string "g", expected struct CollectDownstreamInput)"},
      {"missing reverse map", kTopo, R"({"nodeOrder":[],"adjacency":{}})", "ERR missing field `reverseAdjacency`"},
      {"missing memberId", kPath, R"({"graph":{"nodeOrder":[],"adjacency":{},"reverseAdjacency":{}}})",
       "ERR missing field `memberId`"},
      {"missing graph", kStale, R"({"changed":[]})", "ERR missing field `graph`"},
      {"id of the wrong type", kTopo, R"({"nodeOrder":[1],"adjacency":{},"reverseAdjacency":{}})",
       "ERR invalid type: integer `1`, expected a string"},
      {"map given as a list", kTopo, R"({"nodeOrder":[],"adjacency":[],"reverseAdjacency":{}})",
       "ERR invalid type: sequence, expected a map"},
      {"null list", kTopo, R"({"nodeOrder":[],"adjacency":{"A":null},"reverseAdjacency":{}})",
       "ERR invalid type: null, expected a sequence"},
      {"tag of the wrong type", kUnsound,
       R"({"graph":{"nodeOrder":[],"adjacency":{},"reverseAdjacency":{}},"terminals":[],"tags":{"A":true}})",
       "ERR invalid type: boolean `true`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_load_path_text(c.op, c.input), c.expected) << c.name;
}

// Long chains and big cycles run without deep recursion.
TEST(LoadPath, LongChainAndLongCycle) {
  constexpr int n = 200000;
  nlohmann::json g = {{"nodeOrder", nlohmann::json::array()},
                      {"adjacency", nlohmann::json::object()},
                      {"reverseAdjacency", nlohmann::json::object()}};
  // Each member gets exactly one successor and one predecessor, so the graph is a single ring
  // without a starting point.
  for (int i = 0; i < n; ++i) {
    const std::string id = "m" + std::to_string(i);
    const std::string next = "m" + std::to_string((i + 1) % n);  // the last closes the ring
    g["nodeOrder"].push_back(id);
    // The braces make a one-element array, as an adjacency entry must be a list.
    g["adjacency"][id] = {next};
    g["reverseAdjacency"][next] = {id};
  }
  const std::string text = run_load_path(kTopo, g);
  // Nothing can be sorted, so the whole ring is one cycle, walked from m0 along the edges. Byte
  // order would put m10 before m2. On failure only the first 80 characters are printed, as the
  // full text holds 200000 ids.
  ASSERT_EQ(text.rfind(R"({"sorted":[],"cycles":[["m0","m1","m2",)", 0), 0u) << text.substr(0, 80);
  // With an empty sorted list the stale ids come in marking order, so the answer starts at m5 and
  // follows the ring instead of starting at m0.
  const std::string stale = run_load_path(kStale, with(g, "changed", {"m5"}));
  EXPECT_EQ(stale.rfind(R"(["m5","m6",)", 0), 0u) << stale.substr(0, 80);
}

}  // namespace
