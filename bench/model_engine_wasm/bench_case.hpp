// One call of a benchmark case, as the native command bridge makes it: a shared step through
// its command (parsed JSON in, JSON text out), a load-path operation (no native command)
// through its web-build operation with the JSON text builder. The native benchmark and the
// WebAssembly floor harness time this same code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pv/model/engine_json.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/json_text_writer.hpp"
#include "api/operations.hpp"

namespace pv::bench {

struct ModelCall {
  std::string_view command;
  const nlohmann::json* input = nullptr;
  bool is_command = false;
  pv::model::web::Operation op = nullptr;
};

// None when the case names no operation.
inline bool prepare_model_call(ModelCall& call) {
  call.is_command = pv::model::run_engine_record(call.command, *call.input).has_value();
  call.op = pv::model::web::find_web_operation(call.command);
  return call.is_command || call.op != nullptr;
}

// The size of the answer, so that no call can be left out.
inline std::size_t run_model_call(const ModelCall& call) {
  if (call.is_command) {
    auto answer = pv::model::run_engine_record(call.command, *call.input);
    return answer && answer->ok() ? answer->value().size() : 0;
  }
  std::string out;
  pv::value::JsonTextWriter w(out);
  auto r = call.op(pv::value::json::view(*call.input), w);
  return r.ok() ? out.size() : 0;
}

}  // namespace pv::bench
