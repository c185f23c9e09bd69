// A named command's arguments as a field table: the call's argument object is read key by key
// in the table's order (not the order the object presents), and a failure names its key:
//
//   struct RouteArgs { std::string kind; std::optional<std::string> supported; };
//   constexpr std::array kRouteArgs = {field<&RouteArgs::kind>("kind"),
//                                      optional<&RouteArgs::supported>("supportedType")};
//   PV_TRY_ASSIGN(auto args, decode_arguments(command, payload, kRouteArgs));
//
// A required key that is absent is "command {c} missing required key {k}"; a value is judged by
// the member type's decoder (record.hpp's texts); either is wrapped as
// "invalid args `{k}` for command `{c}`: {reason}". A payload that is not an object counts as
// an object without keys; a script backend's undefined counts as absent; an optional key that
// is absent or null leaves the member's default. The first failure ends the decode. A reader
// with other rules for absent keys (its own text for a missing one, null taken as absent)
// passes ArgumentRules.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pv/value/record.hpp"

namespace pv::value {

struct ArgumentError {
  std::string key;
  std::string reason;
  std::string text;  // invalid_args(key, command, reason): what the call is refused with
};

// "invalid args `{key}` for command `{command}`: {reason}"
inline std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  std::string s = "invalid args `";
  s.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return s;
}

inline std::string missing_required_key(std::string_view command, std::string_view key) {
  std::string s = "command ";
  s.append(command).append(" missing required key ").append(key);
  return s;
}

// A call that carried raw bytes where its first argument was to be read.
inline std::string bytes_payload(std::string_view command, std::string_view key) {
  std::string s = "command ";
  s.append(command).append(" expected a value for key ").append(key).append(
      " but the IPC call used a bytes payload");
  return s;
}

inline ArgumentError argument_error(std::string_view command, std::string_view key, std::string reason) {
  ArgumentError e;
  e.key = std::string(key);
  e.text = invalid_args(key, command, reason);
  e.reason = std::move(reason);
  return e;
}

// The member under `key`; none when `args` is not an object, lacks the key or holds undefined
// there. The last of a repeated key wins, as in a parsed object.
inline std::optional<Value> argument(Value args, std::string_view key) {
  if (args.kind() != Kind::object) return std::nullopt;
  std::optional<Value> found;
  args.for_each_member([&](std::string_view k, Value v) {
    if (k == key) found = v;
    return true;
  });
  if (found.has_value() && found->is_undefined()) return std::nullopt;
  return found;
}

// A member that keeps the argument's value as it is, for the command to judge.
struct RawArgument {
  Value value{nullptr, Handle{}};
};
inline Result<void> decode_value(Value v, RawArgument& out) {
  out.value = v;
  return {};
}

// How a reader treats keys that are not there.
struct ArgumentRules {
  // The reason a required key that is absent is refused with.
  std::string (*missing)(std::string_view command, std::string_view key) = &missing_required_key;
  bool null_is_absent = false;
};

// Into `out`, which may carry what a member's decoder needs (the rest default-constructed).
template <class A, std::size_t N>
Result<void, ArgumentError> decode_arguments_into(std::string_view command, Value args,
                                                  const std::array<Field<A>, N>& fields, A& out,
                                                  const ArgumentRules& rules = {}) {
  for (const auto& f : fields) {
    auto v = argument(args, f.key);
    if (v.has_value() && rules.null_is_absent && v->is_null()) v.reset();
    if (!v.has_value()) {
      if (f.presence == Presence::required) return argument_error(command, f.key, rules.missing(command, f.key));
      continue;
    }
    auto decoded = f.decode(*v, out);
    if (!decoded.ok()) return argument_error(command, f.key, std::move(decoded).take_error().message);
  }
  return {};
}

template <class A, std::size_t N>
Result<A, ArgumentError> decode_arguments(std::string_view command, Value args, const std::array<Field<A>, N>& fields,
                                          const ArgumentRules& rules = {}) {
  A out{};
  PV_TRY(decode_arguments_into(command, args, fields, out, rules));
  return out;
}

}  // namespace pv::value
