#include "pv/model/engine_commands.hpp"

#include <array>

#include "cascade/cascade_commands.hpp"
#include "connections/decoders.hpp"
#include "connections/member_kinds.hpp"
#include "connections/reconcile_dispatch.hpp"
#include "connections/reconcile_records.hpp"
#include "connections/reconcile_result.hpp"
#include "connections/writers.hpp"
#include "pv/value/json_text_writer.hpp"

namespace pv::model {

namespace {

using value::Kind;

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string s = "command ";
  s += command;
  s += " missing required key ";
  s += key;
  return s;
}

EngineAnswer answer_json(std::string json) {
  EngineAnswer a;
  a.ok = true;
  a.json = std::move(json);
  return a;
}

EngineAnswer answer_argument_error(std::string_view command, std::string_view key, std::string reason) {
  EngineAnswer a;
  a.error = argument_error(key, command, reason);
  a.argument_key = std::string(key);
  a.reason = std::move(reason);
  return a;
}

// The value under `key`; none when args is not an object, lacks the key, or holds a
// script backend's undefined there.
std::optional<Value> lookup(Value args, std::string_view key) {
  if (args.kind() != Kind::object) return std::nullopt;
  std::optional<Value> found;
  args.for_each_member([&](std::string_view k, Value v) {
    if (k == key) found = v;  // the last of a repeated key wins, as in a parsed object
    return true;
  });
  if (found.has_value() && found->is_undefined()) return std::nullopt;
  return found;
}

// One argument being taken; remembers the first failure.
class Arguments {
 public:
  Arguments(std::string_view command, Value args) : command_(command), args_(args) {}

  std::optional<std::string> string(std::string_view key) {
    if (failure_.has_value()) return std::nullopt;
    const auto v = lookup(args_, key);
    if (!v.has_value()) return fail(key, missing_key_reason(command_, key));
    if (v->kind() != Kind::string) return fail(key, invalid_type(*v, "a string"));
    return v->string_copy();
  }

  // Outer none: failed. Inner none: absent or null.
  std::optional<std::optional<std::string>> optional_string(std::string_view key) {
    if (failure_.has_value()) return std::nullopt;
    const auto v = lookup(args_, key);
    if (!v.has_value() || v->is_nullish()) return std::optional<std::string>{};
    if (v->kind() != Kind::string) return fail(key, invalid_type(*v, "a string"));
    return std::optional<std::string>{v->string_copy()};
  }

  EngineAnswer failure() && { return std::move(*failure_); }

 private:
  // Records the failure; converts to the empty answer of any accessor.
  std::nullopt_t fail(std::string_view key, std::string reason) {
    failure_ = answer_argument_error(command_, key, std::move(reason));
    return std::nullopt;
  }

