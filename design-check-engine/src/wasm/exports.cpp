#include "wasm/exports.hpp"

#include <string>

namespace pv::calc::wasm {

// Families not built yet answer an error, never a result that could read as a pass.
#define PV_CALC_NOT_IMPLEMENTED_BODY(name) \
  Result<Value> name(const Value&) { return make_error("not implemented: " #name); }
#define PV_CALC_DEFINE_IMPLEMENTED(name)
#define PV_CALC_DEFINE_NOT_IMPLEMENTED(name) PV_CALC_NOT_IMPLEMENTED_BODY(name)
#define PV_CALC_OP(name, impl, arg) PV_CALC_DEFINE_##impl(name)
#include "calc_engine_exports.inc"
#undef PV_CALC_OP

namespace {

#define PV_CALC_FLAG_ARG true
#define PV_CALC_FLAG_NO_ARG false
#define PV_CALC_FLAG_IMPLEMENTED true
#define PV_CALC_FLAG_NOT_IMPLEMENTED false
#define PV_CALC_OP(name, impl, arg) ExportEntry{#name, &name, PV_CALC_FLAG_##arg, PV_CALC_FLAG_##impl},
constexpr ExportEntry kExports[] = {
#include "calc_engine_exports.inc"
};
#undef PV_CALC_OP

}  // namespace

std::span<const ExportEntry> export_table() { return kExports; }

Result<Value> call_export(std::string_view name, const Value& argument) {
  for (const ExportEntry& e : kExports) {
    if (e.name == name) return e.fn(argument);
  }
  return make_error("unknown export: " + std::string(name));
}

}  // namespace pv::calc::wasm
