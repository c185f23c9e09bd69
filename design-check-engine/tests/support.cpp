/*
 * Runs an export through the value interface and keeps its answer as a tree that tests can query
 * by dotted path. An argument arrives as JSON text or as a hand-built tree, and the export is
 * found by name or through a registry entry; a TreeBuilder collects what the export writes, and
 * the result is that tree or the export's error. The path readers, the JSON printer and the key
 * lister work on such trees. The range sweep sits on top: it finds a key's row by walking the
 * export's record description, edits a base record, calls the export and searches the answer's
 * text for a refusal.
 */
#include "support.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/registry.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/record.hpp"
#include "pv/value/json_text_writer.hpp"

namespace pv::calc::exports {
// The list is included twice with different meanings for its rows: here a REGISTERED row declares
// its describe function and a MISSING row expands to nothing. The macros must be undefined after
// the include, since the second pass defines them anew.
#define PV_CALC_OP_REGISTERED(name) void describe_##name(value::Describer& d);
#define PV_CALC_OP_MISSING(name)
#define PV_CALC_OP(name, kind, arg) PV_CALC_OP_##kind(name)
#include "calc_exports.inc"
#undef PV_CALC_OP
#undef PV_CALC_OP_REGISTERED
#undef PV_CALC_OP_MISSING
}  // namespace pv::calc::exports

namespace pv::calc::test {
namespace {

#define PV_CALC_OP_REGISTERED(name) Described{#name, &exports::describe_##name},
#define PV_CALC_OP_MISSING(name)
#define PV_CALC_OP(name, kind, arg) PV_CALC_OP_##kind(name)
const Described kDescribed[] = {
#include "calc_exports.inc"
};
#undef PV_CALC_OP
#undef PV_CALC_OP_REGISTERED
#undef PV_CALC_OP_MISSING

}  // namespace
}  // namespace pv::calc::test

namespace pv::calc::test {

namespace {

// Writes the answer as JSON text and reads it back, as a caller of the module sees it.
Result<Value> answer_of(pv::value::Result<void> status, TreeBuilder& builder) {
  if (!status.ok()) return Error{status.error()};
  return builder.take();
}

}  // namespace

Result<Value> call(std::string_view export_name, std::string_view json) {
  // parse throws on malformed text instead of giving an Error, so a bad literal in a table ends
  // its test with an exception. The parsed document stays in a local because the view passed on
  // reads from it.
  const nlohmann::json parsed = nlohmann::json::parse(json);
  TreeBuilder writer;
  auto status = pv::calc::call(export_name, pv::value::json::view(parsed), writer);
  return answer_of(std::move(status), writer);
}

Result<Value> call_value(std::string_view export_name, const Value& argument) {
  TreeBuilder writer;
  auto status = pv::calc::call(export_name, view(argument), writer);
  return answer_of(std::move(status), writer);
}

Result<Value> call_entry(const ExportEntry& entry, const Value& argument) {
  TreeBuilder writer;
  auto status = entry.fn(view(argument), writer);
  return answer_of(std::move(status), writer);
}

Value ok(std::string_view export_name, std::string_view json) {
  auto r = call(export_name, json);
  if (!r.ok()) {
    ADD_FAILURE() << export_name << " failed: " << r.error().message << " for " << json;
    return Value::null();
  }
  return std::move(r).value();
}

const Value& at(const Value& v, std::string_view path) {
  // The static gives the returned reference something to bind to when a key is absent, and it
  // outlives the call. The other results point into `v`, so the tree must be kept while they are
  // read.
  static const Value undefined;
  const Value* cur = &v;
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string_view key = path.substr(0, dot);
    cur = cur->find(key);
    if (cur == nullptr) return undefined;
    // For "intermediates.CF" the dot is at 13: the first pass looks up "intermediates" and leaves
    // "CF", the second finds no dot and empties the path.
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return *cur;
}

double num(const Value& v, std::string_view path) {
  const Value& x = at(v, path);
  EXPECT_EQ(x.kind(), Kind::Number) << "not a number at " << path << " in " << to_json(v);
  return x.as_number();
}

std::string str(const Value& v, std::string_view path) {
  const Value& x = at(v, path);
  // Null reads as the text "null" without a failure; an absent key is Undefined and fails the kind
  // check.
  if (x.kind() == Kind::Null) return "null";
  EXPECT_EQ(x.kind(), Kind::String) << "not a string at " << path << " in " << to_json(v);
  return x.as_string();
}

namespace {
void replay(const Value& v, pv::value::Builder& out) {
  switch (v.kind()) {
    case Kind::Undefined:
    case Kind::Null: out.null(); return;
    case Kind::Boolean: out.boolean(v.as_bool()); return;
    case Kind::Number: out.number(v.as_number()); return;
    case Kind::String: out.string(v.as_string()); return;
    case Kind::Array:
      out.begin_array();
      for (const Value& e : v.elements()) replay(e, out);
      out.end_array();
      return;
    case Kind::Object:
      out.begin_object();
      for (const auto& [key, member] : v.members()) {
        out.key(key);
        replay(member, out);
      }
      out.end_object();
      return;
  }
}
}  // namespace

std::string to_json(const Value& v) {
  pv::value::JsonTextWriter w;
  replay(v, w);
  return w.take();
}

std::string keys_of(const Value& v) {
  std::string out;
  for (const auto& m : v.members()) {
    if (!out.empty()) out += ",";
    out += m.first;
  }
  return out;
}

namespace {

// Sets the member at a dotted path of a parsed record.
void set_path(nlohmann::json& j, std::string_view path, double x) {
  nlohmann::json* cur = &j;
  while (true) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
    if (dot == std::string_view::npos) {
      (*cur)[key] = x;
      return;
    }
    // operator[] creates a missing member, so a path can add nested objects that the base record
    // does not have.
    cur = &(*cur)[key];
    path = path.substr(dot + 1);
  }
}

// Whether an answer (or the error) refuses the key by its range, and the statuses it reports.
struct Outcome {
  bool refused = false;
  bool passes = false;  // some status is "OK" or "WARN"
  std::string text;
};

Outcome outcome(const RangeSweep& s, double x) {
  nlohmann::json j = nlohmann::json::parse(s.base_json);
  set_path(j, s.path, x);
  std::string key = *s.key ? s.key : s.path;
  // A path "section.fyKsi" with no key of its own gives "fyKsi", so the mark sought is "`fyKsi` =
  // " with its backticks.
  if (const auto dot = key.rfind('.'); dot != std::string::npos) key = key.substr(dot + 1);
  const std::string mark = "`" + key + "` = ";
  Outcome o;
  auto r = call(s.export_name, j.dump());
  o.text = r.ok() ? to_json(r.value()) : r.error().message;
  // A nested key is named by its whole path ("`lug.fyKsi` = ").
  const std::string whole = "`" + std::string(s.path) + "` = ";
  o.refused = o.text.find(mark) != std::string::npos || o.text.find(whole) != std::string::npos ||
              o.text.find("." + key + "` = ") != std::string::npos;
  o.passes = r.ok() && (o.text.find("\"OK\"") != std::string::npos || o.text.find("\"WARN\"") != std::string::npos);
  return o;
}

// The fields of an export's record by dotted path (list indices left out), with their records.
class Paths final : public pv::value::Describer {
 public:
  std::vector<std::pair<std::string, std::string>> fields;  // path, record
  bool enter_record(std::string_view name) override {
    // The test lets nine records be open at once and refuses a tenth, which ends the walk of a
    // self-containing type.
    if (records_.size() > 8) return false;  // records that hold themselves
    records_.emplace_back(name);
    return true;
  }
  void leave_record() override { records_.pop_back(); }
  void enter_field(std::string_view key) override { keys_.emplace_back(key); }
  void leave_field() override { keys_.pop_back(); }
  void number(bool) override {
    std::string path;
    for (const auto& k : keys_) path += (path.empty() ? "" : ".") + k;
    fields.emplace_back(path, records_.back());
  }
  void text() override {}
  void opaque() override {}

