// The automation host's commands. Arguments are taken here in the table's order
// (the state right after the webview); the bodies belong to the automation host
// (desktop/src/automation_stdio) and answer JSON text or one upper-case code.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/automation/commands.hpp"
#include "pv/dispatch/args.hpp"

namespace pv::dispatch::arms {

namespace {

automation::Caller caller_of(const CommandCall& call) {
  return automation::Caller{call.webview->label(), call.webview->window_label()};
}

void answer_text(CommandCall& call, const automation::CommandText& result) {
  if (result.ok()) {
    call.responder->resolve_json(result.value());
  } else {
    answer_error(call, result.error());
  }
}

}  // namespace

void automation_launch_status(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<automation::AutomationState> state;
  if (!args.state(state)) return args.reject();
  answer_text(call, automation::automation_launch_status(caller_of(call), *state));
}

void automation_log(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<automation::AutomationState> state;
  std::string level, message;
  if (!args.state(state) || !args.string("level", level) || !args.string("message", message))
    return args.reject();
  answer_text(call, automation::automation_log(caller_of(call), *state, level, message));
}

void automation_host_register(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<automation::AutomationState> state;
  std::shared_ptr<shell::Channel> channel;
  std::string build_marker;
  if (!args.state(state) || !args.channel("channel", channel) ||
      !args.string("buildMarker", build_marker))
    return args.reject();
  answer_text(call, automation::automation_host_register(caller_of(call), *state, std::move(channel),
                                                         build_marker));
}

void automation_host_ready(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<automation::AutomationState> state;
  std::string registration_id;
  const nlohmann::json* session_json = nullptr;  // none when null or absent
  if (!args.state(state) || !args.string("registrationId", registration_id) ||
      !args.optional_object("session", "Session", session_json))
    return args.reject();
  auto session = automation::session_argument(session_json);
  if (!session.ok()) {
    args.fail("session", session.error());
    return args.reject();
  }
  answer_text(call, automation::automation_host_ready(caller_of(call), *state, registration_id,
                                                      std::move(session).value()));
}

void automation_host_reply(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<automation::AutomationState> state;
  std::string registration_id, delivery_id;
  const nlohmann::json* response = nullptr;
  std::optional<bool> release_current_owner;
  if (!args.state(state) || !args.string("registrationId", registration_id) ||
      !args.string("deliveryId", delivery_id) || !args.json_value("response", response) ||
      !args.optional_bool("releaseCurrentOwner", release_current_owner))
    return args.reject();
  answer_text(call, automation::automation_host_reply(caller_of(call), *state, registration_id, delivery_id,
                                                      *response, release_current_owner.value_or(false)));
}

void automation_host_unregister(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<automation::AutomationState> state;
  std::string registration_id;
  if (!args.state(state) || !args.string("registrationId", registration_id)) return args.reject();
  answer_text(call, automation::automation_host_unregister(caller_of(call), *state, registration_id));
}

}  // namespace pv::dispatch::arms
