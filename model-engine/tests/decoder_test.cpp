#include <bit>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "connections/decoders.hpp"
#include "connections/joist.hpp"
#include "connections/reconcile_records.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/number_format.hpp"

namespace {

using namespace pv::model;
using pv::value::number_text;

std::string summary(const Segment& s) {
  return number_text(s.x1) + "," + number_text(s.y1) + "," + number_text(s.x2) + "," + number_text(s.y2);
}
std::string summary(const Point& p) { return number_text(p.x) + "," + number_text(p.y); }
std::string opt(const std::optional<double>& v) { return v.has_value() ? number_text(*v) : "none"; }
std::string summary(const SupporterLengthCandidates& c) {
  return opt(c.combinedBeam) + "," + opt(c.concreteBeam) + "," + opt(c.foundationWall) + "," + opt(c.concreteColumn);
}
std::string summary(const JoistSupport& s) { return number_text(s.posFt); }
std::string summary(const JoistGeom& g) {
  return number_text(g.x) + "," + number_text(g.w) + "," + (g.rotated ? "rotated" : "straight") + "," +
         std::to_string(g.supports.size()) + " supports," +
         (g.numSpans.has_value() ? std::to_string(*g.numSpans) : "none");
}
std::string summary(const LineBearingInput& in) { return in.recordId + "," + summary(in.supported); }

template <class T>
std::string decode_text(const char* json_text) {
  const auto j = nlohmann::json::parse(json_text);
  auto r = decode<T>(pv::value::json::view(j));
  return r.ok() ? "ok " + summary(r.value()) : r.error();
}

struct DecoderCase {
  const char* name;
  const char* input;
  const char* expected;
};

template <class T>
void run_table(const std::vector<DecoderCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(decode_text<T>(c.input), c.expected) << c.name << ": " << c.input;
}

TEST(Decoders, SegmentBothForms) {
  run_table<Segment>({
      {"object", R"j({"x1":3,"y1":0,"x2":10,"y2":5})j", "ok 3.0,0.0,10.0,5.0"},
      {"keys in any order, extra key ignored", R"j({"y2":5,"extra":{"deep":[1]},"x2":10.5,"y1":0,"x1":-3})j",
       "ok -3.0,0.0,10.5,5.0"},
      {"missing last", R"j({"x1":0,"y1":0,"x2":10})j", "missing field `y2`"},
      {"first missing in field order", R"j({"y1":0,"y2":0})j", "missing field `x1`"},
      {"keys are case-sensitive", R"j({"X1":0,"y1":0,"x2":10,"y2":5})j", "missing field `x1`"},
      {"bad value before missing field", R"j({"y2":"a"})j", R"j(invalid type: string "a", expected f64)j"},
      {"null for a number", R"j({"x1":null,"y1":0,"x2":10,"y2":5})j", "invalid type: null, expected f64"},
      {"sequence for a number", R"j({"x1":[1],"y1":0,"x2":10,"y2":5})j", "invalid type: sequence, expected f64"},
      {"map for a number", R"j({"x1":{},"y1":0,"x2":10,"y2":5})j", "invalid type: map, expected f64"},
      {"boolean for a number", R"j({"x1":false})j", "invalid type: boolean `false`, expected f64"},
      {"array", "[0,0,10,5]", "ok 0.0,0.0,10.0,5.0"},
      {"array too short", "[0,0,10]", "invalid length 3, expected struct Segment with 4 elements"},
      {"empty array", "[]", "invalid length 0, expected struct Segment with 4 elements"},
      {"array too long", "[0,0,10,5,1]", "invalid length 5, expected fewer elements in array"},
      {"array element error before its length", R"j([0,"a",10])j", R"j(invalid type: string "a", expected f64)j"},
      {"null", "null", "invalid type: null, expected struct Segment"},
      {"boolean", "true", "invalid type: boolean `true`, expected struct Segment"},
      {"integer", "5", "invalid type: integer `5`, expected struct Segment"},
      {"negative integer", "-5", "invalid type: integer `-5`, expected struct Segment"},
      {"float", "2.5", "invalid type: floating point `2.5`, expected struct Segment"},
      {"string with escapes", R"j("a\"b\\")j", R"j(invalid type: string "a\"b\\", expected struct Segment)j"},
  });
}

TEST(Decoders, SmallRecordsBothForms) {
  run_table<Point>({
      {"array of one", "[1]", "invalid length 1, expected struct Point with 2 elements"},
      {"object", R"j({"x":1,"y":2.25})j", "ok 1.0,2.25"},
  });
  run_table<SupporterLengthCandidates>({
      {"empty object", "{}", "ok none,none,none,none"},
      {"all null", R"j({"combinedBeam":null,"concreteBeam":null,"foundationWall":null,"concreteColumn":null})j",
       "ok none,none,none,none"},
      {"array form", "[null,12.5,null,null]", "ok none,12.5,none,none"},
      {"array form needs every element", "[null,12.5]",
       "invalid length 2, expected struct SupporterLengthCandidates with 4 elements"},
      {"wrong type", R"j({"concreteBeam":"12"})j", R"j(invalid type: string "12", expected f64)j"},
  });
  run_table<JoistSupport>({
      {"one field singular", "[]", "invalid length 0, expected struct JoistSupport with 1 element"},
      {"too many", "[1,2]", "invalid length 2, expected fewer elements in array"},
      {"array", "[2.5]", "ok 2.5"},
  });
}

TEST(Decoders, JoistGeomIntegerAndBooleanFields) {
  const char* base = R"j({"x":1,"y":2,"w":3,"h":4,"rotated":true,"supports":[{"posFt":0},[5]])j";
  auto with = [&](const char* extra) { return std::string(base) + extra + "}"; };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {with(""), "ok 1.0,3.0,rotated,2 supports,none"},
      {with(R"j(,"numSpans":4294967295)j"), "ok 1.0,3.0,rotated,2 supports,4294967295"},
      {with(R"j(,"numSpans":null)j"), "ok 1.0,3.0,rotated,2 supports,none"},
      {with(R"j(,"numSpans":4294967296)j"), "invalid value: integer `4294967296`, expected u32"},
      {with(R"j(,"numSpans":-1)j"), "invalid value: integer `-1`, expected u32"},
      {with(R"j(,"numSpans":3.0)j"), "invalid type: floating point `3.0`, expected u32"},
      {with(R"j(,"numSpans":2e0)j"), "invalid type: floating point `2.0`, expected u32"},
      {with(R"j(,"numSpans":"3")j"), R"j(invalid type: string "3", expected u32)j"},
      {R"j({"x":1,"y":2,"w":3,"h":4,"rotated":1,"supports":[]})j", "invalid type: integer `1`, expected a boolean"},
      {R"j({"x":1,"y":2,"w":3,"h":4,"rotated":null,"supports":[]})j", "invalid type: null, expected a boolean"},
      {R"j({"x":1,"y":2,"w":3,"h":4,"rotated":false,"supports":{}})j", "invalid type: map, expected a sequence"},
      {R"j({"x":1,"y":2,"w":3,"h":4,"rotated":false,"supports":[{"pos":1}]})j", "missing field `posFt`"},
      {R"j({"y":2,"w":3,"h":4})j", "missing field `x`"},
      {R"j({"x":1,"y":2,"w":3,"h":4})j", "missing field `rotated`"},
      {R"j({"x":1,"y":2,"w":3,"h":4,"rotated":true})j", "missing field `supports`"},
      {R"j([1,2,3,4,null,true,[],null])j", "invalid length 8, expected struct JoistGeom with 9 elements"},
      {R"j([1,2,3,4,null,true,[],null,7])j", "ok 1.0,3.0,rotated,0 supports,7"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(decode_text<JoistGeom>(input.c_str()), expected) << input;
}

TEST(Decoders, NestedRecordErrorsNameTheFieldOnly) {
  run_table<LineBearingInput>({
      {"nested missing field",
       R"j({"recordId":"c","reaction":"R1","supportingId":"b","supportedId":"w","supported":{"x1":0},
           "supportedArrayKey":"walls","supporterNext":[0,0,1,0],"supporterNextLen":{}})j",
       "missing field `y1`"},
      {"keys visited in ascending order", R"j({"supported":"x","recordId":5})j",
       "invalid type: integer `5`, expected a string"},
      {"nested bad value before any missing field", R"j({"supporterNextLen":{"combinedBeam":"a"}})j",
       R"j(invalid type: string "a", expected f64)j"},
      {"required fields named in order", R"j({"supportingId":"b","supportedId":"w"})j", "missing field `recordId`"},
      {"then reaction", R"j({"recordId":"c","supportedArrayKey":"w"})j", "missing field `reaction`"},
      {"nested record of the wrong type",
       R"j({"recordId":"c","reaction":"R1","supportingId":"b","supportedId":"w","supported":7})j",
       "invalid type: integer `7`, expected struct Segment"},
      {"optional string of the wrong type", R"j({"supportedTag":3})j", "invalid type: integer `3`, expected a string"},
      {"full array form", R"j(["c","R1","b","w",[0,0,1,0],null,"walls",null,null,[0,0,1,0],null,[]])j",
       "invalid length 0, expected struct SupporterLengthCandidates with 4 elements"},
  });
}

