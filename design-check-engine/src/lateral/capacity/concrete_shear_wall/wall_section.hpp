#pragma once
// The wall as a rectangular section tw × lw with bar layers along its length (depth from the
// compressed end), on the shared strain-compatibility section.

#include <optional>
#include <string>
#include <vector>

#include "concrete/column/records.hpp"
#include "concrete/section/section.hpp"

namespace pv::calc::lateral::capacity::csw {

struct WallSection {
  concrete::section::Section section;
  std::string why;  // why the section cannot be analysed; empty when it can
};

WallSection wall_section(double lw, double tw, double fc, double fy, const std::optional<double>& es,
                         const std::vector<concrete::BarLayer>& bars);

// c where the nominal Pn equals Pu (kip); empty outside uniform tension to Po.
std::optional<double> neutral_axis(const concrete::section::Section& s, double pu_kip);

// φMn at φPn = Pu, as the column P-M check forms it.
struct DesignMoment {
  bool ok = false;
  std::string why;
  double c = 0.0, phi = 0.0, mn_kip_ft = 0.0, eps_t = 0.0, phi_pn_max_kip = 0.0, phi_pnt_kip = 0.0;
};
DesignMoment design_moment(const concrete::section::Section& s, double pu_kip, const concrete::Aci318Edition& ed);

// Mn at Pn = Pu (no φ), kip-ft; empty outside the nominal range.
std::optional<double> nominal_moment(const concrete::section::Section& s, double pu_kip);

// Bars of ρl spread evenly over lw in two curtains: n layers at spacing ≤ 12 in, end layers at
// half a spacing from the ends.
std::vector<concrete::BarLayer> distributed_layers(double lw, double tw, double rho_l);

}  // namespace pv::calc::lateral::capacity::csw
