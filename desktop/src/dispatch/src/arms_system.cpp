// The computer's summary for diagnostic reports.
#include "answer.hpp"
#include "arms.hpp"

namespace pv::dispatch::arms {

void get_system_info(CommandCall& call) { answer_not_available(call); }

}  // namespace pv::dispatch::arms
