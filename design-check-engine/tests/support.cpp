#include "support.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pv/value/json/json_value.hpp"
#include "pv/value/json_text_writer.hpp"
#include "wasm/exports.hpp"
#include "wasm/value_bridge.hpp"

namespace pv::calc::test {

Result<Value> call(std::string_view export_name, std::string_view json) {
  const nlohmann::json parsed = nlohmann::json::parse(json);
  return wasm::call_export(export_name, wasm::from_view(pv::value::json::view(parsed)));
}

Value ok(std::string_view export_name, std::string_view json) {
  auto r = call(export_name, json);
  if (!r.ok()) {
    ADD_FAILURE() << export_name << " failed: " << r.error().message << " for " << json;
    return Value::null();
  }
  return std::move(r).value();
}

const Value& at(const Value& v, std::string_view path) {
  static const Value undefined;
  const Value* cur = &v;
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string_view key = path.substr(0, dot);
    cur = cur->find(key);
    if (cur == nullptr) return undefined;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return *cur;
}

double num(const Value& v, std::string_view path) {
  const Value& x = at(v, path);
  EXPECT_EQ(x.kind(), Kind::Number) << "not a number at " << path << " in " << to_json(v);
  return x.as_number();
}

std::string str(const Value& v, std::string_view path) {
  const Value& x = at(v, path);
  if (x.kind() == Kind::Null) return "null";
  EXPECT_EQ(x.kind(), Kind::String) << "not a string at " << path << " in " << to_json(v);
  return x.as_string();
}

std::string to_json(const Value& v) {
  pv::value::JsonTextWriter w;
  wasm::build(v, w);
  return w.take();
}

std::string keys_of(const Value& v) {
  std::string out;
  for (const auto& m : v.members()) {
    if (!out.empty()) out += ",";
    out += m.first;
  }
  return out;
}

}  // namespace pv::calc::test
