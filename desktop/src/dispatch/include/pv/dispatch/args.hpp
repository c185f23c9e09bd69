#pragma once
// Taking a command's arguments out of its payload, one at a time in the arm's order.
// The first failure is kept; later reads fail at once without looking at the payload,
// so an arm reads `a && b && c` and answers `reject()` when it is false.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/shell/app.hpp"
#include "pv/shell/commands.hpp"
#include "pv/shell/webview.hpp"

namespace pv::dispatch {

// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);
// The JSON reader's description of a value: "integer `5`", "floating point `3.0`", "null", ...
std::string describe_json(const nlohmann::json& value);
std::string invalid_type_text(const nlohmann::json& found, std::string_view expected);
std::string invalid_value_text(const nlohmann::json& found, std::string_view expected);

class ArgReader {
 public:
  explicit ArgReader(shell::CommandCall& call) : call_(call) {}

  bool string(std::string_view key, std::string& out);
  bool optional_string(std::string_view key, std::optional<std::string>& out);
  bool u32(std::string_view key, std::uint32_t& out);
  bool u64(std::string_view key, std::uint64_t& out);
  bool optional_bool(std::string_view key, std::optional<bool>& out);
  bool string_list(std::string_view key, std::vector<std::string>& out);
  // Any JSON value, unchanged; only a missing key fails. Points into the payload.
  bool json_value(std::string_view key, const nlohmann::json*& out);
  // A record argument: the value under `key` (any JSON value; the record decoder judges it).
  bool record(std::string_view key, const nlohmann::json*& out) { return json_value(key, out); }
  // An optional record (null or missing: none); a non-object fails with "struct {name}".
  bool optional_object(std::string_view key, std::string_view struct_name, const nlohmann::json*& out);
  bool channel(std::string_view key, std::shared_ptr<shell::Channel>& out);
  // A registered state; missing fails with a reason naming the key "state".
  template <class T>
  bool state(std::shared_ptr<T>& out);

  // Records a failure of `key` with `reason` (for decoders of record arguments).
  bool fail(std::string_view key, std::string_view reason);

  bool failed() const { return error_.has_value(); }
  const std::string& error() const { return *error_; }
  // Answers the call with the recorded failure.
  void reject();

 private:
  // The payload's entry under `key`: null with the failure recorded when it is a byte body
  // or (for required kinds) missing; `*missing` set for optional kinds instead.
  const nlohmann::json* lookup(std::string_view key, bool optional, bool& missing);
  bool state_missing();
  // The optional kinds: a missing key, a non-object payload or null give none.
  template <class T, class IsKind>
  bool optional_value(std::string_view key, std::optional<T>& out, IsKind is_kind,
                      std::string_view expected);

  shell::CommandCall& call_;
  std::optional<std::string> error_;
};

template <class T>
bool ArgReader::state(std::shared_ptr<T>& out) {
  if (failed()) return false;
  if (call_.webview) out = call_.webview->app().state().template try_get<T>();
  return out ? true : state_missing();
}

}  // namespace pv::dispatch
