// The computer's summary for diagnostic reports.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/system_info/system_info.hpp"

namespace pv::dispatch::arms {

void get_system_info(CommandCall& call) { call.responder->resolve_json(system_info::get_system_info()); }

}  // namespace pv::dispatch::arms
