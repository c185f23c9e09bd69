#pragma once
// Calls exports with JSON text arguments and reads answers, for the table tests.

#include <limits>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "answer.hpp"
#include "common/guard.hpp"
#include "common/registry.hpp"
#include "pv/value/record.hpp"
#include "pv/calc/engine.hpp"

namespace pv::calc {
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace pv::calc

namespace pv::calc::test {

// Parses `json` (through the shared JSON value backend) and calls the export.
Result<Value> call(std::string_view export_name, std::string_view json);
// Calls the export with a hand-built argument.
Result<Value> call_value(std::string_view export_name, const Value& argument);
Result<Value> call_entry(const ExportEntry& entry, const Value& argument);
// The same, expecting success; a failure is reported as a test failure and yields null.
Value ok(std::string_view export_name, std::string_view json);

// Dotted path into an answer ("intermediates.CF"); undefined when absent.
const Value& at(const Value& v, std::string_view path);
double num(const Value& v, std::string_view path);
std::string str(const Value& v, std::string_view path);
std::string to_json(const Value& v);
std::string keys_of(const Value& v);  // "a,b,c"

// A hand-built argument from JSON (a tree can then carry numbers JSON text cannot).
Value tree(const nlohmann::ordered_json& j);

// Every registered export with the description of its input record.
struct Described {
  std::string_view name;
  void (*describe)(value::Describer&);
};
std::span<const Described> described_exports();

// The registry's row for a dotted path of an export's record ("lug.fyKsi", "beams[0].fyKsi").
const KeyRule* rule_at(std::string_view export_name, std::string_view path);

// One key of the registry's range rows (or of `range`, where given), swept through a record that is otherwise valid: `path` is
// dotted ("section.fyKsi"), the note names `key` (the path's last part when left empty).
struct RangeSweep {
  const char* name;
  const char* export_name;
  const char* base_json;
  const char* path;
  Range range{};  // empty: the registry's row for the path
  const char* key = "";
};
// Both ends are accepted (no note refuses the key); 1,000 times the top and a thousandth of the
// bottom are refused and never answer "OK" or "WARN". Failures name the case.
void sweep_range(const RangeSweep& sweep);

}  // namespace pv::calc::test
