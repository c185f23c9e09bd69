/*
 * Pins down what `engine_cascade_line_members` answers when a beam moves: which end of a linked
 * member follows the beam, and where on the moved beam that end lands. The table test lays small
 * JSON patches over one shared base input and compares the reply as text, while the second test
 * passes complete inputs to fix the accepted shapes. Expected replies come from the string helpers
 * here, so number format and key order are part of the result. Expected failures are text too: one
 * shared prefix followed by the decoder's message.
 */
#include <string>
#include <vector>

#include "cascade_test_util.hpp"

namespace {

using namespace pv::model::test;

constexpr const char* kLineMembersCommand = "engine_cascade_line_members";
// The messages in the table are appended directly to this prefix, so its trailing space is part of
// the compared text.
const std::string kLineMembersErr = "ERR invalid args `input` for command `engine_cascade_line_members`: ";

// A 100 px beam moved 50 px down, with a wall whose start lies on it at 30 %.
const nlohmann::json kLineMembersBase = nlohmann::json::parse(R"j({
  "beam":{"x1":0,"y1":50,"x2":100,"y2":50},
  "originalBeam":{"x1":0,"y1":0,"x2":100,"y2":0},
  "members":[{"id":"w1","memberType":"wall","arrayKey":"walls","seg":{"x1":30,"y1":0,"x2":30,"y2":-80}}]})j");

// Builds one expected update as text. `x` and `y` are spliced in without quotes, so a case can ask
// for "30.0" or "null", and they must be spelled just as the reply prints them. The strings are
// not escaped, so an id containing a quote would break the JSON.
std::string update(const char* end, const char* x, const char* y, const char* id = "w1",
                   const char* type = "wall", const char* key = "walls") {
  return std::string(R"j({"id":")j") + id + R"j(","memberType":")j" + type + R"j(","arrayKey":")j" +
         key + R"j(","end":")j" + end + R"j(","x":)j" + x + R"j(,"y":)j" + y + "}";
}

// Wraps a single update for the base member w1, as the reply is an array even for one member.
std::string one(const char* end, const char* x, const char* y) {
  return "[" + update(end, x, y) + "]";
}

// Patch that swaps in a new member list. A patch replaces an array whole, so the member has to be
// spelled out in full and not just its `seg`. `extra` lands inside the member after `seg` and
// therefore has to begin with a comma.
std::string with_seg(const char* seg, const char* extra = "") {
  return std::string(R"j({"members":[{"id":"w1","memberType":"wall","arrayKey":"walls","seg":)j") +
         seg + extra + "}]}";
}

