/*
 * Pins down what `engine_cascade_spot_footings` answers: each footing is shifted by the
 * displacement recorded for its parent column, and one whose column has no entry is left out of
 * the reply. The table test patches a shared base input holding one footing and one displacement,
 * and compares the reply or error as text. A second test passes whole inputs to fix the accepted
 * top-level shapes and the order in which missing fields are reported.
 */
#include <string>
#include <vector>

#include "cascade_test_util.hpp"

namespace {

using namespace pv::model::test;

constexpr const char* kSpotFootingsCommand = "engine_cascade_spot_footings";
const std::string kSpotFootingsErr = "ERR invalid args `input` for command `engine_cascade_spot_footings`: ";

// The displacement takes f1 from (100, 50) to (112.5, 46). Both sums are exact in binary, so the
// expected text needs no allowance for rounding.
const nlohmann::json kSpotFootingsBase = nlohmann::json::parse(R"j({
  "footings":[{"id":"f1","x":100,"y":50,"parentColumnId":"c1"}],
  "columnDeltas":{"c1":[12.5,-4]}})j");

// The coordinates are spliced in as raw text and must match the printed form, so a whole number is
// written "46.0" and a non-finite sum "null".
std::string footing(const char* id, const char* x, const char* y) {
  return std::string(R"j({"id":")j") + id +
         R"j(","memberType":"spotFooting","arrayKey":"spotFootings","x":)j" + x + R"j(,"y":)j" + y +
         "}";
}

TEST(CascadeSpotFootings, GoldenTable) {
  // Patches merge objects key by key but replace arrays whole, so adding "c2" keeps "c1" while a
  // new `footings` list drops f1 unless it is repeated. A displacement of [0,0] still yields an
  // update; only a missing entry suppresses it. An id counts as answered once an update has been
  // written for it: f1 under c9 gives nothing, so the later f1 under c1 still appears, whereas
  // after an answered f1 a second one is dropped. A wrong type is reported ahead of missing
  // fields, as with {"id":5}, which also lacks `x`, `y` and `parentColumnId`.
  const std::vector<Case> cases = {
      {"a footing follows its column", "{}", "[" + footing("f1", "112.5", "46.0") + "]"},
      {"no footings", R"j({"footings":[]})j", "[]"},
      {"displacements absent", R"j({"columnDeltas":null})j", kSpotFootingsErr + "missing field `columnDeltas`"},
      {"an empty displacement map", R"j({"columnDeltas":{"c1":null}})j", "[]"},
      {"a zero displacement still answers", R"j({"columnDeltas":{"c1":[0,0]}})j",
       "[" + footing("f1", "100.0", "50.0") + "]"},
      {"two footings under one column",
       R"j({"footings":[{"id":"f1","x":100,"y":50,"parentColumnId":"c1"},{"id":"f2","x":0,"y":0,"parentColumnId":"c1"}]})j",
       "[" + footing("f1", "112.5", "46.0") + "," + footing("f2", "12.5", "-4.0") + "]"},
      {"the same footing twice: the first is answered",
       R"j({"footings":[{"id":"f1","x":100,"y":50,"parentColumnId":"c1"},{"id":"f1","x":0,"y":0,"parentColumnId":"c2"}],)j"
       R"j("columnDeltas":{"c2":[1,1]}})j",
       "[" + footing("f1", "112.5", "46.0") + "]"},
      {"a footing whose column did not move does not count as answered",
       R"j({"footings":[{"id":"f1","x":9,"y":9,"parentColumnId":"c9"},{"id":"f1","x":100,"y":50,"parentColumnId":"c1"}]})j",
       "[" + footing("f1", "112.5", "46.0") + "]"},
      {"column ids compared byte for byte",
       R"j({"columnDeltas":{"c1":null,"C1":[1,1],"c1 ":[1,1]}})j", "[]"},
      {"integers and non-finite sums", R"j({"columnDeltas":{"c1":[1,"$-inf"]}})j",
       "[" + footing("f1", "101.0", "null") + "]"},
      {"unknown keys ignored",
       R"j({"x":1,"footings":[{"id":"f1","x":100,"y":50,"parentColumnId":"c1","z":{}}]})j",
       "[" + footing("f1", "112.5", "46.0") + "]"},
      // decoding
      {"displacement of one number", R"j({"columnDeltas":{"c1":[1]}})j",
       kSpotFootingsErr + "invalid length 1, expected a tuple of size 2"},
      {"displacement of three numbers", R"j({"columnDeltas":{"c1":[1,2,3]}})j",
       kSpotFootingsErr + "invalid length 3, expected fewer elements in array"},
      {"displacement an object", R"j({"columnDeltas":{"c1":{"dx":1}}})j",
       kSpotFootingsErr + "invalid type: map, expected a tuple of size 2"},
      {"displacement of a string and a number", R"j({"columnDeltas":{"c1":["1",2]}})j",
       kSpotFootingsErr + "invalid type: string \"1\", expected f64"},
      {"displacements not a map", R"j({"columnDeltas":[[1,2]]})j",
       kSpotFootingsErr + "invalid type: sequence, expected a map"},
      {"with both malformed the displacements are reported",
       R"j({"footings":3,"columnDeltas":{"c1":[1]}})j",
       kSpotFootingsErr + "invalid length 1, expected a tuple of size 2"},
      {"footings not an array", R"j({"footings":{}})j",
       kSpotFootingsErr + "invalid type: map, expected a sequence"},
      {"footing not a record", R"j({"footings":[null]})j",
       kSpotFootingsErr + "invalid type: null, expected struct CascadeFooting"},
      {"footing as four values", R"j({"footings":[["f1",100,50,"c1"]]})j",
       "[" + footing("f1", "112.5", "46.0") + "]"},
      {"footing as three values", R"j({"footings":[["f1",100,50]]})j",
       kSpotFootingsErr + "invalid length 3, expected struct CascadeFooting with 4 elements"},
      {"footing without its column", R"j({"footings":[{"id":"f1","x":1,"y":2}]})j",
       kSpotFootingsErr + "missing field `parentColumnId`"},
      {"footing id a number", R"j({"footings":[{"id":5}]})j",
       kSpotFootingsErr + "invalid type: integer `5`, expected a string"},
      {"footing x a string", R"j({"footings":[{"x":"1"}]})j",
       kSpotFootingsErr + "invalid type: string \"1\", expected f64"},
  };
  run_cases(kSpotFootingsCommand, kSpotFootingsBase, cases);
}

