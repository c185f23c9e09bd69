// The value interface over nlohmann::json's parsed values. Objects present their members in
// ascending byte order of the keys (the parsed object is a sorted map; a key given twice in
// the text has already collapsed to its last value). Integers keep their lexical class.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "pv/value/result.hpp"
#include "pv/value/value.hpp"

namespace pv::value::json {

// How a decoding error names a value it refuses: the default wording (describe in
// pv/value/value.hpp; a string quoted with its quotes and backslashes escaped), the same with a
// string as its compact JSON text (the automation host's records), or only the name of its JSON
// type: "null", "boolean", "number", "string", "array", "object" (the shell's plugins).
enum class Describe : std::uint8_t { standard, json_text_strings, type_names };

// A view of `j`; valid while `j` lives and is not modified. Values reached through it are named
// in decoding errors as `describe` says.
Value view(const nlohmann::json& j, Describe describe = Describe::standard) noexcept;

// The parsed value a view of this backend shows (a null for a read past an array's end);
// nullptr for a value of another backend.
const nlohmann::json* viewed(Value v) noexcept;

}  // namespace pv::value::json

namespace pv::value {
// A member that keeps the parsed value itself (a copy of what a view of this backend shows).
Result<void> decode_value(Value v, nlohmann::json& out);
}  // namespace pv::value
