#pragma once
// What the three NDS editions share: the edition's identity and the factor helpers.

#include <optional>
#include <string>
#include <string_view>

#include "common/check_result.hpp"
#include "wood/records.hpp"

namespace pv::calc::wood {

struct NdsEdition {
  std::string_view year;             // "2018"
  std::string_view scl_volume_ref;   // section of the composite-lumber volume factor
  bool reports_fb_star_cl = true;    // 2015 has no Fb_star_CL intermediate
  bool has_flat_use_e = false;       // 2024 carries CfuE and applies it to Emin'

  [[nodiscard]] std::string ref(std::string_view section) const {
    return "NDS " + std::string(year) + " " + std::string(section);
  }
};

inline constexpr NdsEdition kNds2015{"2015", "§8.3.6", false, false};
inline constexpr NdsEdition kNds2018{"2018", "§8.3.6.1", true, false};
inline constexpr NdsEdition kNds2024{"2024", "§8.3.6.1", true, true};

// Only the exact text "LRFD" takes the LRFD path, so an ASD demand never meets an LRFD capacity.
inline bool is_lrfd(std::string_view methodology) { return methodology == "LRFD"; }

bool equals_ignore_case(std::string_view a, std::string_view b);
bool is_glulam(std::string_view member_type);
bool is_sawn(std::string_view member_type);
bool is_southern_pine(const std::optional<std::string>& species);

// An override when given, else the default.
inline double factor_or(const std::optional<WoodOverrides>& o, std::optional<double> WoodOverrides::*field,
                        double fallback) {
  if (o && ((*o).*field)) return *((*o).*field);
  return fallback;
}

// Time effect factor: the override when finite and positive, else from CD.
double time_effect_factor(const std::optional<WoodOverrides>& o, double cd);

// unity = demand / capacity with a non-positive capacity read as +inf (or 0 without demand).
double unity_of(double demand, double capacity);

// Wood reports a non-finite unity as 999.
inline double reported_unity(double u) { return std::isfinite(u) ? u : 999.0; }

// Size factor of the bending check.
double bending_size_factor(const BendingParams& p);

CheckResult check_bending(const NdsEdition& ed, const BendingParams& p);
CheckResult check_shear(const NdsEdition& ed, const ShearParams& p);
CheckResult check_bearing(const NdsEdition& ed, const BearingParams& p);
CheckResult check_shortening(const NdsEdition& ed, const WoodShorteningInput& p);
CheckResult check_compression(const NdsEdition& ed, const CompressionParams& p);

}  // namespace pv::calc::wood