 private:
  std::vector<std::string> records_;
  std::vector<std::string> keys_;
};

}  // namespace

std::span<const Described> described_exports() { return kDescribed; }

Value tree(const nlohmann::ordered_json& j) {
  if (j.is_object()) {
    Value v = Value::object();
    for (const auto& [k, x] : j.items()) v.set(k, tree(x));
    return v;
  }
  if (j.is_array()) {
    Value v = Value::array();
    for (const auto& x : j) v.push(tree(x));
    return v;
  }
  if (j.is_number()) return Value::number(j.get<double>());
  if (j.is_string()) return Value::string(j.get<std::string>());
  if (j.is_boolean()) return Value::boolean(j.get<bool>());
  return Value::null();
}


const KeyRule* rule_at(std::string_view export_name, std::string_view path) {
  std::string bare;  // "beams[0].fyKsi" is "beams.fyKsi"
  // The inner loop stops on ']' and the outer step then passes it; an unclosed bracket drops the
  // rest of the path.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') {
      while (i < path.size() && path[i] != ']') ++i;
      continue;
    }
    bare += path[i];
  }
  for (const Described& d : described_exports()) {
    if (d.name != export_name) continue;
    Paths p;
    d.describe(p);
    for (const auto& [field, record] : p.fields) {
      if (field != bare) continue;
      const auto dot = bare.rfind('.');
      return find_rule(record, dot == std::string::npos ? bare : bare.substr(dot + 1));
    }
  }
  return nullptr;
}

void sweep_range(const RangeSweep& given) {
  SCOPED_TRACE(std::string(given.name) + " (" + given.export_name + ", " + given.path + ")");
  RangeSweep s = given;
  // Negated so that equal ends and NaN ends also count as no range given, and the registry's row
  // is taken instead. The assertion leaves the function when that row is missing or is not a range
  // row.
  if (!(s.range.lo < s.range.hi)) {
    const KeyRule* r = rule_at(s.export_name, s.path);
    ASSERT_TRUE(r != nullptr && r->rule == Rule::range) << "no range row for " << s.path;
    s.range = r->range;
  }
  for (double x : {s.range.lo, s.range.hi}) {
    const Outcome o = outcome(s, x);
    EXPECT_FALSE(o.refused) << "an end of the range is refused: " << x << " -> " << o.text;
  }
  // For a range of 20 to 150 the values tried are 150000 and 0.02. The bottom must be above 0: 0 /
  // 1000 is 0 again, which the loop before expects to be accepted.
  for (double x : {s.range.hi * 1000.0, s.range.lo / 1000.0}) {
    const Outcome o = outcome(s, x);
    EXPECT_TRUE(o.refused) << "a value outside the range is taken: " << x << " -> " << o.text;
    EXPECT_FALSE(o.passes) << "a value outside the range passes: " << x << " -> " << o.text;
  }
}

}  // namespace pv::calc::test
