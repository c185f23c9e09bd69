#include "wasm/value_bridge.hpp"

#include <string>

#include "wasm/exports.hpp"

namespace pv::calc::wasm {

Value from_view(pv::value::Value v) {
  switch (v.kind()) {
    case pv::value::Kind::undefined: return Value();
    case pv::value::Kind::null: return Value::null();
    case pv::value::Kind::boolean: return Value::boolean(v.boolean());
    case pv::value::Kind::number:
      return Value::number(v.number(), v.number_class() != pv::value::NumberClass::floating);
    case pv::value::Kind::string: return Value::string(v.string_copy());
    case pv::value::Kind::array: {
      Value out = Value::array();
      const std::size_t n = v.array_size();
      for (std::size_t i = 0; i < n; ++i) out.push(from_view(v[i]));
      return out;
    }
    case pv::value::Kind::object: {
      Value out = Value::object();
      v.for_each_member([&out](std::string_view key, pv::value::Value member) {
        out.set(std::string(key), from_view(member));
        return true;
      });
      return out;
    }
  }
  return Value();
}

void build(const Value& v, pv::value::Builder& out) {
  switch (v.kind()) {
    case Kind::Undefined:
    case Kind::Null: out.null(); return;
    case Kind::Boolean: out.boolean(v.as_bool()); return;
    case Kind::Number: out.number(v.as_number()); return;
    case Kind::String: out.string(v.as_string()); return;
    case Kind::Array:
      out.begin_array();
      for (const Value& e : v.elements()) build(e, out);
      out.end_array();
      return;
    case Kind::Object:
      out.begin_object();
      for (const auto& [key, member] : v.members()) {
        out.key(key);
        build(member, out);
      }
      out.end_object();
      return;
  }
}

namespace {

template <ExportFn Fn>
pv::value::Result<void> bridged(pv::value::Value argument, pv::value::Builder& result) {
  auto answer = Fn(from_view(argument));
  if (!answer.ok()) return pv::value::Error{answer.take_error().message};
  build(*answer, result);
  return pv::value::ok();
}

#define PV_CALC_FLAG_ARG true
#define PV_CALC_FLAG_NO_ARG false
#define PV_CALC_OP(name, impl, arg) BridgedExport{#name, &bridged<&name>, PV_CALC_FLAG_##arg},
constexpr BridgedExport kBridged[] = {
#include "calc_engine_exports.inc"
};
#undef PV_CALC_OP

}  // namespace

std::span<const BridgedExport> bridged_exports() { return kBridged; }

pv::value::Result<void> call(std::string_view name, pv::value::Value argument, pv::value::Builder& result) {
  for (const BridgedExport& e : kBridged) {
    if (e.name == name) return e.fn(argument, result);
  }
  return pv::value::Error{"unknown export: " + std::string(name)};
}

}  // namespace pv::calc::wasm
