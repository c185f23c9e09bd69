#pragma once
// One driver request and the entry that keeps it until it is answered.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pv::automation {

// Containers nest at most this deep in a request line, the request itself being level 1.
inline constexpr int kMaxRequestDepth = 127;
// 2^53: revisions at or above it cannot round-trip through the page's numbers.
inline constexpr std::uint64_t kRevisionBound = 9007199254740992ULL;

struct Request {
  std::uint8_t version = 0;
  std::string requestId;
  std::string sessionId;
  std::string contextId;
  std::uint64_t expectedRevision = 0;
  std::string operation;
  nlohmann::json payload = nlohmann::json::object();  // members kept ordered by key
};

struct PendingRequest {
  Request request;
  std::optional<std::string> deliveryId;
  std::uint64_t copies = 1;
};

// Reads one line as a Request in its strict form: an object of exactly the seven
// members (each once) or an array of the seven values in order; integers as plain
// digits within their type; valid UTF-8; nesting at most 127; nothing but JSON
// white space after the value. None when the line is not such a request.
std::optional<Request> read_request(std::string_view line);

// True when every character is Unicode white space (an empty text included).
bool is_blank(std::string_view utf8);

// Equality of JSON values where numbers equal only numbers of the same kind (1 and 1.0 differ).
bool json_strictly_equal(const nlohmann::json& a, const nlohmann::json& b);

PendingRequest* find_pending_request(std::optional<PendingRequest>& in_flight,
                                     std::deque<PendingRequest>& queue,
                                     std::string_view request_id);
bool same_request_input(const Request& a, const Request& b);
void enqueue_request(std::deque<PendingRequest>& queue, PendingRequest pending);
void requeue_front(std::deque<PendingRequest>& queue, PendingRequest pending);

}  // namespace pv::automation
