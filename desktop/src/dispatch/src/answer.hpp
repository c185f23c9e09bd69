#pragma once
// Answer helpers shared by the arms.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pv/shell/commands.hpp"

namespace pv::dispatch {

// Serialises `value`; a value that cannot be written (invalid UTF-8 text) answers the
// serialiser's message as the failure.
template <class Json>
void answer_value(shell::CommandCall& call, const Json& value) {
  std::string text;
  try {
    text = value.dump();
  } catch (const nlohmann::json::exception& e) {
    call.responder->reject(e.what());
    return;
  }
  call.responder->resolve_json(std::move(text));
}

inline void answer_null(shell::CommandCall& call) { call.responder->resolve_json("null"); }
inline void answer_bool(shell::CommandCall& call, bool value) {
  call.responder->resolve_json(value ? "true" : "false");
}
inline void answer_error(shell::CommandCall& call, std::string_view message) {
  call.responder->reject(message);
}
// For arms whose owner has not landed yet.
inline void answer_not_available(shell::CommandCall& call) {
  call.responder->reject(call.name + " is not available yet");
}

}  // namespace pv::dispatch
