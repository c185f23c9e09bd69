#include "cascade/cascade_writers.hpp"

#include "connections/writers.hpp"

namespace pv::model {

void write_move_updates(Builder& b, const std::vector<CascadeMoveUpdate>& updates) {
  b.begin_array();
  for (const auto& u : updates) {
    b.begin_object();
    write_string_member(b, "id", u.id);
    write_string_member(b, "memberType", u.memberType);
    write_string_member(b, "arrayKey", u.arrayKey);
    write_number_member(b, "x", u.x);
    write_number_member(b, "y", u.y);
    b.end_object();
  }
  b.end_array();
}

void write_line_updates(Builder& b, const std::vector<CascadeLineUpdate>& updates) {
  b.begin_array();
  for (const auto& u : updates) {
    b.begin_object();
    write_string_member(b, "id", u.id);
    write_string_member(b, "memberType", u.memberType);
    write_string_member(b, "arrayKey", u.arrayKey);
    write_string_member(b, "end", u.end == LinkedEnd::end ? "end" : "start");
    write_number_member(b, "x", u.x);
    write_number_member(b, "y", u.y);
    b.end_object();
  }
  b.end_array();
}

void write_frs_updates(Builder& b, const std::vector<FrsCascadeUpdate>& updates) {
  b.begin_array();
  for (const auto& u : updates) {
    b.begin_object();
    write_string_member(b, "id", u.id);
    b.key("newPolygon");
    write_points(b, u.newPolygon);
    b.end_object();
  }
  b.end_array();
}

namespace {

void write_joist_patch(Builder& b, const JoistPatch& p) {
  b.begin_object();
  write_number_if_present(b, "x", p.x);
  write_number_if_present(b, "y", p.y);
  write_number_if_present(b, "w", p.w);
  write_number_if_present(b, "h", p.h);
  if (p.supports.has_value()) {
    b.key("supports");
    write_supports(b, *p.supports);
  }
  write_number_if_present(b, "lengthFeet", p.lengthFeet);
  b.end_object();
}

void write_marker(Builder& b, const ReconcileMarker& m) {
  b.begin_object();
  write_string_or_null(b, "recordId", m.recordId);
  write_string_member(b, "supporterId", m.supporterId);
  write_string_member(b, "supportedId", m.supportedId);
  write_string_member(b, "reaction", m.reaction);
  b.key("prevBearingPt");
  write_point(b, m.prevBearingPt);
  write_number_member(b, "prevRatio", m.prevRatio);
  b.key("nextBearingPt");
  write_point(b, m.nextBearingPt);
  write_number_member(b, "nextRatio", m.nextRatio);
  write_string_member(b, "reason", m.reason);
  b.end_object();
}

void write_pile_marker(Builder& b, const PileReconcileMarker& m) {
  b.begin_object();
  write_string_or_null(b, "recordId", m.recordId);
  write_string_member(b, "supporterId", m.supporterId);
  write_string_member(b, "supportedId", m.supportedId);
  write_string_or_null(b, "reaction", m.reaction);
  write_number_member(b, "prevX", m.prevX);
  write_number_member(b, "prevY", m.prevY);
  write_number_member(b, "prevStationPx", m.prevStationPx);
  write_number_member(b, "nextX", m.nextX);
  write_number_member(b, "nextY", m.nextY);
  write_number_member(b, "nextStationPx", m.nextStationPx);
  write_string_member(b, "reason", m.reason);
  b.end_object();
}

}  // namespace

void write_joist_cascade_result(Builder& b, const JoistCascadeResult& result) {
  b.begin_object();
  b.key("updates");
  b.begin_array();
  for (const auto& u : result.updates) {
    b.begin_object();
    write_string_member(b, "id", u.id);
    b.key("patch");
    write_joist_patch(b, u.patch);
    b.end_object();
  }
  b.end_array();
  b.key("markers");
  b.begin_array();
  for (const auto& m : result.markers) write_marker(b, m);
  b.end_array();
  b.end_object();
}

void write_pile_cascade_result(Builder& b, const PileCascadeResult& result) {
  b.begin_object();
  b.key("updates");
  write_move_updates(b, result.updates);
  b.key("markers");
  b.begin_array();
  for (const auto& m : result.markers) write_pile_marker(b, m);
  b.end_array();
  b.end_object();
}

void write_downstream_moves_result(Builder& b, const ComputeDownstreamMovesResult& r) {
  b.begin_object();
  b.key("columnUpdates");
  write_move_updates(b, r.columnUpdates);
  b.key("lineUpdates");
  write_line_updates(b, r.lineUpdates);
  b.key("joistResult");
  write_joist_cascade_result(b, r.joistResult);
  b.key("frsUpdates");
  write_frs_updates(b, r.frsUpdates);
  b.key("footingUpdates");
  write_move_updates(b, r.footingUpdates);
  b.key("pileResult");
  write_pile_cascade_result(b, r.pileResult);
  b.end_object();
}

std::string encode_move_updates(const std::vector<CascadeMoveUpdate>& updates) {
  return encode_with([&](Builder& b) { write_move_updates(b, updates); });
}

std::string encode_line_updates(const std::vector<CascadeLineUpdate>& updates) {
  return encode_with([&](Builder& b) { write_line_updates(b, updates); });
}

std::string encode_frs_updates(const std::vector<FrsCascadeUpdate>& updates) {
  return encode_with([&](Builder& b) { write_frs_updates(b, updates); });
}

std::string encode_joist_cascade_result(const JoistCascadeResult& result) {
  return encode_with([&](Builder& b) { write_joist_cascade_result(b, result); });
}

std::string encode_downstream_moves_result(const ComputeDownstreamMovesResult& result) {
  return encode_with([&](Builder& b) { write_downstream_moves_result(b, result); });
}

}  // namespace pv::model
