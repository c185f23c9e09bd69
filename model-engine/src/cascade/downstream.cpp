#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "cascade/cascade.hpp"

namespace pv::model {

PileCascadeResult cascade_helical_piles(const CascadeHelicalPilesInput& input) {
  PileCascadeResult out;
  const Segment& beam = input.beam;
  const Segment& old = input.originalBeam;
  const Point a{beam.x1, beam.y1};
  const double h = segment_length(beam);
  const Point o{old.x1, old.y1};
  const Point d{old.x2 - old.x1, old.y2 - old.y1};
  const double m = segment_length(old);
  if (h < 1.0 || m < 1.0) return out;  // a NaN length goes on

  // fmax passes over a NaN length: the tolerance then comes from the other beam alone.
  const double tol = 0.01 * std::fmax(h, m);
  const double hi = h + tol;
  const double lo = -tol;
  const bool scale = input.beamLengthFeet.has_value() && std::isfinite(*input.beamLengthFeet) &&
                     *input.beamLengthFeet > 0.0;
  const Point w{(beam.x2 - a.x) / h, (beam.y2 - a.y) / h};

  std::unordered_set<std::string_view> seen;
  for (const auto& pile : input.piles) {
    if (!std::isfinite(pile.x) || !std::isfinite(pile.y)) continue;
    if (seen.contains(pile.id)) continue;
    const double station = scale && pile.stationFt.has_value() && std::isfinite(*pile.stationFt)
                               ? *pile.stationFt / *input.beamLengthFeet * m
                               : ((pile.x - o.x) * d.x + (pile.y - o.y) * d.y) / m;
    const bool out_of_range = station > hi || station < lo;  // NaN is in range
    // fmax turns a NaN station into 0; fmin keeps the station when h is NaN.
    const double used = std::fmin(h, std::fmax(station, 0.0));
    const Point p{a.x + used * w.x, a.y + used * w.y};
    if (std::fabs(p.x - pile.x) < 0.5 && std::fabs(p.y - pile.y) < 0.5 && !out_of_range) continue;
    seen.insert(pile.id);
    out.updates.push_back({pile.id, "helicalPile", "helicalPiles", p.x, p.y});
    if (out_of_range) {
      out.markers.push_back({pile.recordId, pile.id, input.beamId, pile.reaction, pile.x, pile.y,
                             station, p.x, p.y, used, "rangeClamp"});
    }
  }
  return out;
}

ComputeDownstreamMovesResult compute_downstream_moves(const ComputeDownstreamMovesInput& input) {
  ComputeDownstreamMovesResult out;
  const auto& bearing = input.bearing;
  out.columnUpdates = cascade_bearing_columns(bearing.beam, bearing.originalBeam,
                                              bearing.bearingSources, bearing.columns);

  // The footings follow the displacement that each column actually got.
  std::unordered_map<std::string_view, const CascadeColumn*> first_column;
  first_column.reserve(bearing.columns.size());
  for (const auto& c : bearing.columns) first_column.try_emplace(c.id, &c);
  ColumnDeltaMap deltas;
  deltas.reserve(out.columnUpdates.size());
  for (const auto& u : out.columnUpdates) {
    const auto column = first_column.find(u.id);
    if (column == first_column.end()) continue;
    deltas.insert_or_assign(column->second->id,
                            std::pair{u.x - column->second->x, u.y - column->second->y});
  }

  out.lineUpdates =
      cascade_line_members(input.line.beam, input.line.originalBeam, input.line.members);
  out.joistResult = cascade_joists(input.joists.beam, input.joists.beamId, input.joists.joists);
  out.frsUpdates = cascade_frs_vertices(input.frs.beam, input.frs.originalBeam, input.frs.beamId,
                                        input.frs.frsList);
  out.footingUpdates = cascade_spot_footings(input.footings, deltas);
  out.pileResult = cascade_helical_piles(input.piles);
  return out;
}

}  // namespace pv::model
