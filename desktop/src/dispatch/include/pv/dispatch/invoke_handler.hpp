#pragma once
// The one entry through which pages reach the program's own native commands.
#include <string_view>
#include <vector>

#include "pv/shell/commands.hpp"

namespace pv::dispatch {

// Runs the command named exactly `call.name` and answers the call once (now or
// from a task). False when no command has that name: the call is left unanswered
// for the shell to refuse.
bool invoke_handler(shell::CommandCall& call);

// Every command name, in table order.
const std::vector<std::string_view>& command_names();

}  // namespace pv::dispatch
