// The record runners of the cascade commands: decode the record, run the step, release the
// input, encode the result. An error is the decoding reason alone.
#pragma once

#include <string>

#include "pv/value/result.hpp"
#include "pv/value/value.hpp"

namespace pv::model {

value::Result<std::string> run_cascade_bearing_columns(value::Value input);
value::Result<std::string> run_cascade_line_members(value::Value input);
value::Result<std::string> run_cascade_joists(value::Value input);
value::Result<std::string> run_cascade_frs_vertices(value::Value input);
value::Result<std::string> run_cascade_spot_footings(value::Value input);
value::Result<std::string> run_compute_downstream_moves(value::Value input);

}  // namespace pv::model
