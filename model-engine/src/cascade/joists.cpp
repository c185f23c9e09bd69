#include <cmath>

#include "cascade/cascade.hpp"
#include "connections/format.hpp"

namespace pv::model {

namespace {

constexpr double kMinShiftPx = 0.5;
constexpr double kMinSizePx = 5.0;
constexpr double kStationClearanceFt = 0.1;
constexpr double kClearanceToleranceFt = 1e-6;

bool spans_along_x(double angle) {
  return angle > 45.0 && angle < 135.0;
}

bool usable_length(const JoistGeom& g) {
  return g.lengthFeet.has_value() && std::isfinite(*g.lengthFeet) && *g.lengthFeet > 0.0;
}

bool on_beam(double t) {
  return std::isfinite(t) && t >= -0.001 && t <= 1.001;
}

// The coordinate, along the span axis, of reaction n's bearing edge.
std::optional<double> edge_coordinate(const JoistGeom& g, std::uint64_t n, std::uint64_t last,
                                      bool along_x) {
  const double start = along_x ? g.x : g.y;
  const double size = along_x ? g.w : g.h;
  if (n == 1) return start;
  if (n == last) return start + size;
  if (n > g.supports.size()) return std::nullopt;
  const double station = g.supports[static_cast<std::size_t>(n - 1)].posFt;
  if (!std::isfinite(station) || !usable_length(g)) return std::nullopt;
  return start + station * size / *g.lengthFeet;
}

Point bearing_point(const JoistGeom& g, double edge, bool along_x) {
  return along_x ? Point{edge, g.y + g.h / 2} : Point{g.x + g.w / 2, edge};
}

}  // namespace

std::optional<double> perp_distance_to_joist_edge(const JoistGeom& joist, std::uint64_t n,
                                                  double angle, Point p) {
  const bool along_x = spans_along_x(angle);
  const auto edge = edge_coordinate(joist, n, reaction_count(joist), along_x);
  if (!edge.has_value()) return std::nullopt;
  return std::fabs((along_x ? p.x : p.y) - *edge);
}

JoistPatch translate_outer_bearing_edge(const JoistGeom& joist, std::uint64_t n, Point bearing,
                                        Point p, JoistPatch patch) {
  const std::uint64_t last = reaction_count(joist);
  if (n != 1 && n != last) return patch;
  const bool along_x = spans_along_x(joist_angle(joist));
  const double d = along_x ? p.x - bearing.x : p.y - bearing.y;
  if (std::fabs(d) < kMinShiftPx) return patch;

  std::optional<double>& position = along_x ? patch.x : patch.y;
  std::optional<double>& size = along_x ? patch.w : patch.h;
  const double old_position = position.value_or(along_x ? joist.x : joist.y);
  const double old_size = size.value_or(along_x ? joist.w : joist.h);
  // The first edge moves and the opposite side stays; the last edge moves by resizing.
  const double new_size = n == 1 ? old_size - d : old_size + d;
  if (new_size < kMinSizePx) return patch;
  size = new_size;
  if (n == 1) position = old_position + d;
  return patch;
}

JoistPatch update_interior_bearing_span(const JoistGeom& joist, std::uint64_t n, double angle,
                                        Point p, JoistPatch patch) {
  const bool along_x = spans_along_x(angle);
  const double span = along_x ? joist.w : joist.h;
  if (!(span > 0.0)) return patch;
  const double offset = along_x ? p.x - joist.x : p.y - joist.y;
  std::vector<JoistSupport> stations =
      patch.supports.has_value() ? *patch.supports : joist.supports;
  if (stations.size() < 2 || !usable_length(joist)) return patch;
  const double pixels_per_foot = span / *joist.lengthFeet;
  if (!(pixels_per_foot > 0.0)) return patch;
  const double pos = offset / pixels_per_foot;
  if (!std::isfinite(pos)) return patch;
  if (n <= 1 || n >= stations.size()) return patch;

  // Stations n - 1, n and n + 1 (counted from 1) sit at indices i - 1, i and i + 1.
  const auto i = static_cast<std::size_t>(n - 1);
  const double lo = stations[i - 1].posFt + kStationClearanceFt;
  const double hi = stations[i + 1].posFt - kStationClearanceFt;
  if (pos < lo - kClearanceToleranceFt || pos > hi + kClearanceToleranceFt) return patch;
  double station = pos;
  if (station > hi) station = hi;
  if (station < lo) station = lo;
  stations[i].posFt = station;
  patch.supports = std::move(stations);
  return patch;
}

JoistCascadeResult cascade_joists(const Segment& beam, std::string_view beamId,
                                  const std::vector<CascadeJoist>& joists) {
  JoistCascadeResult out;
  for (const auto& joist : joists) {
    const JoistGeom& g = joist.geom;
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.w) || !std::isfinite(g.h))
      continue;
    const double angle = joist_angle(g);
    const bool along_x = spans_along_x(angle);
    const std::uint64_t last = reaction_count(g);
    JoistPatch patch;

    for (const auto& [n, t] : joist.bearingMatches) {
      if (n == 0 || n > last) continue;
      const Point p{beam.x1 + t * (beam.x2 - beam.x1), beam.y1 + t * (beam.y2 - beam.y1)};
      const auto edge = edge_coordinate(g, n, last, along_x);
      if (!edge.has_value()) continue;
      const Point b = bearing_point(g, *edge, along_x);
      const double shift = std::fabs((along_x ? p.x : p.y) - *edge);
      const bool on = on_beam(t);
      if (on && shift < kMinShiftPx) continue;
      if (n != 1 && n != last) {
        patch = update_interior_bearing_span(g, n, angle, p, std::move(patch));
      } else if (on) {
        patch = translate_outer_bearing_edge(g, n, b, p, std::move(patch));
      } else {
        out.markers.push_back({std::nullopt, std::string(beamId), joist.id, "R" + decimal(n), b, t,
                               p, t, "rangeClamp"});
      }
    }
    if (!patch.empty()) out.updates.push_back({joist.id, std::move(patch)});
  }
  return out;
}

}  // namespace pv::model