TEST(CascadeLineMembers, GoldenTable) {
  // Each case is a name, a patch on the base and the expected reply; a null in a patch removes
  // that key, as in "beam lacking y2". Without a target ratio the position is clamped: a start at
  // x = 300 on the old 100 px beam is ratio 3, taken as 1, giving x = 100. A given target ratio is
  // not clamped, so 1.5 on a 200 px beam gives 300. In the last group, the array form of a member
  // needs all five values, with null for no target ratio, while the object form may leave that key
  // out.
  const std::vector<Case> cases = {
      {"the start lies on the beam", "{}", one("start", "30.0", "50.0")},
      {"the end is nearer", with_seg(R"j({"x1":20,"y1":-60,"x2":70,"y2":0})j"),
       one("end", "70.0", "50.0")},
      {"both ends equally near: the ratio of the end point, reported as the start",
       with_seg(R"j({"x1":50,"y1":10,"x2":50,"y2":-10})j"), one("start", "50.0", "50.0")},
      {"a member beyond the beam's end is clamped to it",
       with_seg(R"j({"x1":300,"y1":0,"x2":400,"y2":0})j"), one("start", "100.0", "50.0")},
      {"a member before the beam's start is clamped to it",
       with_seg(R"j({"x1":-400,"y1":5,"x2":-300,"y2":0})j"), one("end", "0.0", "50.0")},
      {"target ratio used unchanged past the end",
       R"j({"beam":{"x1":0,"y1":0,"x2":200,"y2":0},"members":[{"id":"w1","memberType":"wall","arrayKey":"walls",)j"
       R"j("seg":{"x1":30,"y1":0,"x2":30,"y2":-80},"targetRatio":1.5}]})j",
       one("start", "300.0", "0.0")},
      {"target ratio null equals absent",
       with_seg(R"j({"x1":30,"y1":0,"x2":30,"y2":-80})j", R"j(,"targetRatio":null)j"),
       one("start", "30.0", "50.0")},
      {"target ratio decides the end by distance",
       with_seg(R"j({"x1":30,"y1":0,"x2":30,"y2":-80})j", R"j(,"targetRatio":1)j"),
       one("start", "100.0", "50.0")},
      {"original beam of at most 1 px: the new beam's start",
       R"j({"originalBeam":{"x2":0.5,"y2":0.5}})j", one("start", "0.0", "50.0")},
      {"original beam of exactly 1 px squared length is still degenerate",
       R"j({"originalBeam":{"x2":1,"y2":0}})j", one("start", "0.0", "50.0")},
      {"vertical member on a beam moved across",
       R"j({"beam":{"x1":0,"y1":10,"x2":200,"y2":10},"originalBeam":{"x1":0,"y1":0,"x2":200,"y2":0},)j"
       R"j("members":[{"id":"w1","memberType":"wall","arrayKey":"walls","seg":{"x1":100,"y1":0,"x2":100,"y2":200}}]})j",
       one("start", "100.0", "10.0")},
      {"no members", R"j({"members":[]})j", "[]"},
      {"every member answered in order, repeated ids included",
       R"j({"members":[{"id":"a","memberType":"beam","arrayKey":"beams","seg":[30,0,30,-80]},)j"
       R"j({"id":"a","memberType":"notAType","arrayKey":"nowhere","seg":[70,-1,70,0]},)j"
       R"j({"id":"","memberType":"","arrayKey":"","seg":[0,0,0,0]}]})j",
       "[" + update("start", "30.0", "50.0", "a", "beam", "beams") + "," +
           update("end", "70.0", "50.0", "a", "notAType", "nowhere") + "," +
           update("start", "0.0", "50.0", "", "", "") + "]"},
      {"an unreadable end counts as the far one",
       with_seg(R"j({"x1":"$nan","y1":0,"x2":30,"y2":-80})j"), one("end", "30.0", "50.0")},
      {"an infinite target ratio is written as null",
       with_seg(R"j({"x1":30,"y1":0,"x2":30,"y2":-80})j", R"j(,"targetRatio":"$inf")j"),
       one("end", "null", "null")},
      {"unknown keys ignored",
       R"j({"zzz":1,"members":[{"id":"w1","memberType":"wall","arrayKey":"walls",)j"
       R"j("seg":{"x1":30,"y1":0,"x2":30,"y2":-80,"X1":5},"other":[]}]})j",
       one("start", "30.0", "50.0")},
      // decoding
      {"member as five values", R"j({"members":[["w1","wall","walls",[30,0,30,-80],null]]})j",
       one("start", "30.0", "50.0")},
      {"member as four values", R"j({"members":[["w1","wall","walls",[30,0,30,-80]]]})j",
       kLineMembersErr + "invalid length 4, expected struct CascadeLineMember with 5 elements"},
      {"member as six values", R"j({"members":[["w1","wall","walls",[30,0,30,-80],null,1]]})j",
       kLineMembersErr + "invalid length 6, expected fewer elements in array"},
      {"members not an array", R"j({"members":{"a":1}})j",
       kLineMembersErr + "invalid type: map, expected a sequence"},
      {"member not a record", R"j({"members":["w1"]})j",
       kLineMembersErr + "invalid type: string \"w1\", expected struct CascadeLineMember"},
      {"member missing memberType and seg", R"j({"members":[{"id":"w1","arrayKey":"walls"}]})j",
       kLineMembersErr + "missing field `memberType`"},
      {"id not a string", R"j({"members":[{"id":1}]})j",
       kLineMembersErr + "invalid type: integer `1`, expected a string"},
      {"target ratio a string", with_seg("[30,0,30,-80]", R"j(,"targetRatio":"0.5")j"),
       kLineMembersErr + "invalid type: string \"0.5\", expected f64"},
      {"segment too short", with_seg("[30,0,30]"),
       kLineMembersErr + "invalid length 3, expected struct Segment with 4 elements"},
      {"beam not a segment", R"j({"beam":"b"})j",
       kLineMembersErr + "invalid type: string \"b\", expected struct Segment"},
      {"beam lacking y2", R"j({"beam":{"y2":null}})j", kLineMembersErr + "missing field `y2`"},
  };
  run_cases(kLineMembersCommand, kLineMembersBase, cases);
}

// Passes whole inputs, because the positional form is an array and cannot be written as a patch on
// the base object. The order is beam, original beam, members, and it gives the same answer as the
// keyed form.
TEST(CascadeLineMembers, InputForms) {
  EXPECT_EQ(
      run_input(kLineMembersCommand,
                nlohmann::json::parse(
                    R"j([[0,50,100,50],[0,0,100,0],[["w1","wall","walls",[30,0,30,-80],null]]])j")),
      one("start", "30.0", "50.0"));
  EXPECT_EQ(run_input(kLineMembersCommand, nlohmann::json::parse(R"j([[0,50,100,50],[0,0,100,0]])j")),
            kLineMembersErr + "invalid length 2, expected struct CascadeLineMembersInput with 3 elements");
  // `members` is absent here as well, yet `beam` is the field named: the first missing field in
  // declaration order is reported, and the next check shows the same for `originalBeam`.
  EXPECT_EQ(run_input(kLineMembersCommand, nlohmann::json::parse(R"j({"originalBeam":[0,0,1,1]})j")),
            kLineMembersErr + "missing field `beam`");
  EXPECT_EQ(run_input(kLineMembersCommand, nlohmann::json::parse(R"j({"beam":[0,0,1,1]})j")),
            kLineMembersErr + "missing field `originalBeam`");
  EXPECT_EQ(run_input(kLineMembersCommand, 5),
            kLineMembersErr + "invalid type: integer `5`, expected struct CascadeLineMembersInput");
}

}  // namespace
