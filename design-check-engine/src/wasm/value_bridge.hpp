#pragma once
// The one seam to the shared value interface: the binding (WebAssembly) and the native callers
// hand a pv::value::Value in and receive the answer through a pv::value::Builder.

#include <span>
#include <string_view>

#include "common/value.hpp"
#include "pv/value/result.hpp"
#include "pv/value/value.hpp"

namespace pv::calc::wasm {

// Copies a view into the engine's own value (members in the source's order, duplicates kept).
Value from_view(pv::value::Value v);
// Replays an engine value into a builder; non-finite numbers go out as numbers
// (a script builder keeps them, the JSON text writer writes null).
void build(const Value& v, pv::value::Builder& out);

using BridgedFn = pv::value::Result<void> (*)(pv::value::Value argument, pv::value::Builder& result);

struct BridgedExport {
  std::string_view name;
  BridgedFn fn;
  bool takes_argument;
};

// The 424 exports over the shared value interface, in manifest order. On failure nothing has
// been built and the error's message is the failure text for the script `Error`.
std::span<const BridgedExport> bridged_exports();

// By name; an unknown name fails with "unknown export: <name>".
pv::value::Result<void> call(std::string_view name, pv::value::Value argument, pv::value::Builder& result);

}  // namespace pv::calc::wasm
