// Capacity-limited axial demand of a moment-frame column: gravity plus the shears 2Mpr/Lh of
// the beams above at their probable moments, beams on the two sides offsetting.
#include <cmath>
#include <string>

#include "common/export.hpp"
#include "common/guard.hpp"
#include "lateral/capacity/steel_moment_frame/aisc341.hpp"
#include "lateral/capacity/steel_moment_frame/probable_moment.hpp"
#include "lateral/capacity/steel_moment_frame/records.hpp"

namespace pv::calc::lateral::capacity {

ColumnDemandResult moment_frame_column_demand(const MomentColumnDemandInput& in, const Aisc341Edition& ed) {
  ColumnDemandResult r;
  r.codeRef = ed.ref("§D1.4a");
  if (in.beams.empty()) {
    r.note = "`beams` is empty: there is no beam shear to limit the column's axial force.";
    return r;
  }
  double left = 0.0, right = 0.0;
  for (std::size_t i = 0; i < in.beams.size(); ++i) {
    const MomentFrameBeam& b = in.beams[i];
    const ProbableMoment pm = probable_moment(b, "beams[" + std::to_string(i) + "]");
    if (!pm.fault.empty()) {
      r.note = std::string(kNotMade) + pm.fault;
      return r;
    }
    (b.side == BeamSide::Left ? left : right) += 2.0 * pm.mprKipFt / b.lhFt;
  }
  // Under sway the end shears of a left and a right beam act on the column in opposite senses;
  // the magnitude of the difference covers both sway directions.
  const double E = std::fabs(left - right);
  r.compressionKip = in.gravityCompressionKip + E;
  r.tensionKip = std::fmax(0.0, E - in.gravityTensionReliefKip);
  r.analyses.push_back(DemandAnalysis{"expected", r.compressionKip, r.tensionKip});
  r.available = true;
  r.note = "Seismic axial force from the beams' probable moments, Σ 2Mpr/Lh (left " + steps_fmt(left) +
           " kip, right " + steps_fmt(right) + " kip); the forces are at the capacity-limited (strength) level.";
  return r;
}

}  // namespace pv::calc::lateral::capacity

PV_CALC_EXPORT(lateral_moment_frame_column_demand_aisc341_10, lateral::capacity::moment_frame_column_demand, lateral::capacity::aisc341_10)
PV_CALC_EXPORT(lateral_moment_frame_column_demand_aisc341_16, lateral::capacity::moment_frame_column_demand, lateral::capacity::aisc341_16)
