// The cascade steps: a moved beam's displacement carried to the members that bear on it.
// Every step is a pure function of its arguments; none fails, degenerate geometry gives fewer
// updates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cascade/cascade_records.hpp"
#include "cascade/support_positions.hpp"

namespace pv::model {

// --- bearing columns -----------------------------------------------------------------------

std::vector<CascadeMoveUpdate> cascade_bearing_columns(
    const LinearMember& beam, const LinearMember& originalBeam,
    const std::vector<BearingSource>& bearingSources, const std::vector<CascadeColumn>& columns);

// --- line members --------------------------------------------------------------------------

struct LinkedEndPosition {
  Point point;
  LinkedEnd end = LinkedEnd::start;
};

LinkedEndPosition cascade_line_member_endpoint_to_supporter_axis(
    const Segment& seg, const std::optional<double>& targetRatio, const Segment& beam,
    const Segment& originalBeam);

std::vector<CascadeLineUpdate> cascade_line_members(const Segment& beam,
                                                    const Segment& originalBeam,
                                                    const std::vector<CascadeLineMember>& members);

// --- floor and roof system vertices --------------------------------------------------------

std::vector<FrsCascadeUpdate> cascade_frs_vertices(const Segment& beam, const Segment& originalBeam,
                                                   std::string_view beamId,
                                                   const std::vector<CascadeFrs>& frsList);

// --- joists --------------------------------------------------------------------------------

// The distance from beam point p to the bearing edge of reaction n, across that edge; none
// when the edge is unknown (an interior reaction without a station or a usable length).
std::optional<double> perp_distance_to_joist_edge(const JoistGeom& joist, std::uint64_t n,
                                                  double angle, Point p);

JoistPatch translate_outer_bearing_edge(const JoistGeom& joist, std::uint64_t n, Point bearing,
                                        Point p, JoistPatch patch);

JoistPatch update_interior_bearing_span(const JoistGeom& joist, std::uint64_t n, double angle,
                                        Point p, JoistPatch patch);

JoistCascadeResult cascade_joists(const Segment& beam, std::string_view beamId,
                                  const std::vector<CascadeJoist>& joists);

// --- spot footings -------------------------------------------------------------------------

// Column id -> displacement (dx, dy); the keys view strings that outlive the map.
using ColumnDeltaMap = std::unordered_map<std::string_view, std::pair<double, double>>;

ColumnDeltaMap column_delta_map(const StringMap<std::pair<double, double>>& deltas);

std::vector<CascadeMoveUpdate> cascade_spot_footings(const std::vector<CascadeFooting>& footings,
                                                     const ColumnDeltaMap& columnDeltas);

// --- helical piles and the downstream moves ------------------------------------------------

PileCascadeResult cascade_helical_piles(const CascadeHelicalPilesInput& input);

ComputeDownstreamMovesResult compute_downstream_moves(const ComputeDownstreamMovesInput& input);

}  // namespace pv::model