// A record with the field kinds the cascade records use: pairs, maps and a defaulted field.
struct Inner {
  double a = 0;
  std::optional<std::string> b;
};
struct Demo {
  std::vector<std::pair<std::uint64_t, std::vector<std::string>>> sources;
  StringMap<std::pair<double, double>> deltas;
  Inner inner{-1, std::string("default")};
};

}  // namespace

template <>
struct pv::value::RecordTraits<Inner> {
  static constexpr std::string_view name = "Inner";
  static constexpr std::array fields = {field<&Inner::a>("a"), field<&Inner::b>("b", Presence::optional)};
};
template <>
struct pv::value::RecordTraits<Demo> {
  static constexpr std::string_view name = "Demo";
  static constexpr std::array fields = {field<&Demo::sources>("sources"), field<&Demo::deltas>("deltas"),
                                        field<&Demo::inner>("inner", Presence::defaulted)};
};

namespace {

std::string summary(const Demo& d) {
  std::string s;
  for (const auto& [n, ids] : d.sources) {
    s += std::to_string(n) + ":";
    for (const auto& id : ids) s += id + ";";
  }
  s += "|";
  for (const auto& [k, v] : d.deltas) s += k + "=" + number_text(v.first) + "/" + number_text(v.second) + ";";
  s += "|" + number_text(d.inner.a) + "," + d.inner.b.value_or("none");
  return s;
}

TEST(Decoders, PairsMapsAndDefaultedFields) {
  run_table<Demo>({
      {"all given", R"j({"sources":[[1,["a","b"]]],"deltas":{"c2":[1,2],"c1":[0.5,-3]},"inner":{"a":2}})j",
       "ok 1:a;b;|c1=0.5/-3.0;c2=1.0/2.0;|2.0,none"},
      {"defaulted field absent", R"j({"sources":[],"deltas":{}})j", "ok ||-1.0,default"},
      {"defaulted field null refused", R"j({"sources":[],"deltas":{},"inner":null})j",
       "invalid type: null, expected struct Inner"},
      {"array form without the defaulted last field", R"j([[],{}])j", "ok ||-1.0,default"},
      {"array form with it", R"j([[],{},[3,"x"]])j", "ok ||3.0,x"},
      {"array form too short", R"j([[]])j", "invalid length 1, expected struct Demo with 3 elements"},
      {"pair of one", R"j({"sources":[],"deltas":{"c":[1]}})j", "invalid length 1, expected a tuple of size 2"},
      {"empty pair", R"j({"sources":[],"deltas":{"c":[]}})j", "invalid length 0, expected a tuple of size 2"},
      {"pair of three", R"j({"sources":[],"deltas":{"c":[1,2,3]}})j", "invalid length 3, expected fewer elements in array"},
      {"pair not an array", R"j({"sources":[],"deltas":{"c":"x"}})j",
       R"j(invalid type: string "x", expected a tuple of size 2)j"},
      {"pair element type", R"j({"sources":[],"deltas":{"c":[1,"2"]}})j", R"j(invalid type: string "2", expected f64)j"},
      {"map not an object", R"j({"sources":[],"deltas":[]})j", "invalid type: sequence, expected a map"},
      {"negative reaction number", R"j({"sources":[[-1,[]]],"deltas":{}})j", "invalid value: integer `-1`, expected u64"},
      {"largest reaction number", R"j({"sources":[[18446744073709551615,[]]],"deltas":{}})j",
       "ok 18446744073709551615:||-1.0,default"},
      {"reaction number beyond 64 bits", R"j({"sources":[[18446744073709551616,[]]],"deltas":{}})j",
       "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {"fractional reaction number", R"j({"sources":[[1.5,[]]],"deltas":{}})j",
       "invalid type: floating point `1.5`, expected u64"},
      {"list element not a string", R"j({"sources":[[1,["a",2]]],"deltas":{}})j",
       "invalid type: integer `2`, expected a string"},
  });
}

// A minimal in-memory backend that, unlike parsed JSON, can present a key twice and has an
// undefined value, as a script backend does.
struct Node {
  pv::value::Kind kind = pv::value::Kind::null;
  double number = 0;
  std::vector<std::string> keys;  // members: keys[i] -> values[i]
  std::vector<Node> values;
  std::vector<Node> elements;
};

const Node& node(pv::value::Handle h) { return *std::bit_cast<const Node*>(static_cast<std::uintptr_t>(h.bits)); }
pv::value::Handle handle(const Node& n) {
  return pv::value::Handle{static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(&n))};
}

