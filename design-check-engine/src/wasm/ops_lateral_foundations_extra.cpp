// Export wrappers of the pole embedment check and the diaphragm-force traits.
#include "foundations/ibc2018.hpp"
#include "foundations/ibc2021.hpp"
#include "foundations/ibc2024.hpp"
#include "lateral/demand/diaphragm_force_traits.hpp"
#include "wasm/exports.hpp"
#include "wasm/records.hpp"

namespace pv::calc::wasm {

#define PV_POLE_OP(edition)                                                         \
  Result<Value> edition##_check_pole_post_embedment(const Value& argument) {        \
    auto input = decode_pole_embedment_params(argument);                            \
    if (!input.ok()) return input.take_error();                                     \
    return foundations::edition::check_pole_post_embedment(*input);                 \
  }
PV_POLE_OP(ibc2018)
PV_POLE_OP(ibc2021)
PV_POLE_OP(ibc2024)

// These take no argument: whatever is passed is ignored.
Result<Value> lateral_diaphragm_force_traits_asce7_10(const Value&) {
  return lateral::demand::diaphragm_force_traits(lateral::demand::Asce7::v10);
}
Result<Value> lateral_diaphragm_force_traits_asce7_16(const Value&) {
  return lateral::demand::diaphragm_force_traits(lateral::demand::Asce7::v16);
}
Result<Value> lateral_diaphragm_force_traits_asce7_22(const Value&) {
  return lateral::demand::diaphragm_force_traits(lateral::demand::Asce7::v22);
}

}  // namespace pv::calc::wasm
