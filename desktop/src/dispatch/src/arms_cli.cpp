// The project file named on the command line.
#include "command.hpp"
#include "pv/dispatch/cli_file_arg.hpp"

namespace pv::dispatch {
namespace {

void get_cli_file_arg(CommandCall& call, const CommandContext&, NoArguments&) {
  auto state = registered_state<CliFileArgState>(call);
  if (!state.ok()) return answer_error(call, state.error().text);
  auto path = state.value()->take();
  if (!path) return answer_null(call);
  answer_value(call, nlohmann::json(*path));
}

// Why the project named on the command line was not opened, so the page can say it.
void get_cli_file_problem(CommandCall& call, const CommandContext&, NoArguments&) {
  auto state = registered_state<CliFileArgState>(call);
  if (!state.ok()) return answer_error(call, state.error().text);
  auto problem = state.value()->take_problem();
  if (!problem) return answer_null(call);
  answer_value(call, nlohmann::ordered_json{
                         {"path", problem->path}, {"reason", problem->reason}, {"detail", problem->detail}});
}

constexpr std::array kCommands = {
    now<kNoArguments, &get_cli_file_arg>("get_cli_file_arg"),
    now<kNoArguments, &get_cli_file_problem>("get_cli_file_problem"),
};

}  // namespace

std::span<const Command> cli_commands() { return kCommands; }

}  // namespace pv::dispatch
