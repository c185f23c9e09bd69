#include <cmath>
#include <cstdint>

#include "cascade/cascade.hpp"

namespace pv::model {

namespace {

// The Euclidean remainder, always in [0, n); no intermediate overflows at the int64 limits.
std::size_t wrap_index(std::int64_t index, std::size_t n) {
  const auto m = static_cast<std::int64_t>(n);
  std::int64_t r = index % m;
  if (r < 0) r += m;
  return static_cast<std::size_t>(r);
}

}  // namespace

std::vector<FrsCascadeUpdate> cascade_frs_vertices(const Segment& beam, const Segment& originalBeam,
                                                   std::string_view beamId,
                                                   const std::vector<CascadeFrs>& frsList) {
  std::vector<FrsCascadeUpdate> out;
  const Point o{originalBeam.x1, originalBeam.y1};
  const Point d{originalBeam.x2 - originalBeam.x1, originalBeam.y2 - originalBeam.y1};
  const double dd = d.x * d.x + d.y * d.y;
  if (dd < 1.0) return out;  // a NaN goes on
  const Point a{beam.x1, beam.y1};
  const Point e{beam.x2 - beam.x1, beam.y2 - beam.y1};

  std::vector<std::uint8_t> visited;
  for (const auto& frs : frsList) {
    const std::size_t n = frs.polygon.size();
    if (n < 3 || frs.bearingEdges.empty()) continue;
    visited.assign(n, 0);
    std::optional<std::vector<Point>> moved;  // the copy, made at the first moved vertex

    for (const auto& edge : frs.bearingEdges) {
      if (!edge.supportRefId.has_value() || *edge.supportRefId != beamId) continue;
      const std::size_t first = wrap_index(edge.edgeIndex, n);
      const std::size_t second = first + 1 == n ? 0 : first + 1;
      for (const std::size_t i : {first, second}) {
        if (visited[i] != 0) continue;
        const Point v = frs.polygon[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
          continue;  // not marked: examined again if named again
        visited[i] = 1;
        const double t = ((v.x - o.x) * d.x + (v.y - o.y) * d.y) / dd;
        if (!(t >= -0.01 && t <= 1.01)) continue;
        const double dx = (a.x + t * e.x) - (o.x + t * d.x);
        const double dy = (a.y + t * e.y) - (o.y + t * d.y);
        if (std::fabs(dx) < 0.5 && std::fabs(dy) < 0.5) continue;
        if (!moved.has_value()) moved = frs.polygon;
        (*moved)[i] = {v.x + dx, v.y + dy};
      }
    }
    if (moved.has_value()) out.push_back({frs.id, std::move(*moved)});
  }
  return out;
}

}  // namespace pv::model
