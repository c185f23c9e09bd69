// The engine command bridge: the dispatcher takes the arguments, the model engine
// decodes its records, runs one operation and writes the answer's JSON text.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/dispatch/args.hpp"
#include "pv/model/engine_json.hpp"

namespace pv::dispatch::arms {
namespace {

// Once the arguments have passed, the engine runs on the same argument object.
void run_engine(CommandCall& call) {
  const auto& args = std::get<nlohmann::json>(call.payload);
  auto answer = model::run_engine_command(call.name, args);
  if (!answer) return answer_error(call, call.name + " is not an engine command");
  if (answer->ok) return call.responder->resolve_json(std::move(answer->json));
  answer_error(call, answer->error);
}

void two_strings(CommandCall& call, std::string_view first, std::string_view second) {
  ArgReader args(call);
  std::string a, b;
  if (!args.string(first, a) || !args.string(second, b)) return args.reject();
  run_engine(call);
}

void one_string(CommandCall& call, std::string_view key) {
  ArgReader args(call);
  std::string a;
  if (!args.string(key, a)) return args.reject();
  run_engine(call);
}

void record_input(CommandCall& call) {
  ArgReader args(call);
  const nlohmann::json* input = nullptr;
  if (!args.record("input", input)) return args.reject();
  auto result = model::run_engine_record(call.name, *input);
  if (!result) return run_engine(call);  // a command the engine does not run from a record (yet)
  if (!result->ok()) {
    args.fail("input", result->error());
    return args.reject();
  }
  call.responder->resolve_json(std::move(*result).value());
}

}  // namespace

void engine_valid_tconnect_pair(CommandCall& call) { two_strings(call, "supportedType", "supportingType"); }
void engine_connection_blocked(CommandCall& call) { two_strings(call, "supportingType", "kind"); }
void engine_blocklist_reason(CommandCall& call) { two_strings(call, "supportingType", "kind"); }
void engine_array_key_for_type(CommandCall& call) { one_string(call, "memberType"); }

void engine_reconcile_route(CommandCall& call) {
  ArgReader args(call);
  std::string kind;
  std::optional<std::string> supported_type;
  if (!args.string("kind", kind) || !args.optional_string("supportedType", supported_type))
    return args.reject();
  run_engine(call);
}

void engine_dispatch_bearing_route(CommandCall& call) { one_string(call, "supportedType"); }

void engine_reconcile_joist_bearing(CommandCall& call) { record_input(call); }
void engine_reconcile_wall_bearing(CommandCall& call) { record_input(call); }
void engine_reconcile_bearing_pair(CommandCall& call) { record_input(call); }
void engine_reconcile_column_above_beam(CommandCall& call) { record_input(call); }
void engine_reconcile_floor_roof_system(CommandCall& call) { record_input(call); }
void engine_cascade_bearing_columns(CommandCall& call) { record_input(call); }
void engine_cascade_line_members(CommandCall& call) { record_input(call); }
void engine_cascade_joists(CommandCall& call) { record_input(call); }
void engine_cascade_frs_vertices(CommandCall& call) { record_input(call); }
void engine_cascade_spot_footings(CommandCall& call) { record_input(call); }
void engine_compute_downstream_moves(CommandCall& call) { record_input(call); }

}  // namespace pv::dispatch::arms
