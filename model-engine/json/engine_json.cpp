#include "pv/model/engine_json.hpp"

#include "pv/value/json/json_value.hpp"

namespace pv::model {

std::optional<EngineAnswer> run_engine_command(std::string_view command, const nlohmann::json& args) {
  return run_engine_command(command, value::json::view(args));
}

std::optional<value::Result<std::string>> run_engine_record(std::string_view command, const nlohmann::json& input) {
  return run_engine_record(command, value::json::view(input));
}

}  // namespace pv::model
