// Capacity-limited axial demand of a braced-frame column from the expected brace forces of the
// levels above, in the two analyses of the brace capacity (all braces at their expected
// strengths; compression braces at their post-buckling strength), both sway directions.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/export.hpp"
#include "lateral/capacity/steel_braced_frame/records.hpp"
#include "lateral/capacity/steel_moment_frame/aisc341.hpp"

namespace pv::calc::lateral::capacity {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Axial {
  double compression = 0, tension = 0;  // seismic part, tension positive up
};

// What one level delivers to the column: `own` when it is the column's own story.
// X: the braces meet the column at both ends of their story, so a level above hands down
// (T + C) sinθ and the own story T sinθ (compression) or C sinθ (tension). Chevron: the beam's
// unbalanced (T − C) sinθ is split between the columns and the lower brace ends pass into the
// column below. V: the upper brace ends load the own story's column, the unbalanced force
// lifts the beam at its foot. Diagonal: the brace's orientation is not given, so the larger of
// T and C counts for either sense.
Axial delivered(const BraceLevel& l, double C, bool own) {
  const double s = std::sin(l.angleDeg * kPi / 180.0);
  const double T = l.tensionKip;
  switch (l.configuration) {
    case BraceConfiguration::X:
      return own ? Axial{T * s, C * s} : Axial{(T + C) * s, (T + C) * s};
    case BraceConfiguration::Chevron:
      return own ? Axial{(T - C) * s / 2.0, -(T - C) * s / 2.0} : Axial{(T + C) * s / 2.0, (T + C) * s / 2.0};
    case BraceConfiguration::V:
      return own ? Axial{T * s, C * s} : Axial{(T + C) * s / 2.0, (T + C) * s / 2.0};
    case BraceConfiguration::Diagonal:
      return Axial{std::max(T, C) * s, std::max(T, C) * s};
  }
  return {};
}

}  // namespace

ColumnDemandResult braced_frame_column_demand(const BraceColumnDemandInput& in, const Aisc341Edition& ed) {
  ColumnDemandResult r;
  r.codeRef = ed.ref("§F2.3");
  if (in.levels.empty()) {
    r.note = "`levels` is empty: there is no brace force to deliver to the column.";
    return r;
  }
  for (const bool post : {false, true}) {
    Axial sum;
    for (std::size_t i = 0; i < in.levels.size(); ++i) {
      const BraceLevel& l = in.levels[i];
      const Axial a = delivered(l, post ? l.postBucklingKip : l.compressionKip, i + 1 == in.levels.size());
      sum.compression += a.compression;
      sum.tension += a.tension;
    }
    DemandAnalysis d;
    d.name = post ? "postBuckling" : "expected";
    d.compressionKip = in.gravityCompressionKip + std::max(0.0, sum.compression);
    d.tensionKip = std::max(0.0, sum.tension - in.gravityTensionReliefKip);
    r.compressionKip = std::max(r.compressionKip, d.compressionKip);
    r.tensionKip = std::max(r.tensionKip, d.tensionKip);
    r.analyses.push_back(d);
  }
  r.available = true;
  r.note = "Brace forces at their expected strengths as given; the larger of the two analyses governs. "
           "Forces are at the capacity-limited (strength) level.";
  return r;
}

}  // namespace pv::calc::lateral::capacity

PV_CALC_EXPORT(lateral_braced_frame_column_demand_aisc341_10, lateral::capacity::braced_frame_column_demand, lateral::capacity::aisc341_10)
PV_CALC_EXPORT(lateral_braced_frame_column_demand_aisc341_16, lateral::capacity::braced_frame_column_demand, lateral::capacity::aisc341_16)
