#include "pv/automation/json_text.hpp"

namespace pv::automation {

std::string to_compact_json(const nlohmann::json& value) {
  std::string out;
  out.reserve(128);
  StringSink sink(out);
  if (!write_json(sink, value)) return {};
  return out;
}

}  // namespace pv::automation
