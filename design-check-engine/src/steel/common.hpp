#pragma once
// What the three AISC 360 editions share: the edition tables, resistance factors and the shape of
// an answer that was not made. The family's keys are swept by the registry (rules.cpp) before a
// check runs; the sound-input helpers below serve the AISC 341 frame checks.

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/check_result.hpp"
#include "steel/records.hpp"

namespace pv::calc::steel {

inline constexpr double kPi = 3.14159265358979323846;

// Provisions that moved or changed between editions. 360-22 follows 360-16 except where noted.
struct Aisc360Edition {
  std::string_view name;        // "AISC 360-16"
  int year;                     // 2010, 2016, 2022
  std::string_view tension_field_ref;  // G3 (2010) / G2.2
  std::string_view tee_angle_shear_ref;  // G4 (2010, single angles) / G3
  std::string_view rect_hss_shear_ref;   // G5 / G4
  std::string_view round_hss_shear_ref;  // G6 / G5
  std::string_view weak_axis_shear_ref;  // G7 / G6
  std::string_view bolt_bearing_ref;     // J3.10 / J3.10 / J3.11

  [[nodiscard]] bool since_2016() const { return year >= 2016; }
  [[nodiscard]] std::string ref(std::string_view provision) const {
    return std::string(name) + " " + std::string(provision);
  }
};

inline constexpr Aisc360Edition aisc360_10{"AISC 360-10", 2010, "§G3", "§G4", "§G5", "§G6", "§G7", "§J3.10"};
inline constexpr Aisc360Edition aisc360_16{"AISC 360-16", 2016, "§G2.2", "§G3", "§G4", "§G5", "§G6", "§J3.10"};
inline constexpr Aisc360Edition aisc360_22{"AISC 360-22", 2022, "§G2.2", "§G3", "§G4", "§G5", "§G6", "§J3.11"};

inline constexpr double kE = 29000.0;  // ksi, when eKsi is left out or 0
inline constexpr double kG = 11200.0;  // ksi, when gKsi is left out or 0

inline double modulus_or_default(double e) { return e > 0.0 ? e : kE; }
inline double shear_modulus_or_default(double g) { return g > 0.0 ? g : kG; }

// Only the exact text "LRFD" takes φ; anything else is ASD with Ω.
inline bool is_lrfd(std::string_view methodology) { return methodology == "LRFD"; }

// The resistance factor pair of one limit state, with the caller's overrides applied.
struct Resistance {
  bool lrfd = false;
  double phi = 0.9;
  double omega = 1.67;

  [[nodiscard]] double available(double nominal) const { return lrfd ? phi * nominal : nominal / omega; }
  [[nodiscard]] std::optional<double> phi_used() const { return lrfd ? std::optional<double>(phi) : std::nullopt; }
  [[nodiscard]] std::optional<double> omega_used() const {
    return lrfd ? std::nullopt : std::optional<double>(omega);
  }
};

Resistance resistance(std::string_view methodology, double phi, double omega,
                      const std::optional<SteelOverrides>& overrides = std::nullopt);

// "Insufficient section properties for bending check: Zx, Sx." (and the same for other inputs).
std::string missing_note(std::string_view check, const std::vector<std::string>& section_keys,
                         const std::vector<std::string>& other_keys = {});

// An answer that was not made: demand the magnitude given, capacity and unity 0, "N/A".
SteelResult not_made(std::string channel, std::string unit, double demand, std::string combo, std::string code_ref,
                     std::string note);

// An answer that was made: unity and status by the shared rule.
SteelResult rated(std::string channel, std::string unit, double demand, double capacity, std::string combo,
                  std::string code_ref, Intermediates intermediates, std::string note = {});

inline double magnitude(double x) { return std::isfinite(x) ? std::fabs(x) : 0.0; }

// Critical stress of flexural buckling, E3-2 / E3-3, for the yield stress Fy (Q Fy in 360-10's E7;
// Ry Fy for an expected strength) and the elastic buckling stress Fe.
inline double critical_stress(double Fy, double Fe, double Q = 1.0) {
  if (Q * Fy / Fe <= 2.25) return Q * std::pow(0.658, Q * Fy / Fe) * Fy;
  return 0.877 * Fe;
}

// Web height of h/tw: the given h, else d - 2tf.
inline double web_height(const SteelSection& s) { return s.h > 0.0 ? s.h : s.d - 2.0 * s.tf; }

}  // namespace pv::calc::steel
