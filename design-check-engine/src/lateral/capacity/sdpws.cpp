#include "lateral/capacity/sdpws.hpp"

#include <array>
#include <cmath>

#include "common/number_text.hpp"

namespace pv::calc::lateral::capacity {

namespace {

constexpr std::array kWallMaterials = {
    WallMaterial{"WSP", "blocked wood structural panels", 3.5, true},
    WallMaterial{"WSP_UNBLOCKED", "unblocked wood structural panels", 2.0, false},
    WallMaterial{"PARTICLEBOARD", "blocked particleboard", 2.0, false},
    WallMaterial{"DIAGONAL_LUMBER", "diagonal lumber sheathing", 2.0, false},
};

}  // namespace

const WallMaterial* wall_material(std::string_view key) {
  for (const WallMaterial& m : kWallMaterials) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

std::string wall_material_keys() {
  std::string keys;
  for (const WallMaterial& m : kWallMaterials) keys += (keys.empty() ? "" : ", ") + std::string(m.key);
  return keys;
}

Aspect wall_aspect(const WallMaterial& m, double height_ft, double length_ft) {
  Aspect a;
  a.limit = m.limit;
  a.ratio = height_ft / length_ft;
  a.qualifies = std::isfinite(a.ratio) && a.ratio > 0.0 && a.ratio <= m.limit;
  if (a.qualifies) a.factor = (m.aspect_factor && a.ratio > 2.0) ? 1.25 - 0.125 * a.ratio : 1.0;
  return a;
}

std::string fixed2(double x) { return shortest_decimal(std::round(x * 100.0) / 100.0); }

}  // namespace pv::calc::lateral::capacity
