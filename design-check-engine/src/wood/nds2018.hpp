#pragma once
// NDS 2018: the wood checks with this edition's provisions and references.

#include "wood/nds_common.hpp"

namespace pv::calc::wood::nds2018 {

inline CheckResult check_bending(const BendingParams& p) { return wood::check_bending(kNds2018, p); }
inline CheckResult check_shear(const ShearParams& p) { return wood::check_shear(kNds2018, p); }
inline CheckResult check_bearing(const BearingParams& p) { return wood::check_bearing(kNds2018, p); }
inline CheckResult check_shortening(const WoodShorteningInput& p) { return wood::check_shortening(kNds2018, p); }
inline CheckResult check_compression(const CompressionParams& p) { return wood::check_compression(kNds2018, p); }

}  // namespace pv::calc::wood::nds2018
