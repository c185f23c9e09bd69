#pragma once
// A plugin command's arguments, read through a field table (pv/value/arguments.hpp) in the
// plugins' own words: a refused value is named by its JSON type ("invalid type: number, expected
// a string"), null counts as absent, and an absent required key is "missing required key k"
// ("the call used a bytes payload" when the call carried bytes instead of an object).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/shell/commands.hpp"
#include "pv/value/arguments.hpp"
#include "pv/value/json/json_value.hpp"

namespace pv::shell::plugins::detail {

using pv::value::ArgumentError;
template <class A>
using ArgsResult = pv::value::Result<A, ArgumentError>;

inline std::string missing_key(std::string_view, std::string_view key) {
  return "missing required key " + std::string(key);
}
inline std::string bytes_instead(std::string_view, std::string_view) { return "the call used a bytes payload"; }

// An integer that fits I.
template <class I>
struct Integer {
  I value{};
};
template <class I>
pv::value::Result<void> decode_value(pv::value::Value v, Integer<I>& out) {
  using pv::value::NumberClass;
  if (v.kind() != pv::value::Kind::number || v.number_class() == NumberClass::floating) {
    return pv::value::Error{pv::value::invalid_type(v, "an integer")};
  }
  if (v.number_class() == NumberClass::unsigned_integer) {
    const std::uint64_t n = v.unsigned_integer();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
      return pv::value::Error{pv::value::invalid_type(v, "a smaller integer")};
    }
    out.value = static_cast<I>(n);
    return {};
  }
  const std::int64_t n = v.negative_integer();
  if (n < static_cast<std::int64_t>(std::numeric_limits<I>::min())) {
    return pv::value::Error{pv::value::invalid_type(v, "a larger integer")};
  }
  out.value = static_cast<I>(n);
  return {};
}

// Bytes as an array of integers 0..255.
struct ByteList {
  std::vector<std::uint8_t> bytes;
};
inline pv::value::Result<void> decode_value(pv::value::Value v, ByteList& out) {
  using pv::value::NumberClass;
  if (v.kind() != pv::value::Kind::array) return pv::value::Error{pv::value::invalid_type(v, "an array of bytes")};
  out.bytes.clear();
  out.bytes.reserve(v.array_size());
  for (std::size_t i = 0; i < v.array_size(); ++i) {
    const pv::value::Value b = v[i];
    if (b.kind() != pv::value::Kind::number || b.number_class() != NumberClass::unsigned_integer ||
        b.unsigned_integer() > 255) {
      return pv::value::Error{pv::value::invalid_type(b, "a byte")};
    }
    out.bytes.push_back(static_cast<std::uint8_t>(b.unsigned_integer()));
  }
  return {};
}

// An object argument kept as the page sent it, for a read of its own.
struct JsonObject {
  const nlohmann::json* json = nullptr;
};
inline pv::value::Result<void> decode_value(pv::value::Value v, JsonObject& out) {
  if (v.kind() != pv::value::Kind::object) return pv::value::Error{pv::value::invalid_type(v, "an object")};
  out.json = pv::value::json::viewed(v);
  return {};
}

// The members of `object` (a plugin's options object, or a call's arguments).
template <class A, std::size_t N>
ArgsResult<A> read_object(const nlohmann::json& object, std::string_view command,
                          const std::array<pv::value::Field<A>, N>& fields) {
  return pv::value::decode_arguments(command, pv::value::json::view(object, pv::value::json::Describe::type_names),
                                     fields, {&missing_key, true});
}

// The arguments of `call`; a byte body has no keys.
template <class A, std::size_t N>
ArgsResult<A> read_args(const CommandCall& call, std::string_view command,
                        const std::array<pv::value::Field<A>, N>& fields) {
  if (const auto* json = std::get_if<nlohmann::json>(&call.payload)) return read_object(*json, command, fields);
  static const nlohmann::json kNoObject;
  return pv::value::decode_arguments(command, pv::value::json::view(kNoObject), fields, {&bytes_instead, true});
}

// Answers the call with its refusal.
inline void refuse(CommandCall& call, const ArgumentError& error) { call.responder->reject(error.text); }

// Writes a value that may hold text from disk; invalid UTF-8 becomes U+FFFD.
template <class Json>
std::string dump_lossy(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pv::shell::plugins::detail
