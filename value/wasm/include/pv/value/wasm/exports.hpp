// How a module exports its operations. An operation reads one script value and builds one:
//
//   pv::value::Result<void> topological_sort(pv::value::Value input, pv::value::Builder& out);
//   PV_WASM_EXPORT(engine_topological_sort, topological_sort)
//
// The export takes the argument's handle and answers three numbers (result handle, error
// handle, error flag) through the return area the binding passes first. A failed operation's
// text becomes the error value: a script Error with that message, or the plain string, as the
// module's error style says (pv_wasm_module(... ERROR_STYLE error|string) sets
// PV_WASM_ERROR_STYLE; PV_WASM_EXPORT_STYLED names it per export).
#pragma once

#include <cstdint>
#include <utility>

#include "pv/value/result.hpp"
#include "pv/value/value.hpp"
#include "pv/value/wasm/call_heap.hpp"
#include "pv/value/wasm/script_value.hpp"

namespace pv::value::wasm {

enum class ErrorStyle : std::uint8_t { error_object, string };

struct CallResult {
  host::Ref value;
  host::Ref error;
  std::uint32_t failed;
};

inline CallResult fail(std::string_view message, ErrorStyle style) noexcept {
  const host::Ref e = style == ErrorStyle::error_object ? make_error(message) : make_string(message);
  return CallResult{host::undefined_ref, e, 1};
}

// op: Result<void>(Value argument, Builder& out).
template <class Operation>
CallResult call(host::Ref argument, Operation&& op, ErrorStyle style) noexcept {
  const CallHeap heap;  // first in, last out: everything below lives on it
  ScriptBuilder out;
  Result<void> r = std::forward<Operation>(op)(view(argument), static_cast<Builder&>(out));
  if (!r.ok()) return fail(r.error(), style);
  // A result left half-built is a fault of the operation, never an answer.
  if (!out.complete()) return fail("internal error: the operation left its result unfinished", style);
  return CallResult{out.root(), host::undefined_ref, 0};
}

}  // namespace pv::value::wasm

#define PV_WASM_EXPORT_STYLED(name_, style_, ...)                                      \
  extern "C" __attribute__((export_name(#name_))) ::pv::value::wasm::CallResult      \
  pv_wasm_export_##name_(::pv::value::wasm::host::Ref argument) noexcept {            \
    return ::pv::value::wasm::call(argument, __VA_ARGS__, style_);                    \
  }

#define PV_WASM_EXPORT(name_, ...) PV_WASM_EXPORT_STYLED(name_, PV_WASM_ERROR_STYLE_VALUE, __VA_ARGS__)

#if defined(PV_WASM_ERROR_STYLE_STRING)
#define PV_WASM_ERROR_STYLE_VALUE ::pv::value::wasm::ErrorStyle::string
#elif defined(PV_WASM_ERROR_STYLE_ERROR)
#define PV_WASM_ERROR_STYLE_VALUE ::pv::value::wasm::ErrorStyle::error_object
#endif  // neither: PV_WASM_EXPORT does not compile; use PV_WASM_EXPORT_STYLED
