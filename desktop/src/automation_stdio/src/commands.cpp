#include "pv/automation/commands.hpp"

#include <limits>

#include "pv/automation/json_text.hpp"
#include "pv/shell/log.hpp"
#include "pv/value/record.hpp"

namespace pv::automation {

using nlohmann::json;
using pv::value::Error;
using pv::value::Result;

namespace {

constexpr std::string_view kMainLabel = "main";
constexpr std::size_t kLogMessageChars = 4000;

Error fail(std::string_view code) { return Error{std::string(code)}; }

void append(Batch& to, Batch from) {
  for (auto& record : from) to.push_back(std::move(record));
}

}  // namespace

Result<void> require_main_window(const Caller& caller) {
  if (caller.webview_label == kMainLabel && caller.window_label == kMainLabel) return {};
  return fail(code::kWrongWindow);
}

Result<void> check_session(const Session& session) {
  if (session.windowLabel != kMainLabel || is_blank(session.sessionId) || is_blank(session.contextId) ||
      session.revision >= kRevisionBound || session.authoredRevision >= kRevisionBound) {
    return fail(code::kInvalidSession);
  }
  return {};
}

std::string_view cut_to_chars(std::string_view utf8, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A character starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (chars == max_chars) return utf8.substr(0, i);
      ++chars;
    }
  }
  return utf8;
}

CommandText automation_launch_status(const Caller& caller, AutomationState& state) {
  PV_TRY(require_main_window(caller));
  auto transport = state.lock();
  if (transport.poisoned()) return fail(code::kTransportLock);
  return std::string(transport->core.active() ? "true" : "false");
}

CommandText automation_log(const Caller& caller, AutomationState& state, std::string_view level,
                           std::string_view message) {
  PV_TRY(require_main_window(caller));
  auto transport = state.lock();
  if (transport.poisoned()) return fail(code::kTransportLock);
  if (!transport->core.active()) return std::string("null");
  const std::string_view cut = cut_to_chars(message, kLogMessageChars);
  if (level == "error") {
    pv::shell::log_error("webview", cut);
  } else if (level == "warn") {
    pv::shell::log_warn("webview", cut);
  } else {
    return fail(code::kInvalidLevel);
  }
  return std::string("null");
}

CommandText automation_host_register(const Caller& caller, AutomationState& state,
                                     std::shared_ptr<pv::shell::Channel> channel,
                                     std::string_view build_marker) {
  PV_TRY(require_main_window(caller));
  auto transport = state.lock();
  if (transport.poisoned()) return fail(code::kTransportLock);
  TransportCore& core = transport->core;
  if (!core.active()) return fail(code::kAutomationDisabled);
  if (build_marker != core.limits.buildMarker) return fail(code::kBuildMarkerMismatch);
  Batch batch;
  if (core.registrationId) batch = detach(core, code::kHostReplaced, false);
  if (core.generation == std::numeric_limits<std::uint64_t>::max()) {
    return fail(code::kGenerationExhausted);  // the replacement stands; its records are dropped
  }
  ++core.generation;
  core.registrationId = core.launchId + ":" + std::to_string(core.generation);
  core.acceptedRequests = 0;
  core.hostGone = false;
  deliver_outbound(*transport, std::move(batch));  // the retire goes to the previous host's channel
  if (core.closed) return fail(code::kTransportLost);
  transport->hostChannel = std::move(channel);

  std::string out;
  StringSink sink(out);
  sink.put("{\"version\":1,\"enabled\":true,\"launchId\":");
  write_json_string(sink, core.launchId);
  sink.put(",\"registrationId\":");
  write_json_string(sink, *core.registrationId);
  sink.put(",\"windowLabel\":\"main\",\"capabilities\":[\"atomic-owner-release-v1\"]}");
  return out;
}

CommandText automation_host_ready(const Caller& caller, AutomationState& state,
                                  std::string_view registration_id, std::optional<Session> session) {
  auto transport = state.lock();
  if (transport.poisoned()) return fail(code::kTransportLock);
  PV_TRY(require_main_window(caller));
  TransportCore& core = transport->core;
  if (!core.active()) return fail(code::kAutomationDisabled);
  if (!core.registrationId || *core.registrationId != registration_id) return fail(code::kStaleRegistration);
  if (session) PV_TRY(check_session(*session));
  if (!fits_ready_frame(core.launchId, registration_id, session, core.limits.maxResponseBytes)) {
    return fail(code::kSessionSize);
  }
  Batch batch;
  if (core.session && (!session || session->sessionId != core.session->sessionId ||
                       session->contextId != core.session->contextId)) {
    batch = fail_in_flight_and_queued(core, code::kOwnerChanged);
  }
  core.session = std::move(session);
  batch.emplace_back(ready_record(core.launchId, *core.registrationId, core.session));
  append(batch, dispatch_next_request(core));
  deliver_outbound(*transport, std::move(batch));
  if (core.closed) return fail(code::kTransportLost);
  return std::string("null");
}

