#pragma once
// What the ASCE 7 demand operations accept: the physical range of each site, system and wind
// parameter in its own unit (lateral/README.md lists them). Spectral accelerations typed in %g
// land a hundred times above their range and are refused with that hint.

#include <string_view>

#include "common/guard.hpp"

namespace pv::calc::lateral::demand {

inline constexpr Range kShortPeriodG{0.001, 6.0, "g", {{{100.0, "%g"}, {}}}};
inline constexpr Range kLongPeriodG{0.001, 4.0, "g", {{{100.0, "%g"}, {}}}};
// Long-period transition periods of the maps: 4 to 16 s.
inline constexpr Range kTransitionPeriodS{1.0, 20.0, "s", {}};
// Table 12.2-1 (and Tables 15.4-1, 15.4-2): R 1 to 8, Cd 1 to 6.5, Ω0 1 to 3.
inline constexpr Range kResponseModification{1.0, 8.0, "", {}};
inline constexpr Range kDeflectionAmplification{1.0, 8.0, "", {}};
inline constexpr Range kOverstrength{1.0, 3.0, "", {}};
// Table 1.5-2: Ie 1.0, 1.25 or 1.5; §12.3.4: ρ 1.0 or 1.3.
inline constexpr Range kImportance{1.0, 1.5, "", {}};
inline constexpr Range kRedundancy{1.0, 1.3, "", {}};
// Wind: basic and tornado speeds, Table 26.6-1's Kd, §26.8's Kzt = (1 + K1 K2 K3)², the gust factor.
inline constexpr Range kWindSpeedMph{40.0, 300.0, "mph", {}};
inline constexpr Range kDirectionality{0.85, 1.0, "", {}};
inline constexpr Range kTopographic{1.0, 4.0, "", {}};
inline constexpr Range kGust{0.5, 2.0, "", {}};

inline constexpr KeyRange kDemandRanges[] = {
    {"SS", kShortPeriodG},   {"SMS", kShortPeriodG},          {"SDS", kShortPeriodG},
    {"S1", kLongPeriodG},    {"SM1", kLongPeriodG},           {"SD1", kLongPeriodG},
    {"TL", kTransitionPeriodS}, {"R", kResponseModification}, {"Cd", kDeflectionAmplification},
    {"Omega0", kOverstrength}, {"Ie", kImportance},           {"rho", kRedundancy},
    {"windSpeedMph", kWindSpeedMph}, {"Kd", kDirectionality}, {"Kzt", kTopographic},
    {"G", kGust},
};

inline const Range& demand_range(std::string_view key) { return range_of(kDemandRanges, key); }

}  // namespace pv::calc::lateral::demand
