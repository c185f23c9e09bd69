#include "pv/dispatch/args.hpp"

#include <limits>

#include "pv/value/json/json_value.hpp"
#include "pv/value/value.hpp"

namespace pv::dispatch {

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

std::string describe_json(const nlohmann::json& value) {
  return value::describe(value::json::view(value));
}

std::string invalid_type_text(const nlohmann::json& found, std::string_view expected) {
  std::string text = "invalid type: " + describe_json(found) + ", expected ";
  text.append(expected);
  return text;
}

std::string invalid_value_text(const nlohmann::json& found, std::string_view expected) {
  std::string text = "invalid value: " + describe_json(found) + ", expected ";
  text.append(expected);
  return text;
}

bool ArgReader::fail(std::string_view key, std::string_view reason) {
  if (!error_) error_ = invalid_args_text(key, call_.name, reason);
  return false;
}

void ArgReader::reject() { call_.responder->reject(error_ ? *error_ : std::string("invalid args")); }

bool ArgReader::state_missing() {
  return fail("state", "state for key state of command " + call_.name +
                           " was never registered");
}

const nlohmann::json* ArgReader::lookup(std::string_view key, bool optional, bool& missing) {
  missing = false;
  if (std::holds_alternative<shell::Bytes>(call_.payload)) {
    fail(key, "command " + call_.name + " expected a value for key " + std::string(key) +
                  " but the IPC call used a bytes payload");
    return nullptr;
  }
  const auto& payload = std::get<nlohmann::json>(call_.payload);
  if (payload.is_object()) {
    auto it = payload.find(key);
    if (it != payload.end()) return &*it;
  }
  if (optional) {
    missing = true;
    return nullptr;
  }
  fail(key, "command " + call_.name + " missing required key " + std::string(key));
  return nullptr;
}

bool ArgReader::string(std::string_view key, std::string& out) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, false, missing);
  if (!v) return false;
  if (!v->is_string()) return fail(key, invalid_type_text(*v, "a string"));
  out = v->get<std::string>();
  return true;
}

template <class T, class IsKind>
bool ArgReader::optional_value(std::string_view key, std::optional<T>& out, IsKind is_kind,
                               std::string_view expected) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, true, missing);
  if (!v) {
    if (!missing) return false;
    out.reset();
    return true;
  }
  if (v->is_null()) {
    out.reset();
    return true;
  }
  if (!is_kind(*v)) return fail(key, invalid_type_text(*v, expected));
  out = v->template get<T>();
  return true;
}

bool ArgReader::optional_string(std::string_view key, std::optional<std::string>& out) {
  return optional_value(key, out, [](const nlohmann::json& v) { return v.is_string(); }, "a string");
}

namespace {

// Unsigned integers: an integer out of range is an invalid value, a floating-point
// number (a fraction, an exponent, or an integer beyond u64) an invalid type.
template <class U>
std::optional<std::string> unsigned_reason(const nlohmann::json& v, std::string_view name, U& out) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > std::numeric_limits<U>::max()) return invalid_value_text(v, name);
    out = static_cast<U>(n);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n < 0) return invalid_value_text(v, name);
    out = static_cast<U>(n);
    return std::nullopt;
  }
  return invalid_type_text(v, name);
}

}  // namespace

bool ArgReader::u32(std::string_view key, std::uint32_t& out) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, false, missing);
  if (!v) return false;
  if (auto reason = unsigned_reason(*v, "u32", out)) return fail(key, *reason);
  return true;
}

bool ArgReader::u64(std::string_view key, std::uint64_t& out) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, false, missing);
  if (!v) return false;
  if (auto reason = unsigned_reason(*v, "u64", out)) return fail(key, *reason);
  return true;
}

bool ArgReader::optional_bool(std::string_view key, std::optional<bool>& out) {
  return optional_value(key, out, [](const nlohmann::json& v) { return v.is_boolean(); }, "a boolean");
}

bool ArgReader::string_list(std::string_view key, std::vector<std::string>& out) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, false, missing);
  if (!v) return false;
  if (!v->is_array()) return fail(key, invalid_type_text(*v, "a sequence"));
  std::vector<std::string> list;
  list.reserve(v->size());
  for (const auto& element : *v) {
    if (!element.is_string()) return fail(key, invalid_type_text(element, "a string"));
    list.push_back(element.get<std::string>());
  }
  out = std::move(list);
  return true;
}

bool ArgReader::json_value(std::string_view key, const nlohmann::json*& out) {
  if (failed()) return false;
  bool missing = false;
  out = lookup(key, false, missing);
  return out != nullptr;
}

bool ArgReader::optional_object(std::string_view key, std::string_view struct_name,
                                const nlohmann::json*& out) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, true, missing);
  out = nullptr;
  if (!v) return missing;
  if (v->is_null()) return true;
  if (!v->is_object()) return fail(key, invalid_type_text(*v, "struct " + std::string(struct_name)));
  out = v;
  return true;
}

bool ArgReader::channel(std::string_view key, std::shared_ptr<shell::Channel>& out) {
  if (failed()) return false;
  bool missing = false;
  const auto* v = lookup(key, false, missing);
  if (!v) return false;
  if (call_.webview) out = call_.webview->resolve_channel(*v);
  if (!out) return fail(key, invalid_type_text(*v, "a message channel"));
  return true;
}

}  // namespace pv::dispatch
