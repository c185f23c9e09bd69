// The value interface over nlohmann::json's parsed values. Objects present their members in
// ascending byte order of the keys (the parsed object is a sorted map; a key given twice in
// the text has already collapsed to its last value). Integers keep their lexical class.
#pragma once

#include <nlohmann/json.hpp>

#include "pv/value/value.hpp"

namespace pv::value::json {

// A view of `j`; valid while `j` lives and is not modified.
Value view(const nlohmann::json& j) noexcept;

}  // namespace pv::value::json
