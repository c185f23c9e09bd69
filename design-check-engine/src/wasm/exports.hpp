#pragma once
// The module's operations, called natively: export name -> one value in, Result<Value> out.

#include <span>
#include <string_view>

#include "common/result.hpp"
#include "common/value.hpp"

namespace pv::calc::wasm {

using ExportFn = Result<Value> (*)(const Value& argument);

struct ExportEntry {
  std::string_view name;
  ExportFn fn;
  bool takes_argument;  // false: the export ignores its argument
  bool implemented;     // false: answers "not implemented: <name>"
};

// All 424 exports, in manifest order.
std::span<const ExportEntry> export_table();

// Calls an export by name; an unknown name fails with "unknown export: <name>".
Result<Value> call_export(std::string_view name, const Value& argument);

// One function per export, declared from the manifest.
#define PV_CALC_OP(name, impl, arg) Result<Value> name(const Value& argument);
#include "calc_engine_exports.inc"
#undef PV_CALC_OP

}  // namespace pv::calc::wasm
