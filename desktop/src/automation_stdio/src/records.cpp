#include "pv/automation/records.hpp"

#include <array>

#include "pv/automation/json_text.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/json_text_writer.hpp"
#include "pv/value/record.hpp"

namespace pv::automation {

using pv::value::Error;
using pv::value::Kind;
using pv::value::Result;
using pv::value::Value;

// A status word, or an object whose one member is named by the word and holds null.
Result<void> decode_value(Value v, ResponseStatus& out);
// An object of the three named members (others dropped), or an array of the three strings.
Result<void> decode_value(Value v, Diagnostic& out);

namespace {
// A list member that names its elements in its type error.
template <auto Member, const std::string_view& Expecting>
Result<void> decode_named_list(Value v, Response& r) {
  if (v.kind() != Kind::array) return Error{pv::value::invalid_type(v, Expecting)};
  return pv::value::decode_value(v, r.*Member);
}
template <auto Member, const std::string_view& Expecting>
constexpr pv::value::Field<Response> named_list(std::string_view key) {
  return pv::value::Field<Response>{key, pv::value::Presence::required, &decode_named_list<Member, Expecting>, nullptr,
                                    nullptr};
}
constexpr std::string_view kStrings = "a sequence of strings";
constexpr std::string_view kDiagnostics = "a sequence of diagnostics";

}  // namespace

}  // namespace pv::automation

namespace pv::value {

template <>
struct RecordTraits<automation::Session> {
  using S = automation::Session;
  static constexpr std::string_view name = "Session";
  static constexpr std::string_view expecting = "a session map";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&S::sessionId>("sessionId"), field<&S::contextId>("contextId"), field<&S::revision>("revision"),
      field<&S::authoredRevision>("authoredRevision"), field<&S::windowLabel>("windowLabel")};
  // Members beside the five named ones are kept, by name.
  static Result<void> unknown_member(std::string_view key, Value v, S& s) {
    nlohmann::json kept;
    PV_TRY(decode_value(v, kept));
    s.extras.insert_or_assign(std::string(key), std::move(kept));
    return {};
  }
};

template <>
struct RecordTraits<automation::Response> {
  using R = automation::Response;
  static constexpr std::string_view name = "Response";
  static constexpr std::string_view expecting = "a response map";
  static constexpr bool object_only = true;
  static constexpr auto unknown_member = &refuse_unknown<R>;
  static constexpr std::array fields = {
      field<&R::version>("version"),
      field<&R::requestId>("requestId"),
      field<&R::operation>("operation"),
      field<&R::status>("status"),
      field<&R::beforeRevision>("beforeRevision"),
      field<&R::afterRevision>("afterRevision"),
      field<&R::authoredRevision>("authoredRevision"),
      field<&R::committed>("committed"),
      automation::named_list<&R::affectedIds, automation::kStrings>("affectedIds"),
      automation::named_list<&R::diagnostics, automation::kDiagnostics>("diagnostics"),
      field<&R::session>("session"),
      optional<&R::data>("data"),
      optional<&R::notifications>("notifications")};
};

}  // namespace pv::value

namespace pv::automation {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 9> kStatusWords = {"completed",  "needs-input", "needs-review",
                                                          "needs-host", "refused",     "conflict",
                                                          "cancelled",  "failed",      "outcome-unknown"};

constexpr std::array kDiagnosticFields = {pv::value::field<&Diagnostic::code>("code"),
                                          pv::value::field<&Diagnostic::severity>("severity"),
                                          pv::value::field<&Diagnostic::message>("message")};

// The readers go through the field tables on a view that words a refused string as its JSON
// text, as the records are written.
template <class T>
Result<T> read_record(const json& value) {
  return pv::value::decode<T>(pv::value::json::view(value, pv::value::json::Describe::json_text_strings));
}

}  // namespace

Result<void> decode_value(Value v, ResponseStatus& out) {
  std::string scratch;
  if (v.kind() == Kind::string) {
    const std::string_view word = v.string(scratch);
    if (auto s = status_from_word(word)) {
      out = *s;
      return {};
    }
    std::string text = "unknown variant ";
    pv::value::append_json_string(text, word);
    return Error{std::move(text)};
  }
  if (v.kind() == Kind::object) {
    std::size_t members = 0;
    std::string key;
    bool null_value = false;
    v.for_each_member([&](std::string_view k, Value m) {
      if (++members == 1) {
        key.assign(k);
        null_value = m.is_null();
      }
      return true;
    });
    if (members == 1 && null_value) {
      if (auto s = status_from_word(key)) {
        out = *s;
        return {};
      }
      return Error{"unknown variant `" + key + "`"};
    }
  }
  return Error{pv::value::invalid_type(v, "a status word")};
}

Result<void> decode_value(Value v, Diagnostic& out) {
  if (v.kind() != Kind::array) {
    return pv::value::decode_record(v, out, "Diagnostic", kDiagnosticFields, false, nullptr, "a diagnostic");
  }
  if (v.array_size() != 3) return Error{pv::value::invalid_length(v.array_size(), "3 strings")};
  PV_TRY(pv::value::decode_value(v[0], out.code));
  PV_TRY(pv::value::decode_value(v[1], out.severity));
  return pv::value::decode_value(v[2], out.message);
}

