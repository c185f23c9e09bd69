// The module's export table: every manifest entry becomes an export of the same name that
// reads its argument through the script-value backend and builds its answer there.
#include "pv/value/wasm/exports.hpp"
#include "wasm/value_bridge.hpp"

#define PV_CALC_OP(name, impl, arg)                                                       \
  PV_WASM_EXPORT(name, [](pv::value::Value argument, pv::value::Builder& out) {          \
    return pv::calc::wasm::call(#name, argument, out);                                    \
  })
#include "calc_engine_exports.inc"
#undef PV_CALC_OP
