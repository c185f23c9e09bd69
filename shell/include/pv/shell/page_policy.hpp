#pragma once
// The page side of a webview backend, free of any toolkit: the page API script,
// the call messages it posts, and the origin rules. Kept apart from the backends
// so it is testable without a display.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pv/shell/commands.hpp"

namespace pv::shell {

// The page's API reaches the backend's bridge through a DOM event of this name
// on its document.
inline constexpr const char* kCallEventName = "plovencade-call";
// ... or through this one for a call whose answer may come in a batch of channel
// messages.
inline constexpr const char* kBatchedCallEventName = "plovencade-call-batched";
// ... and the bridge hands each answer back through one of this name, and the
// channel messages through the other.
inline constexpr const char* kAnswerEventName = "plovencade-answer";
inline constexpr const char* kMessagesEventName = "plovencade-messages";

// A fresh per-launch call key (hex) from the system's random source; empty when
// the source fails.
std::string make_call_key();

// True when `uri` is a page or resource of the program's own origin.
bool is_app_origin_uri(std::string_view uri);

// "scheme://host[:port]" of an absolute hierarchical URI, or empty.
std::string origin_of(std::string_view uri);

// A window's configured url: a path inside the program's origin or an absolute URL of it.
std::string resolve_app_url(std::string_view url);

// Whether a frame may navigate to `uri`: the program's own origin, its blob URLs
// and the empty documents that carry no content of their own.
bool navigation_allowed(std::string_view uri);

// The document-start script holding the page API (the page's world). The
// plugins' page scripts go in a script of their own after it, so a fault in one
// cannot take the API down.
std::string page_api_script();

struct IncomingCall {
  std::string page;  // the calling document's token, echoed in the answer
  std::uint64_t id = 0;
  std::string name;
  Payload payload;
};

enum class CallRefusal { Malformed, WrongKey, ForeignOrigin };
std::string_view refusal_text(CallRefusal refusal);

struct ParsedCall {
  std::optional<IncomingCall> call;
  // The bridge's standing request for the next channel messages, {"k":key,"w":true};
  // with `call`, the call's message stands as that request too and the call is
  // answered in a batch.
  bool listen = false;
  CallRefusal refusal = CallRefusal::Malformed;  // meaningful when `call` is empty
};

// Checks one message posted by a page: a call, or the bridge's standing request. Accepted only with the launch's key and
// while the webview shows a page of the program's own origin.
ParsedCall parse_call_message(std::string_view text, std::string_view call_key,
                              std::string_view page_uri);

// The answer of one call as the page API reads it: a JSON array of the calling
// document's token, the call's id, whether it succeeded and the answer, whose
// `json_text` is spliced as is (it is checked JSON text).
std::string answer_text(std::string_view page, std::uint64_t id, bool ok, std::string_view json_text);

// Channel messages reach the page in batches: one JSON array of channel id and
// message, id and message, ... Each element is its channel's head (the quoted
// id, kept by the channel so that a message costs one copy of its text) and the
// message's JSON text, spliced as is.
std::string channel_message_head(std::string_view channel_id);
void add_to_channel_batch(std::string& batch, std::string_view element);
void close_channel_batch(std::string& batch);

// Standard base64 with padding; nullopt on any other character or a bad length.
std::optional<Bytes> decode_base64(std::string_view text);

}  // namespace pv::shell
