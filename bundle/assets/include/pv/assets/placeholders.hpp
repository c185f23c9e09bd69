#pragma once
// The two tokens an HTML asset may hold as a nonce attribute's value; each
// occurrence is replaced by a fresh nonce when the page is served.
#include <string_view>

namespace pv::assets {

inline constexpr std::string_view kScriptNoncePlaceholder = "__PV_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__PV_STYLE_NONCE__";

}  // namespace pv::assets
