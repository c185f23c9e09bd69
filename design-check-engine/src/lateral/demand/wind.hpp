#pragma once
// Velocity pressure and its factors, shared by the directional and the envelope procedures.

#include <optional>
#include <string>

#include "lateral/demand/common.hpp"
#include "lateral/demand/wind_records.hpp"

namespace pv::calc::lateral::demand {

// Kz by the formula of the table's note: c (z/zg)^(2/α), z not below `z_min` nor above zg.
double kz_formula(Exposure e, double z, double z_min, const Asce7Edition& ed);
// Ke of Table 26.9-1 from the ground elevation (7-16 and 7-22); empty in 7-10.
std::optional<double> ke_of(double ground_elevation_ft, const Asce7Edition& ed);
// ±(GCpi) of Table 26.11-1 (7-10) / 26.13-1; empty where the edition has no such class.
std::optional<double> gcpi_of(Enclosure e, const Asce7Edition& ed);
std::string_view enclosure_name(Enclosure e);
// GCpi of the enclosure, or `override_gcpi` when given; empty, with the note written, where the
// edition has no such class and none was given.
std::optional<double> internal_pressure_coefficient(Enclosure e, std::optional<double> override_gcpi,
                                                    const Asce7Edition& ed, std::string& note);

}  // namespace pv::calc::lateral::demand
