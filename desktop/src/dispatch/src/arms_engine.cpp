// The engine command bridge: arguments out of the payload, one engine operation,
// its result back as JSON. Record arguments are decoded by the engine's own decoders.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/dispatch/args.hpp"

namespace pv::dispatch::arms {
namespace {

void two_strings(CommandCall& call, std::string_view first, std::string_view second) {
  ArgReader args(call);
  std::string a, b;
  if (!args.string(first, a) || !args.string(second, b)) return args.reject();
  answer_not_available(call);
}

void one_string(CommandCall& call, std::string_view key) {
  ArgReader args(call);
  std::string a;
  if (!args.string(key, a)) return args.reject();
  answer_not_available(call);
}

void record_input(CommandCall& call) {
  ArgReader args(call);
  const nlohmann::json* input = nullptr;
  if (!args.record("input", input)) return args.reject();
  answer_not_available(call);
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
  answer_not_available(call);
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
