// The engine commands over nlohmann::json, for the native command bridge.
//
//   if (auto answer = pv::model::run_engine_command(name, args)) {
//     answer->ok ? resolve(answer->json) : reject(answer->error);
//   }  // else: not an engine command
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pv/model/engine_commands.hpp"

namespace pv::model {

// `args` is the call's parsed argument object. None when `command` is not an engine command.
std::optional<EngineAnswer> run_engine_command(std::string_view command, const nlohmann::json& args);

}  // namespace pv::model