CommandText automation_host_unregister(const Caller& caller, AutomationState& state,
                                       std::string_view registration_id) {
  auto transport = state.lock();
  if (transport.poisoned()) return fail(code::kTransportLock);
  PV_TRY(require_main_window(caller));
  TransportCore& core = transport->core;
  if (!core.active()) return fail(code::kAutomationDisabled);
  if (!core.registrationId || *core.registrationId != registration_id) return fail(code::kStaleRegistration);
  deliver_outbound(*transport, detach(core, code::kHostUnregistered, false));
  transport->hostChannel.reset();
  return std::string("null");
}

bool response_matches_pending(const Result<Response>& response, const PendingRequest& pending) {
  if (!response.ok()) return false;
  const Response& r = response.value();
  return r.version == 1 && r.operation == pending.request.operation &&
         r.session.sessionId == pending.request.sessionId && check_session(r.session).ok() &&
         r.beforeRevision < kRevisionBound && r.afterRevision < kRevisionBound &&
         r.authoredRevision < kRevisionBound && r.afterRevision == r.session.revision &&
         r.authoredRevision == r.session.authoredRevision;
}

Result<Batch> process_host_reply(AutomationTransport& transport, std::string_view registration_id,
                                 std::string_view delivery_id, json response,
                                 bool release_current_owner) {
  TransportCore& core = transport.core;
  if (!core.active()) return fail(code::kAutomationDisabled);
  if (!core.registrationId || *core.registrationId != registration_id) return fail(code::kStaleRegistration);
  if (!core.inFlight) return fail(code::kUnexpectedReply);
  if (!core.inFlight->deliveryId || *core.inFlight->deliveryId != delivery_id) return fail(code::kStaleDelivery);
  if (!response.is_object()) return fail(code::kUnexpectedReply);
  auto id = response.find("requestId");
  if (id == response.end() || !id->is_string() ||
      id->get_ref<const std::string&>() != core.inFlight->request.requestId) {
    return fail(code::kUnexpectedReply);
  }
  // Measured before anything is copied or read.
  if (!fits_response_frame(response, core.limits.maxResponseBytes)) {
    return detach(core, code::kInvalidReceipt, false);
  }
  Result<Response> read = response_from_json(response);
  if (!response_matches_pending(read, *core.inFlight)) return detach(core, code::kInvalidReceipt, false);

  PendingRequest answered = std::move(*core.inFlight);
  core.inFlight.reset();
  core.session = std::move(read).value().session;
  Batch batch;
  batch.emplace_back(response_record(std::move(response), answered.copies));
  if (release_current_owner) {
    core.session.reset();
    append(batch, fail_in_flight_and_queued(core, code::kOwnerReleased));
    batch.emplace_back(ready_record(core.launchId, registration_id, std::nullopt));
  } else {
    append(batch, dispatch_next_request(core));
  }
  return batch;
}

CommandText automation_host_reply(const Caller& caller, AutomationState& state,
                                  std::string_view registration_id, std::string_view delivery_id,
                                  json response, bool release_current_owner) {
  auto transport = state.lock();
  if (transport.poisoned()) return fail(code::kTransportLock);
  PV_TRY(require_main_window(caller));
  Result<Batch> batch = process_host_reply(*transport, registration_id, delivery_id, std::move(response),
                                           release_current_owner);
  if (!batch.ok()) return std::move(batch).take_error();
  deliver_outbound(*transport, std::move(batch).value());
  const TransportCore& core = transport->core;
  if (!core.closed && core.registrationId && *core.registrationId == registration_id) {
    return std::string("null");
  }
  return fail(code::kTransportLost);
}

Result<std::optional<Session>> session_argument(const json* value) {
  if (value == nullptr || value->is_null()) return std::optional<Session>();
  if (!value->is_object()) {
    return Error{pv::value::invalid_type(value->is_array() ? "sequence" : value->type_name(), "a session map")};
  }
  PV_TRY_ASSIGN(Session s, session_from_json(*value));
  return std::optional<Session>(std::move(s));
}

}  // namespace pv::automation