  std::string_view command_;
  Value args_;
  std::optional<EngineAnswer> failure_;
};

std::string bool_text(bool v) { return v ? "true" : "false"; }

std::string string_text(std::string_view s) {
  std::string out;
  value::append_json_string(out, s);
  return out;
}

std::string optional_string_text(std::optional<std::string_view> s) {
  return s.has_value() ? string_text(*s) : std::string("null");
}

// --- the record commands: decode, run, release the input, encode ------------------------------

Result<std::string> wall_bearing(Value v) {
  PV_TRY_ASSIGN(auto input, decode<LineBearingInput>(v));
  ReconcileResult result = reconcile_line_on_line(input, "shortenWall", true);
  input = {};
  return encode_reconcile_result(result);
}

Result<std::string> bearing_pair(Value v) {
  PV_TRY_ASSIGN(auto input, decode<LineBearingInput>(v));
  ReconcileResult result = reconcile_line_on_line(input, "shortenSpan", false);
  input = {};
  return encode_reconcile_result(result);
}

Result<std::string> joist_bearing(Value v) {
  PV_TRY_ASSIGN(auto input, decode<JoistBearingInput>(v));
  ReconcileResult result = reconcile_joist_bearing(input);
  input = {};
  return encode_reconcile_result(result);
}

Result<std::string> column_above_beam(Value v) {
  PV_TRY_ASSIGN(auto input, decode<ColumnAboveBeamInput>(v));
  ReconcileResult result = reconcile_column_above_beam(input);
  input = {};
  return encode_reconcile_result(result);
}

Result<std::string> floor_roof_system(Value v) {
  PV_TRY_ASSIGN(auto input, decode<FrsReconcileInput>(v));
  FrsReconcileResult result = reconcile_floor_roof_system(input);
  input = {};
  return encode_frs_reconcile_result(result);
}

using RecordRunner = Result<std::string> (*)(Value);
using CommandRunner = EngineAnswer (*)(std::string_view command, Value args);

struct CommandEntry {
  std::string_view name;
  std::string_view first_key;
  CommandRunner run;
  RecordRunner run_record;  // record commands only
};

template <RecordRunner Runner>
EngineAnswer run_record_command(std::string_view command, Value args) {
  const auto v = lookup(args, "input");
  if (!v.has_value()) return answer_argument_error(command, "input", missing_key_reason(command, "input"));
  auto text = Runner(*v);
  if (!text.ok()) return answer_argument_error(command, "input", text.error());
  return answer_json(std::move(text).value());
}

EngineAnswer cmd_valid_tconnect_pair(std::string_view command, Value args) {
  Arguments a(command, args);
  const auto supported = a.string("supportedType");
  const auto supporting = a.string("supportingType");
  if (!supporting.has_value()) return std::move(a).failure();
  return answer_json(bool_text(valid_tconnect_pair(*supported, *supporting)));
}

EngineAnswer cmd_connection_blocked(std::string_view command, Value args) {
  Arguments a(command, args);
  const auto supporting = a.string("supportingType");
  const auto kind = a.string("kind");
  if (!kind.has_value()) return std::move(a).failure();
  return answer_json(bool_text(connection_blocked(*supporting, *kind)));
}

EngineAnswer cmd_blocklist_reason(std::string_view command, Value args) {
  Arguments a(command, args);
  const auto supporting = a.string("supportingType");
  const auto kind = a.string("kind");
  if (!kind.has_value()) return std::move(a).failure();
  return answer_json(optional_string_text(blocklist_reason(*supporting, *kind)));
}

EngineAnswer cmd_array_key_for_type(std::string_view command, Value args) {
  Arguments a(command, args);
  const auto type = a.string("memberType");
  if (!type.has_value()) return std::move(a).failure();
  return answer_json(optional_string_text(array_key_for_type(*type)));
}

EngineAnswer cmd_reconcile_route(std::string_view command, Value args) {
  Arguments a(command, args);
  const auto kind = a.string("kind");
  const auto supported = a.optional_string("supportedType");
  if (!supported.has_value()) return std::move(a).failure();
  const std::optional<std::string_view> type =
      supported->has_value() ? std::optional<std::string_view>(**supported) : std::nullopt;
  return answer_json(string_text(route_name(reconcile_route(*kind, type))));
}

EngineAnswer cmd_dispatch_bearing_route(std::string_view command, Value args) {
  Arguments a(command, args);
  const auto supported = a.string("supportedType");
  if (!supported.has_value()) return std::move(a).failure();
  return answer_json(string_text(route_name(dispatch_bearing_route(*supported))));
}

constexpr std::array<CommandEntry, 17> kCommands = {{
    {"engine_valid_tconnect_pair", "supportedType", &cmd_valid_tconnect_pair, nullptr},
    {"engine_connection_blocked", "supportingType", &cmd_connection_blocked, nullptr},
    {"engine_blocklist_reason", "supportingType", &cmd_blocklist_reason, nullptr},
    {"engine_array_key_for_type", "memberType", &cmd_array_key_for_type, nullptr},
    {"engine_reconcile_route", "kind", &cmd_reconcile_route, nullptr},
    {"engine_dispatch_bearing_route", "supportedType", &cmd_dispatch_bearing_route, nullptr},
    {"engine_reconcile_joist_bearing", "input", &run_record_command<&joist_bearing>, &joist_bearing},
    {"engine_reconcile_wall_bearing", "input", &run_record_command<&wall_bearing>, &wall_bearing},
    {"engine_reconcile_bearing_pair", "input", &run_record_command<&bearing_pair>, &bearing_pair},
    {"engine_reconcile_column_above_beam", "input", &run_record_command<&column_above_beam>, &column_above_beam},
    {"engine_reconcile_floor_roof_system", "input", &run_record_command<&floor_roof_system>, &floor_roof_system},
    {"engine_cascade_bearing_columns", "input", &run_record_command<&run_cascade_bearing_columns>, &run_cascade_bearing_columns},
    {"engine_cascade_line_members", "input", &run_record_command<&run_cascade_line_members>, &run_cascade_line_members},
    {"engine_cascade_joists", "input", &run_record_command<&run_cascade_joists>, &run_cascade_joists},
    {"engine_cascade_frs_vertices", "input", &run_record_command<&run_cascade_frs_vertices>, &run_cascade_frs_vertices},
    {"engine_cascade_spot_footings", "input", &run_record_command<&run_cascade_spot_footings>, &run_cascade_spot_footings},
    {"engine_compute_downstream_moves", "input", &run_record_command<&run_compute_downstream_moves>, &run_compute_downstream_moves},
}};

const CommandEntry* find_command(std::string_view name) {
  for (const auto& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

std::string argument_error(std::string_view key, std::string_view command, std::string_view reason) {
  std::string s = "invalid args `";
  s += key;
  s += "` for command `";
  s += command;
  s += "`: ";
  s += reason;
  return s;
}

bool is_engine_command(std::string_view command) { return find_command(command) != nullptr; }

std::optional<EngineAnswer> run_engine_command(std::string_view command, Value args) {
  const CommandEntry* entry = find_command(command);
  if (entry == nullptr) return std::nullopt;
  return entry->run(entry->name, args);
}

std::optional<EngineAnswer> engine_bytes_payload_answer(std::string_view command) {
  const CommandEntry* entry = find_command(command);
  if (entry == nullptr) return std::nullopt;
  std::string reason = "command ";
  reason += entry->name;
  reason += " expected a value for key ";
  reason += entry->first_key;
  reason += " but the IPC call used a bytes payload";
  return answer_argument_error(entry->name, entry->first_key, std::move(reason));
}

std::optional<Result<std::string>> run_engine_record(std::string_view command, Value record) {
  const CommandEntry* entry = find_command(command);
  if (entry == nullptr || entry->run_record == nullptr) return std::nullopt;
  return entry->run_record(record);
}

}  // namespace pv::model
