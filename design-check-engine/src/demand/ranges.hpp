#pragma once
// What the demand routines that answer a check accept: the physical range of each material
// property in its own unit (demand/README.md lists them).

#include <string_view>

#include "common/guard.hpp"

namespace pv::calc::demand {

// Ec of normalweight and lightweight concrete, 1,000 to 20,000 psi f'c.
inline constexpr Range kConcreteModulusPsi{1.0e6, 1.0e7, "psi", {{{0.001, "ksi"}, {}}}};

inline constexpr KeyRange kDemandRanges[] = {
    {"ecPsi", kConcreteModulusPsi},
};

inline const Range& demand_range(std::string_view key) { return range_of(kDemandRanges, key); }

}  // namespace pv::calc::demand
