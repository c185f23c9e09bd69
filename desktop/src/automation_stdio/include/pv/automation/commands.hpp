#pragma once
// Bodies of the six automation commands. Each answers JSON text or one
// upper-case code (the error string the page's call is rejected with).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pv/automation/host_messages.hpp"
#include "pv/shell/commands.hpp"
#include "pv/value/result.hpp"

namespace pv::automation {

// The webview that invoked the command, and the window that holds it.
struct Caller {
  std::string webview_label;
  std::string window_label;
};

// ok: the JSON text that resolves the call; error: the code that rejects it.
using CommandText = pv::value::Result<std::string>;

pv::value::Result<void> require_main_window(const Caller& caller);
pv::value::Result<void> check_session(const Session& session);

CommandText automation_launch_status(const Caller& caller, AutomationState& state);
CommandText automation_log(const Caller& caller, AutomationState& state, std::string_view level,
                           std::string_view message);
CommandText automation_host_register(const Caller& caller, AutomationState& state,
                                     std::shared_ptr<pv::shell::Channel> channel,
                                     std::string_view build_marker);
CommandText automation_host_ready(const Caller& caller, AutomationState& state,
                                  std::string_view registration_id,
                                  std::optional<Session> session);
CommandText automation_host_reply(const Caller& caller, AutomationState& state,
                                  std::string_view registration_id, std::string_view delivery_id,
                                  nlohmann::json response, bool release_current_owner);
CommandText automation_host_unregister(const Caller& caller, AutomationState& state,
                                       std::string_view registration_id);

// The reply check without delivery: the records to deliver, or a code. An accepted
// response becomes the record's own value.
pv::value::Result<Batch> process_host_reply(AutomationTransport& transport,
                                            std::string_view registration_id,
                                            std::string_view delivery_id,
                                            nlohmann::json response,
                                            bool release_current_owner);
bool response_matches_pending(const pv::value::Result<Response>& response,
                              const PendingRequest& pending);

// The `session` argument of automation_host_ready: absent or null is none;
// otherwise an object read by session_from_json. The error is the reader's reason.
pv::value::Result<std::optional<Session>> session_argument(const nlohmann::json* value);

// Cuts a UTF-8 text to its first `max_chars` characters.
std::string_view cut_to_chars(std::string_view utf8, std::size_t max_chars);

}  // namespace pv::automation
