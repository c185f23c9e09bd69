#pragma once
// Decoders of the input records, one field list per record in declaration order.

#include "common/result.hpp"
#include "common/value.hpp"
#include "foundations/records.hpp"
#include "wood/records.hpp"

namespace pv::calc::wasm {

Result<wood::WoodOverrides> decode_wood_overrides(const Value& v);
Result<wood::WoodBracing> decode_wood_bracing(const Value& v);
Result<wood::BendingParams> decode_bending_params(const Value& v);
Result<wood::ShearParams> decode_shear_params(const Value& v);
Result<wood::BearingParams> decode_bearing_params(const Value& v);
Result<wood::WoodShorteningInput> decode_wood_shortening_input(const Value& v);
Result<wood::CompressionParams> decode_compression_params(const Value& v);

Result<foundations::FoundationConcentricInput> decode_concentric_input(const Value& v);
Result<foundations::EccentricParams> decode_eccentric_params(const Value& v);
Result<foundations::FoundationOverturningInput> decode_overturning_input(const Value& v);
Result<foundations::FoundationSlidingInput> decode_sliding_input(const Value& v);
Result<foundations::PoleEmbedmentParams> decode_pole_embedment_params(const Value& v);

}  // namespace pv::calc::wasm