class TreeBackend final : public pv::value::Backend {
 public:
  pv::value::Kind kind(pv::value::Handle h) const noexcept override { return node(h).kind; }
  bool boolean(pv::value::Handle) const noexcept override { return false; }
  pv::value::NumberClass number_class(pv::value::Handle) const noexcept override {
    return pv::value::NumberClass::floating;
  }
  double number(pv::value::Handle h) const noexcept override { return node(h).number; }
  std::uint64_t unsigned_integer(pv::value::Handle) const noexcept override { return 0; }
  std::int64_t negative_integer(pv::value::Handle) const noexcept override { return 0; }
  std::string_view string(pv::value::Handle, std::string& scratch) const noexcept override {
    scratch = "converted";
    return scratch;
  }
  std::size_t array_size(pv::value::Handle h) const noexcept override { return node(h).elements.size(); }
  pv::value::Handle array_element(pv::value::Handle h, std::size_t i) const noexcept override {
    return handle(node(h).elements[i]);
  }
  bool for_each_member(pv::value::Handle h, pv::value::MemberVisitor& v) const noexcept override {
    const Node& n = node(h);
    for (std::size_t i = 0; i < n.keys.size(); ++i) {
      if (!v.member(n.keys[i], pv::value::Value(this, handle(n.values[i])))) return false;
    }
    return true;
  }
};