// Positional input lists the footings first and the displacements second, and a footing inside it
// may be positional too.
TEST(CascadeSpotFootings, InputForms) {
  EXPECT_EQ(
      run_input(kSpotFootingsCommand, nlohmann::json::parse(R"j([[["f1",100,50,"c1"]],{"c1":[12.5,-4]}])j")),
      "[" + footing("f1", "112.5", "46.0") + "]");
  // Too few and too many elements give different messages: the short form names the struct and its
  // size, the long one only asks for fewer elements.
  EXPECT_EQ(run_input(kSpotFootingsCommand, nlohmann::json::parse(R"j([[]])j")),
            kSpotFootingsErr + "invalid length 1, expected struct CascadeSpotFootingsInput with 2 elements");
  EXPECT_EQ(run_input(kSpotFootingsCommand, nlohmann::json::parse(R"j([[],{},1])j")),
            kSpotFootingsErr + "invalid length 3, expected fewer elements in array");
  EXPECT_EQ(run_input(kSpotFootingsCommand, nlohmann::json::parse(R"j({"footings":[]})j")),
            kSpotFootingsErr + "missing field `columnDeltas`");
  // With both fields absent `footings` is named first, the reverse of the table case where both
  // are malformed and the displacements are reported.
  EXPECT_EQ(run_input(kSpotFootingsCommand, nlohmann::json::object()), kSpotFootingsErr + "missing field `footings`");
  // The message keeps the kind of number it was given, so 1.5 is called a floating point value
  // where a whole number would be called an integer.
  EXPECT_EQ(run_input(kSpotFootingsCommand, 1.5),
            kSpotFootingsErr + "invalid type: floating point `1.5`, expected struct CascadeSpotFootingsInput");
}

}  // namespace
