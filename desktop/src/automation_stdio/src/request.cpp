#include "pv/automation/request.hpp"

#include <array>

namespace pv::automation {

namespace {

// Decodes one UTF-8 character at s[i]; advances i. Invalid bytes decode as U+FFFD.
char32_t next_char(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3Fu);
  }
  i += len;
  return c;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

constexpr std::array<const char*, 7> kMembers = {"version",          "requestId", "sessionId", "contextId",
                                                 "expectedRevision", "operation", "payload"};

// Moves the seven values, in member order, into a Request; false when one has the wrong type.
bool take_members(const std::array<nlohmann::json*, 7>& v, Request& out) {
  if (!v[0]->is_number_unsigned() || v[0]->get<std::uint64_t>() > 255) return false;
  for (int i : {1, 2, 3, 5}) {
    if (!v[static_cast<std::size_t>(i)]->is_string()) return false;
  }
  if (!v[4]->is_number_unsigned() || !v[6]->is_object()) return false;
  out.version = static_cast<std::uint8_t>(v[0]->get<std::uint64_t>());
  out.requestId = std::move(v[1]->get_ref<std::string&>());
  out.sessionId = std::move(v[2]->get_ref<std::string&>());
  out.contextId = std::move(v[3]->get_ref<std::string&>());
  out.expectedRevision = v[4]->get<std::uint64_t>();
  out.operation = std::move(v[5]->get_ref<std::string&>());
  out.payload = std::move(*v[6]);
  return true;
}

}  // namespace

bool is_blank(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (!is_white_space(next_char(utf8, i))) return false;
  }
  return true;
}

std::optional<Request> read_request(std::string_view line) {
  // The parser would skip a byte order mark; a strict line has none.
  if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  bool refused = false;
  int envelope_keys[7] = {0, 0, 0, 0, 0, 0, 0};
  const nlohmann::json::parser_callback_t callback =
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start || event == E::array_start) {
          // `depth` counts the containers around this one; the request itself is level 1.
          if (depth >= kMaxRequestDepth) {
            refused = true;
            return false;  // drop it unparsed into the document; the line is refused anyway
          }
        } else if (event == E::key && depth == 1) {
          const auto& key = parsed.get_ref<const std::string&>();
          bool known = false;
          for (std::size_t i = 0; i < kMembers.size(); ++i) {
            if (key == kMembers[i]) {
              known = true;
              if (++envelope_keys[i] > 1) refused = true;
            }
          }
          if (!known) refused = true;
        }
        return true;
      };
  nlohmann::json doc = nlohmann::json::parse(line.begin(), line.end(), callback, false, false);
  if (refused || doc.is_discarded()) return std::nullopt;

  std::array<nlohmann::json*, 7> values{};
  if (doc.is_object()) {
    if (doc.size() != 7) return std::nullopt;
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      auto it = doc.find(kMembers[i]);
      if (it == doc.end()) return std::nullopt;
      values[i] = &*it;
    }
  } else if (doc.is_array()) {
    if (doc.size() != 7) return std::nullopt;
    for (std::size_t i = 0; i < 7; ++i) values[i] = &doc[i];
  } else {
    return std::nullopt;
  }
  Request request;
  if (!take_members(values, request)) return std::nullopt;
  return request;
}

bool json_strictly_equal(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case nlohmann::json::value_t::object: {
      if (a.size() != b.size()) return false;
      auto ib = b.cbegin();
      for (auto ia = a.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if (ia.key() != ib.key() || !json_strictly_equal(*ia, *ib)) return false;
      }
      return true;
    }
    case nlohmann::json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!json_strictly_equal(a[i], b[i])) return false;
      }
      return true;
    }
    default: return a == b;  // same kind: plain value comparison
  }
}

PendingRequest* find_pending_request(std::optional<PendingRequest>& in_flight,
                                     std::deque<PendingRequest>& queue,
                                     std::string_view request_id) {
  if (in_flight && in_flight->request.requestId == request_id) return &*in_flight;
  for (auto& entry : queue) {
    if (entry.request.requestId == request_id) return &entry;
  }
  return nullptr;
}

bool same_request_input(const Request& a, const Request& b) {
  return a.version == b.version && a.expectedRevision == b.expectedRevision &&
         a.requestId == b.requestId && a.sessionId == b.sessionId && a.contextId == b.contextId &&
         a.operation == b.operation && json_strictly_equal(a.payload, b.payload);
}

void enqueue_request(std::deque<PendingRequest>& queue, PendingRequest pending) {
  queue.push_back(std::move(pending));
}

void requeue_front(std::deque<PendingRequest>& queue, PendingRequest pending) {
  queue.push_front(std::move(pending));
}

}  // namespace pv::automation
