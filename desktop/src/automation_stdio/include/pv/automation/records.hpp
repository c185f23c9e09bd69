#pragma once
// What the host hands back (sessions, replies) and the standard-output records.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/automation/output_channel.hpp"
#include "pv/value/result.hpp"

namespace pv::automation {

enum class ResponseStatus {
  Completed,
  NeedsInput,
  NeedsReview,
  NeedsHost,
  Refused,
  Conflict,
  Cancelled,
  Failed,
  OutcomeUnknown,
};
std::string_view status_word(ResponseStatus status);
std::optional<ResponseStatus> status_from_word(std::string_view word);

struct Session {
  std::string sessionId;
  std::string contextId;
  std::uint64_t revision = 0;
  std::uint64_t authoredRevision = 0;
  std::string windowLabel;
  std::map<std::string, nlohmann::json> extras;  // ascending byte order of names
};

struct Diagnostic {
  std::string code;
  std::string severity;
  std::string message;
};

struct Response {
  std::uint8_t version = 0;
  std::string requestId;
  std::string operation;
  ResponseStatus status = ResponseStatus::Completed;
  std::uint64_t beforeRevision = 0;
  std::uint64_t afterRevision = 0;
  std::uint64_t authoredRevision = 0;
  bool committed = false;
  std::vector<std::string> affectedIds;
  std::vector<Diagnostic> diagnostics;
  Session session;
  std::optional<nlohmann::json> data;
  std::optional<std::vector<nlohmann::json>> notifications;
};

pv::value::Result<Session> session_from_json(const nlohmann::json& value);
pv::value::Result<Response> response_from_json(const nlohmann::json& value);
// The written form: the five named members and the extras beside them.
nlohmann::json session_to_json(const Session& session);

// Codes of the automation host.
namespace code {
inline constexpr std::string_view kRequestSize = "REQUEST_SIZE";
inline constexpr std::string_view kTruncatedInput = "TRUNCATED_INPUT";
inline constexpr std::string_view kAutomationDisabled = "AUTOMATION_DISABLED";
inline constexpr std::string_view kInvalidRequest = "INVALID_REQUEST";
inline constexpr std::string_view kProtocolVersion = "PROTOCOL_VERSION";
inline constexpr std::string_view kInvalidRevision = "INVALID_REVISION";
inline constexpr std::string_view kQueueFull = "QUEUE_FULL";
inline constexpr std::string_view kSessionLimit = "SESSION_LIMIT";
inline constexpr std::string_view kRequestIdReused = "REQUEST_ID_REUSED";
inline constexpr std::string_view kSessionConflict = "SESSION_CONFLICT";
inline constexpr std::string_view kOwnerChanged = "OWNER_CHANGED";
inline constexpr std::string_view kOwnerReleased = "OWNER_RELEASED";
inline constexpr std::string_view kStdinEof = "STDIN_EOF";
inline constexpr std::string_view kStdinFailed = "STDIN_FAILED";
inline constexpr std::string_view kDeliveryIdExhausted = "DELIVERY_ID_EXHAUSTED";
inline constexpr std::string_view kOutputBackpressure = "OUTPUT_BACKPRESSURE";
inline constexpr std::string_view kHostChannelLost = "HOST_CHANNEL_LOST";
inline constexpr std::string_view kOutputPipeFailed = "OUTPUT_PIPE_FAILED";
inline constexpr std::string_view kHostReplaced = "HOST_REPLACED";
inline constexpr std::string_view kHostUnregistered = "HOST_UNREGISTERED";
inline constexpr std::string_view kInvalidReceipt = "INVALID_RECEIPT";
inline constexpr std::string_view kWindowDestroyed = "WINDOW_DESTROYED";
inline constexpr std::string_view kHostReloaded = "HOST_RELOADED";
inline constexpr std::string_view kHostGone = "HOST_GONE";
inline constexpr std::string_view kWrongWindow = "WRONG_WINDOW";
inline constexpr std::string_view kTransportLock = "TRANSPORT_LOCK";
inline constexpr std::string_view kBuildMarkerMismatch = "BUILD_MARKER_MISMATCH";
inline constexpr std::string_view kGenerationExhausted = "GENERATION_EXHAUSTED";
inline constexpr std::string_view kStaleRegistration = "STALE_REGISTRATION";
inline constexpr std::string_view kInvalidSession = "INVALID_SESSION";
inline constexpr std::string_view kSessionSize = "SESSION_SIZE";
inline constexpr std::string_view kUnexpectedReply = "UNEXPECTED_REPLY";
inline constexpr std::string_view kStaleDelivery = "STALE_DELIVERY";
inline constexpr std::string_view kTransportLost = "TRANSPORT_LOST";
inline constexpr std::string_view kInvalidLevel = "INVALID_LEVEL";
}  // namespace code

namespace message {
inline constexpr std::string_view kInFlightLost = "The owner may have committed; reconcile before retrying.";
inline constexpr std::string_view kQueuedCancelled = "The queued request was not dispatched.";
inline constexpr std::string_view kRequestSize = "Request byte limit exceeded.";
inline constexpr std::string_view kTruncatedInput = "EOF before a JSONL newline; no tail was dispatched.";
inline constexpr std::string_view kAutomationDisabled = "This launch has no active automation pipe.";
inline constexpr std::string_view kNotAnEnvelope = "Expected one strict operation envelope.";
inline constexpr std::string_view kInvalidEnvelope = "Invalid operation envelope.";
inline constexpr std::string_view kQueueFull = "Wait for existing replies before sending more work.";
inline constexpr std::string_view kSessionLimit = "Start a new host session before more requests.";
inline constexpr std::string_view kRequestIdReused = "An in-flight ID already names different input.";
inline constexpr std::string_view kSessionConflict = "Inspect the current owner session before retrying.";
inline constexpr std::string_view kHostGone =
    "The page of the main window ended and is not loaded again; start a new launch.";
}  // namespace message

// The runtime word of the ready record.
inline constexpr std::string_view kRuntime = "native-stdio";

OutputLine transport_error_record(std::optional<std::string_view> request_id,
                                  ResponseStatus status, std::string_view code,
                                  std::string_view message);
OutputLine detached_record(std::string_view launch_id, std::string_view reason, bool terminal);
// The writer's last record: a detached record without launchId.
OutputLine last_record(std::string_view reason);
OutputLine ready_record(std::string_view launch_id, std::string_view registration_id,
                        const std::optional<Session>& session);
OutputLine response_record(nlohmann::json response, std::uint64_t copies);

// Measures the response and ready frames against the byte budget.
bool fits_response_frame(const nlohmann::json& response, std::uint64_t budget);
bool fits_ready_frame(std::string_view launch_id, std::string_view registration_id,
                      const std::optional<Session>& session, std::uint64_t budget);

}  // namespace pv::automation
