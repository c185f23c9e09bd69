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

// The edition tables the exports name: wood::nds2015, wood::nds2018, wood::nds2024.
inline constexpr NdsEdition nds2015{"2015", "§8.3.6", false, false};
inline constexpr NdsEdition nds2018{"2018", "§8.3.6.1", true, false};
inline constexpr NdsEdition nds2024{"2024", "§8.3.6.1", true, true};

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

// A check that was not made: neither a pass nor a failure.
CheckResult unavailable(std::string channel, std::string unit, double demand, std::string combo,
                        std::string code_ref, std::string note, Intermediates intermediates,
                        Status status = Status::NotApplicable);
// The provision, with Appendix N on the LRFD path.
std::string method_ref(const NdsEdition& ed, std::string_view section, bool lrfd);
// Demand, capacity, unity (999 when it is not a number) and status.
void finish(CheckResult& r, double demand, double capacity);

// Size factor of the bending check (empty: a light-framing grade wider than it comes).
std::optional<double> bending_size_factor(const BendingParams& p);

WoodResult check_bending(const BendingParams& p, const NdsEdition& ed);
WoodResult check_shear(const ShearParams& p, const NdsEdition& ed);
WoodResult check_bearing(const BearingParams& p, const NdsEdition& ed);
WoodResult check_shortening(const WoodShorteningInput& p, const NdsEdition& ed);
WoodResult check_compression(const CompressionParams& p, const NdsEdition& ed);

}  // namespace pv::calc::wood
