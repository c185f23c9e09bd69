#include "cascade/cascade_commands.hpp"

#include "cascade/cascade.hpp"
#include "cascade/cascade_writers.hpp"

namespace pv::model {

Result<std::string> run_cascade_bearing_columns(Value v) {
  PV_TRY_ASSIGN(auto input, decode<CascadeBearingColumnsInput>(v));
  auto result =
      cascade_bearing_columns(input.beam, input.originalBeam, input.bearingSources, input.columns);
  input = {};
  return encode_move_updates(result);
}

Result<std::string> run_cascade_line_members(Value v) {
  PV_TRY_ASSIGN(auto input, decode<CascadeLineMembersInput>(v));
  auto result = cascade_line_members(input.beam, input.originalBeam, input.members);
  input = {};
  return encode_line_updates(result);
}

Result<std::string> run_cascade_joists(Value v) {
  PV_TRY_ASSIGN(auto input, decode<CascadeJoistsInput>(v));
  auto result = cascade_joists(input.beam, input.beamId, input.joists);
  input = {};
  return encode_joist_cascade_result(result);
}

Result<std::string> run_cascade_frs_vertices(Value v) {
  PV_TRY_ASSIGN(auto input, decode<CascadeFrsVerticesInput>(v));
  auto result = cascade_frs_vertices(input.beam, input.originalBeam, input.beamId, input.frsList);
  input = {};
  return encode_frs_updates(result);
}

Result<std::string> run_cascade_spot_footings(Value v) {
  PV_TRY_ASSIGN(auto input, decode<CascadeSpotFootingsInput>(v));
  auto result = cascade_spot_footings(input.footings, column_delta_map(input.columnDeltas));
  input = {};
  return encode_move_updates(result);
}

Result<std::string> run_compute_downstream_moves(Value v) {
  PV_TRY_ASSIGN(auto input, decode<ComputeDownstreamMovesInput>(v));
  auto result = compute_downstream_moves(input);
  input = {};
  return encode_downstream_moves_result(result);
}

}  // namespace pv::model
