// Export wrappers of the wood and footing checks: decode, call the edition module, encode.
#include "foundations/ibc2018.hpp"
#include "foundations/ibc2021.hpp"
#include "foundations/ibc2024.hpp"
#include "wasm/exports.hpp"
#include "wasm/records.hpp"
#include "wood/nds2015.hpp"
#include "wood/nds2018.hpp"
#include "wood/nds2024.hpp"

namespace pv::calc::wasm {

namespace {

template <typename Decode, typename Check>
Result<Value> run(const Value& argument, Decode decode, Check check, ResultKeys keys) {
  auto input = decode(argument);
  if (!input.ok()) return input.take_error();
  return to_value(check(*input), keys);
}

}  // namespace

#define PV_WOOD_OP(edition, op, decoder)                                                    \
  Result<Value> edition##_##op(const Value& argument) {                                     \
    return run(argument, decoder, [](const auto& p) { return wood::edition::op(p); },      \
               ResultKeys::Full);                                                           \
  }
#define PV_WOOD_EDITION(edition)                                    \
  PV_WOOD_OP(edition, check_bending, decode_bending_params)         \
  PV_WOOD_OP(edition, check_shear, decode_shear_params)             \
  PV_WOOD_OP(edition, check_bearing, decode_bearing_params)         \
  PV_WOOD_OP(edition, check_shortening, decode_wood_shortening_input) \
  PV_WOOD_OP(edition, check_compression, decode_compression_params)

PV_WOOD_EDITION(nds2015)
PV_WOOD_EDITION(nds2018)
PV_WOOD_EDITION(nds2024)

#define PV_IBC_OP(edition, op, decoder)                                                           \
  Result<Value> edition##_##op(const Value& argument) {                                           \
    return run(argument, decoder, [](const auto& p) { return foundations::edition::op(p); },     \
               ResultKeys::NoAvailable);                                                          \
  }
#define PV_IBC_EDITION(edition)                                                   \
  PV_IBC_OP(edition, check_concentric_soil_bearing, decode_concentric_input)      \
  PV_IBC_OP(edition, check_overturning, decode_overturning_input)                 \
  PV_IBC_OP(edition, check_sliding, decode_sliding_input)                         \
  Result<Value> edition##_check_eccentric_soil_bearing(const Value& argument) {   \
    auto input = decode_eccentric_params(argument);                               \
    if (!input.ok()) return input.take_error();                                   \
    auto r = foundations::edition::check_eccentric_soil_bearing(*input);          \
    if (!r) return Value::null();                                                 \
    return to_value(*r, ResultKeys::NoAvailable);                                 \
  }

PV_IBC_EDITION(ibc2018)
PV_IBC_EDITION(ibc2021)
PV_IBC_EDITION(ibc2024)

}  // namespace pv::calc::wasm
