#pragma once
// What the SDPWS wall, pier, hold-down and diaphragm checks share: the edition, the ASD
// reduction and LRFD resistance factors, and the shear-wall aspect-ratio rules.

#include <optional>
#include <string>
#include <string_view>

#include "common/check_result.hpp"

namespace pv::calc::lateral::capacity {

struct SdpwsEdition {
  std::string_view name;  // "SDPWS 2021"
  double omega_d;         // ASD reduction factor of nominal unit shears
  double phi_d;           // LRFD resistance factor of nominal unit shears

  [[nodiscard]] std::string ref(std::string_view section) const {
    return std::string(name) + " " + std::string(section);
  }
};

inline constexpr SdpwsEdition kSdpws2021{"SDPWS 2021", 2.0, 0.80};

namespace wood_shear_wall {
// The edition tables of the shear-wall exports: segment and its rigidity, wall line,
// hold-down, piers around openings.
inline constexpr SdpwsEdition sdpws2021 = kSdpws2021;
inline constexpr SdpwsEdition sdpws2021_element = kSdpws2021;
inline constexpr SdpwsEdition sdpws2021_holddown = kSdpws2021;
inline constexpr SdpwsEdition sdpws2021_wall = kSdpws2021;
}  // namespace wood_shear_wall
namespace wood_diaphragm {
inline constexpr SdpwsEdition sdpws2021 = kSdpws2021;
}  // namespace wood_diaphragm

// Only the exact text "LRFD" takes the strength path.
inline bool is_lrfd(std::string_view methodology) { return methodology == "LRFD"; }

// The factor reported as `reduction` (2.0 under ASD, phi_D under LRFD) and its application.
inline double reduction_of(const SdpwsEdition& ed, bool lrfd) { return lrfd ? ed.phi_d : ed.omega_d; }
inline double design_unit_shear(const SdpwsEdition& ed, double nominal, bool lrfd) {
  return lrfd ? nominal * ed.phi_d : nominal / ed.omega_d;
}

// A sheathing material's aspect-ratio rule (Table 4.3.4): above `limit` the segment does not
// count; wood structural panels beyond 2:1 carry the aspect-ratio factor 1.25 - 0.125 h/bs.
struct WallMaterial {
  std::string_view key;
  std::string_view description;
  double limit;
  bool aspect_factor;
};
const WallMaterial* wall_material(std::string_view key);
// The material keys, for a note: "WSP, WSP_UNBLOCKED, ...".
std::string wall_material_keys();

struct Aspect {
  double ratio = 0.0;
  double limit = 0.0;
  bool qualifies = false;
  std::optional<double> factor;  // empty when the segment does not qualify
};
Aspect wall_aspect(const WallMaterial& m, double height_ft, double length_ft);
// The factor of a segment whose capacity is summed with others along a line (§4.3.3.4.1,
// Exception 1): 2bs/h beyond 2:1.
inline double summing_factor(double ratio) { return ratio > 2.0 ? 2.0 / ratio : 1.0; }

// A number for a note, rounded to two decimals ("2.67", "3.5").
std::string fixed2(double x);

}  // namespace pv::calc::lateral::capacity