namespace {

// A frame measured against the byte budget: members in a fixed order, each after the
// first of its object preceded by a comma.
struct Frame {
  BudgetWriter out{0};
  bool first = true;
};

bool write_member_name(BudgetWriter& out, bool& first, std::string_view name) {
  if (!first && !out.put(",")) return false;
  first = false;
  return write_json_string(out, name) && out.put(":");
}

bool frame_begin(Frame& f, std::uint64_t budget) {
  f.out = BudgetWriter(budget);
  f.first = true;
  return f.out.put("{");
}

bool frame_end(Frame& f) { return f.out.put("}"); }

bool frame_write_version(Frame& f, std::uint8_t version) {
  return write_member_name(f.out, f.first, "version") && f.out.put(std::to_string(version));
}

bool frame_write_text(Frame& f, std::string_view name, std::string_view text) {
  return write_member_name(f.out, f.first, name) && write_json_string(f.out, text);
}

bool frame_write_value(Frame& f, std::string_view name, const json& value) {
  return write_member_name(f.out, f.first, name) && write_json(f.out, value);
}

// A session in its written order: the five named members, then the extras by name.
bool frame_write_session(Frame& f, const std::optional<Session>& session) {
  if (!write_member_name(f.out, f.first, "session")) return false;
  if (!session) return f.out.put("null");
  BudgetWriter& out = f.out;
  bool first = true;
  if (!out.put("{") || !write_member_name(out, first, "sessionId") || !write_json_string(out, session->sessionId) ||
      !write_member_name(out, first, "contextId") || !write_json_string(out, session->contextId) ||
      !write_member_name(out, first, "revision") || !out.put(std::to_string(session->revision)) ||
      !write_member_name(out, first, "authoredRevision") || !out.put(std::to_string(session->authoredRevision)) ||
      !write_member_name(out, first, "windowLabel") || !write_json_string(out, session->windowLabel)) {
    return false;
  }
  for (const auto& [name, value] : session->extras) {
    if (!write_member_name(out, first, name) || !write_json(out, value)) return false;
  }
  return out.put("}");
}

}  // namespace

std::string_view status_word(ResponseStatus status) {
  return kStatusWords[static_cast<std::size_t>(status)];
}

std::optional<ResponseStatus> status_from_word(std::string_view word) {
  for (std::size_t i = 0; i < kStatusWords.size(); ++i) {
    if (kStatusWords[i] == word) return static_cast<ResponseStatus>(i);
  }
  return std::nullopt;
}

Result<Session> session_from_json(const json& value) { return read_record<Session>(value); }

Result<Response> response_from_json(const json& value) { return read_record<Response>(value); }

json session_to_json(const Session& session) {
  json out = json::object();
  for (const auto& [name, value] : session.extras) out[name] = value;
  out["sessionId"] = session.sessionId;
  out["contextId"] = session.contextId;
  out["revision"] = session.revision;
  out["authoredRevision"] = session.authoredRevision;
  out["windowLabel"] = session.windowLabel;
  return out;
}

OutputLine transport_error_record(std::optional<std::string_view> request_id, ResponseStatus status,
                                  std::string_view code, std::string_view message) {
  json diagnostic = json::object();
  diagnostic["code"] = code;
  diagnostic["message"] = message;
  diagnostic["severity"] = "error";
  json record = json::object();
  record["diagnostics"] = json::array({std::move(diagnostic)});
  record["requestId"] = request_id ? json(*request_id) : json(nullptr);
  record["status"] = status_word(status);
  record["type"] = "transport-error";
  record["version"] = 1;
  return OutputLine{std::move(record), 1};
}

OutputLine detached_record(std::string_view launch_id, std::string_view reason, bool terminal) {
  json record = json::object();
  record["launchId"] = launch_id;
  record["reason"] = reason;
  record["terminal"] = terminal;
  record["type"] = "detached";
  record["version"] = 1;
  return OutputLine{std::move(record), 1};
}

OutputLine last_record(std::string_view reason) {
  json record = json::object();
  record["reason"] = reason;
  record["terminal"] = true;
  record["type"] = "detached";
  record["version"] = 1;
  return OutputLine{std::move(record), 1};
}

OutputLine ready_record(std::string_view launch_id, std::string_view registration_id,
                        const std::optional<Session>& session) {
  json record = json::object();
  record["launchId"] = launch_id;
  record["registrationId"] = registration_id;
  record["runtime"] = kRuntime;
  record["session"] = session ? session_to_json(*session) : json(nullptr);
  record["type"] = "ready";
  record["version"] = 1;
  return OutputLine{std::move(record), 1};
}

OutputLine response_record(json response, std::uint64_t copies) {
  json record = json::object();
  record["response"] = std::move(response);
  record["type"] = "response";
  record["version"] = 1;
  return OutputLine{std::move(record), copies};
}

bool fits_response_frame(const json& response, std::uint64_t budget) {
  Frame f;
  return frame_begin(f, budget) && frame_write_version(f, 1) && frame_write_text(f, "type", "response") &&
         frame_write_value(f, "response", response) && frame_end(f);
}

bool fits_ready_frame(std::string_view launch_id, std::string_view registration_id,
                      const std::optional<Session>& session, std::uint64_t budget) {
  Frame f;
  return frame_begin(f, budget) && frame_write_version(f, 1) && frame_write_text(f, "type", "ready") &&
         frame_write_text(f, "runtime", kRuntime) && frame_write_text(f, "launchId", launch_id) &&
         frame_write_text(f, "registrationId", registration_id) && frame_write_session(f, session) && frame_end(f);
}

}  // namespace pv::automation
