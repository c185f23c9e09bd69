// Writers of the cascade results; each list writer serves every command that answers it.
#pragma once

#include <string>
#include <vector>

#include "cascade/cascade_records.hpp"
#include "pv/value/value.hpp"

namespace pv::model {

void write_move_updates(value::Builder& b, const std::vector<CascadeMoveUpdate>& updates);
void write_line_updates(value::Builder& b, const std::vector<CascadeLineUpdate>& updates);
void write_frs_updates(value::Builder& b, const std::vector<FrsCascadeUpdate>& updates);
void write_joist_cascade_result(value::Builder& b, const JoistCascadeResult& result);
void write_pile_cascade_result(value::Builder& b, const PileCascadeResult& result);
void write_downstream_moves_result(value::Builder& b, const ComputeDownstreamMovesResult& result);

std::string encode_move_updates(const std::vector<CascadeMoveUpdate>& updates);
std::string encode_line_updates(const std::vector<CascadeLineUpdate>& updates);
std::string encode_frs_updates(const std::vector<FrsCascadeUpdate>& updates);
std::string encode_joist_cascade_result(const JoistCascadeResult& result);
std::string encode_downstream_moves_result(const ComputeDownstreamMovesResult& result);

}  // namespace pv::model
