#include "lateral/demand/wind.hpp"

#include <algorithm>
#include <cmath>

namespace pv::calc::lateral::demand {

double kz_formula(Exposure e, double z, double z_min, const Asce7Edition& ed) {
  // Terrain constants: 7-22 recalibrated α and zg and the coefficient with them.
  const bool v22 = ed.id == Asce7::v22;
  double alpha = 0.0;
  double zg = 0.0;
  switch (e) {
    case Exposure::B: alpha = v22 ? 7.5 : 7.0; zg = v22 ? 3280.0 : 1200.0; break;
    case Exposure::C: alpha = v22 ? 9.8 : 9.5; zg = v22 ? 2460.0 : 900.0; break;
    case Exposure::D: alpha = 11.5; zg = v22 ? 1935.0 : 700.0; break;
  }
  const double c = v22 ? 2.41 : 2.01;
  const double zz = std::clamp(z, z_min, zg);
  return c * std::pow(zz / zg, 2.0 / alpha);
}

std::optional<double> ke_of(double ground_elevation_ft, const Asce7Edition& ed) {
  if (ed.id == Asce7::v10) return std::nullopt;
  return std::exp(-0.0000362 * ground_elevation_ft);
}

std::optional<double> gcpi_of(Enclosure e, const Asce7Edition& ed) {
  switch (e) {
    case Enclosure::enclosed: return 0.18;
    case Enclosure::partiallyEnclosed: return 0.55;
    case Enclosure::partiallyOpen:
      if (ed.id == Asce7::v10) return std::nullopt;
      return 0.18;
    case Enclosure::open: return 0.0;
  }
  return std::nullopt;
}

std::string_view enclosure_name(Enclosure e) {
  for (const auto& v : EnumTraits<Enclosure>::variants) {
    if (v.value == e) return v.name;
  }
  return "";
}

std::optional<double> internal_pressure_coefficient(Enclosure e, std::optional<double> override_gcpi,
                                                    const Asce7Edition& ed, std::string& note) {
  const std::optional<double> gcpi = override_gcpi ? override_gcpi : gcpi_of(e, ed);
  if (!gcpi) {
    note = std::string("Enclosure `") + std::string(enclosure_name(e)) + "` is not a class of " + std::string(ed.name) +
           ".";
  }
  return gcpi;
}

}  // namespace pv::calc::lateral::demand
