// Runs the load-path operations on JSON text and answers compact JSON text (or "ERR " and
// the decoding message), so that cases read as the page would see them.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "golden_recorder.hpp"
#include "load_path/load_path.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/json_text_writer.hpp"

namespace pv::model::test {

inline std::string run_load_path(std::string_view op, const nlohmann::json& input) {
  const auto operation = find_load_path_operation(op);
  if (operation == nullptr) return "NO SUCH OPERATION";
  std::string out;
  value::JsonTextWriter w(out);
  const auto r = operation(value::json::view(input), w);
  if (!r.ok()) return "ERR " + r.error();
  record_golden_case(op, input, out);
  return out;
}

inline std::string run_load_path_text(std::string_view op, std::string_view input) {
  return run_load_path(op, nlohmann::json::parse(input));
}

}  // namespace pv::model::test