Node num(double v) { return Node{pv::value::Kind::number, v, {}, {}, {}}; }
Node undefined() { return Node{pv::value::Kind::undefined, 0, {}, {}, {}}; }

TEST(Decoders, ScriptBackendDuplicatesAndUndefined) {
  const TreeBackend backend;
  Node dup{pv::value::Kind::object, 0, {"x", "y", "x"}, {num(1), num(2), num(3)}, {}};
  auto r = decode<Point>(pv::value::Value(&backend, handle(dup)));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "duplicate field `x`");

  Node undefined_member{pv::value::Kind::object, 0, {"x", "y"}, {num(1), undefined()}, {}};
  auto missing = decode<Point>(pv::value::Value(&backend, handle(undefined_member)));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "missing field `y`");

  Node candidates{pv::value::Kind::array, 0, {}, {}, {undefined(), num(4), undefined(), undefined()}};
  auto c = decode<SupporterLengthCandidates>(pv::value::Value(&backend, handle(candidates)));
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(summary(c.value()), "none,4.0,none,none");

  Node integer_field{pv::value::Kind::number, 2, {}, {}, {}};
  std::uint32_t spans = 0;
  auto as_float = decode_value(pv::value::Value(&backend, handle(integer_field)), spans);
  EXPECT_EQ(as_float.error(), "invalid type: floating point `2.0`, expected u32");

  Node text{pv::value::Kind::string, 0, {}, {}, {}};
  std::string s;
  ASSERT_TRUE(decode_value(pv::value::Value(&backend, handle(text)), s).ok());
  EXPECT_EQ(s, "converted");
}

// An array that reports a huge length with nothing stored, as a sparse script array does:
// every element is a hole (undefined).
class HolesBackend final : public pv::value::Backend {
 public:
  explicit HolesBackend(std::size_t length) : length_(length) {}
  pv::value::Kind kind(pv::value::Handle h) const noexcept override {
    return h.bits == 0 ? pv::value::Kind::array : pv::value::Kind::undefined;
  }
  bool boolean(pv::value::Handle) const noexcept override { return false; }
  pv::value::NumberClass number_class(pv::value::Handle) const noexcept override {
    return pv::value::NumberClass::floating;
  }
  double number(pv::value::Handle) const noexcept override { return 0; }
  std::uint64_t unsigned_integer(pv::value::Handle) const noexcept override { return 0; }
  std::int64_t negative_integer(pv::value::Handle) const noexcept override { return 0; }
  std::string_view string(pv::value::Handle, std::string&) const noexcept override { return {}; }
  std::size_t array_size(pv::value::Handle h) const noexcept override { return h.bits == 0 ? length_ : 0; }
  pv::value::Handle array_element(pv::value::Handle, std::size_t) const noexcept override {
    return pv::value::Handle{1};
  }
  bool for_each_member(pv::value::Handle, pv::value::MemberVisitor&) const noexcept override { return true; }

 private:
  std::size_t length_;
};

TEST(Decoders, HugeSparseListIsAnErrorNotAnAllocation) {
  for (const std::size_t length : {std::size_t{4294967295U}, std::numeric_limits<std::size_t>::max()}) {
    const HolesBackend backend(length);
    const pv::value::Value holes(&backend, pv::value::Handle{0});
    std::vector<std::string> ids;
    EXPECT_EQ(decode_value(holes, ids).error(), "invalid type: unit value, expected a string") << length;
    std::vector<Point> polygon;
    EXPECT_EQ(decode_value(holes, polygon).error(), "invalid type: unit value, expected struct Point") << length;
  }
}

}  // namespace
