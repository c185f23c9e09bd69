// The reconcile steps: line bearing, joist bearing, column above beam, floor/roof system.
// Each is a pure function of its decoded input and never fails; degenerate geometry answers
// "noChange".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connections/reconcile_records.hpp"
#include "connections/reconcile_result.hpp"
#include "pv/value/value.hpp"
#include "segment.hpp"

namespace pv::model {

// The tag when present and not empty, else the fallback.
std::string label_or(const std::optional<std::string>& tag, const std::string& fallback);

ReconcileResult reconcile_line_on_line(const LineBearingInput& input, std::string_view action, bool isWall);
ReconcileResult reconcile_joist_bearing(const JoistBearingInput& input);

struct NearestPoint {
  Point point;
  double ratio;  // clamped to [0, 1]
  double distance;
};
NearestPoint nearest_point_on_segment(Point p, Point a, Point b);
MemberUpdate column_translate_update(const ColumnAboveBeamInput& input, Point target);
ReconcileResult reconcile_column_above_beam(const ColumnAboveBeamInput& input);

struct FrsOutOfRangeVertex {
  std::int64_t edgeIndex = 0;
  std::uint64_t vertexIndex = 0;
  double ratio = 0;
  Point snapTo;
};

struct FrsClampDecision {
  std::string recordId;
  std::string supportingId;
  std::string supportedId;
  std::string supportingTag;
  std::string supportedTag;
  std::string edgeIdxLabel;
  std::vector<FrsOutOfRangeVertex> outOfRangeVertices;
  std::vector<Point> clampedPolygon;
  std::vector<std::int64_t> matchingEdgeIndices;
};

// None is "noChange".
using FrsReconcileResult = std::optional<FrsClampDecision>;

FrsReconcileResult reconcile_floor_roof_system(const FrsReconcileInput& input);
void write_frs_reconcile_result(value::Builder& b, const FrsReconcileResult& result);
std::string encode_frs_reconcile_result(const FrsReconcileResult& result);

}  // namespace pv::model
