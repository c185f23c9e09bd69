// The automation host's commands. The state is checked first, then the arguments in the
// table's order; the bodies belong to the automation host (desktop/src/automation_stdio) and
// answer JSON text or one upper-case code.
#include "command.hpp"
#include "pv/automation/commands.hpp"

namespace pv::dispatch {
namespace {

using automation::AutomationState;
using value::field;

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

// The optional session of automation_host_ready: absent or null is none.
struct SessionArgument {
  std::optional<automation::Session> session;
};

value::Result<void> decode_value(value::Value v, SessionArgument& out) {
  if (v.is_nullish()) return {};
  if (v.kind() != value::Kind::object) return value::Error{value::invalid_type(v, "struct Session")};
  auto session = automation::session_argument(value::json::viewed(v));
  if (!session.ok()) return value::Error{session.error()};
  out.session = std::move(session).value();
  return {};
}

void automation_launch_status(CommandCall& call, AutomationState& state, NoArguments&) {
  answer_text(call, automation::automation_launch_status(caller_of(call), state));
}

struct LogArgs {
  std::string level;
  std::string message;
};
constexpr std::array kLogArgs = {field<&LogArgs::level>("level"), field<&LogArgs::message>("message")};

void automation_log(CommandCall& call, AutomationState& state, LogArgs& args) {
  answer_text(call, automation::automation_log(caller_of(call), state, args.level, args.message));
}

struct RegisterArgs {
  ChannelArgument channel;
  std::string build_marker;
  void prepare(CommandCall& call) { channel.webview = call.webview.get(); }
};
constexpr std::array kRegisterArgs = {field<&RegisterArgs::channel>("channel"),
                                      field<&RegisterArgs::build_marker>("buildMarker")};

void automation_host_register(CommandCall& call, AutomationState& state, RegisterArgs& args) {
  answer_text(call, automation::automation_host_register(caller_of(call), state, std::move(args.channel.channel),
                                                         args.build_marker));
}

struct ReadyArgs {
  std::string registration_id;
  SessionArgument session;
};
constexpr std::array kReadyArgs = {field<&ReadyArgs::registration_id>("registrationId"),
                                   value::optional<&ReadyArgs::session>("session")};

void automation_host_ready(CommandCall& call, AutomationState& state, ReadyArgs& args) {
  answer_text(call, automation::automation_host_ready(caller_of(call), state, args.registration_id,
                                                      std::move(args.session.session)));
}

struct ReplyArgs {
  std::string registration_id;
  std::string delivery_id;
  JsonArgument response;
  std::optional<bool> release_current_owner;
};
constexpr std::array kReplyArgs = {field<&ReplyArgs::registration_id>("registrationId"),
                                   field<&ReplyArgs::delivery_id>("deliveryId"),
                                   field<&ReplyArgs::response>("response"),
                                   value::optional<&ReplyArgs::release_current_owner>("releaseCurrentOwner")};

void automation_host_reply(CommandCall& call, AutomationState& state, ReplyArgs& args) {
  // The response becomes the record: taken out of the call's arguments, not copied.
  auto& payload = std::get<nlohmann::json>(call.payload);
  const auto found = payload.find("response");
  nlohmann::json response = found != payload.end() ? std::move(*found) : *args.response.json;
  answer_text(call, automation::automation_host_reply(caller_of(call), state, args.registration_id,
                                                      args.delivery_id, std::move(response),
                                                      args.release_current_owner.value_or(false)));
}

struct RegistrationArgs {
  std::string registration_id;
};
constexpr std::array kRegistrationArgs = {field<&RegistrationArgs::registration_id>("registrationId")};

void automation_host_unregister(CommandCall& call, AutomationState& state, RegistrationArgs& args) {
  answer_text(call, automation::automation_host_unregister(caller_of(call), state, args.registration_id));
}

constexpr std::array kCommands = {
    now<kNoArguments, &automation_launch_status>("automation_launch_status"),
    now<kLogArgs, &automation_log>("automation_log"),
    now<kRegisterArgs, &automation_host_register>("automation_host_register"),
    now<kReadyArgs, &automation_host_ready>("automation_host_ready"),
    now<kReplyArgs, &automation_host_reply>("automation_host_reply"),
    now<kRegistrationArgs, &automation_host_unregister>("automation_host_unregister"),
};

}  // namespace

std::span<const Command> automation_commands() { return kCommands; }

}  // namespace pv::dispatch
