// The automation host's commands. Arguments are taken here in the table's order;
// the bodies belong to the automation host (desktop/src/automation_stdio). Until it
// lands, each arm answers that the command is not available yet.
//
// Filling an arm: take the state right after the webview, in its place in the order:
//   std::shared_ptr<automation::AutomationState> state;
//   if (!args.state(state) || ...payload arguments...) return args.reject();
// then call the host's function and answer its value, or its error code as the failure.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/dispatch/args.hpp"

namespace pv::dispatch::arms {

void automation_launch_status(CommandCall& call) {
  answer_not_available(call);
}

void automation_log(CommandCall& call) {
  ArgReader args(call);
  std::string level, message;
  if (!args.string("level", level) || !args.string("message", message)) return args.reject();
  answer_not_available(call);
}

void automation_host_register(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<shell::Channel> channel;
  std::string build_marker;
  if (!args.channel("channel", channel) || !args.string("buildMarker", build_marker))
    return args.reject();
  answer_not_available(call);
}

void automation_host_ready(CommandCall& call) {
  ArgReader args(call);
  std::string registration_id;
  const nlohmann::json* session = nullptr;  // none when null or absent
  if (!args.string("registrationId", registration_id) ||
      !args.optional_object("session", "Session", session))
    return args.reject();
  // A bad field of the session fails as args.fail("session", <decoder's message>).
  answer_not_available(call);
}

void automation_host_reply(CommandCall& call) {
  ArgReader args(call);
  std::string registration_id, delivery_id;
  const nlohmann::json* response = nullptr;
  std::optional<bool> release_current_owner;
  if (!args.string("registrationId", registration_id) || !args.string("deliveryId", delivery_id) ||
      !args.json_value("response", response) ||
      !args.optional_bool("releaseCurrentOwner", release_current_owner))
    return args.reject();
  answer_not_available(call);
}

void automation_host_unregister(CommandCall& call) {
  ArgReader args(call);
  std::string registration_id;
  if (!args.string("registrationId", registration_id)) return args.reject();
  answer_not_available(call);
}

}  // namespace pv::dispatch::arms
