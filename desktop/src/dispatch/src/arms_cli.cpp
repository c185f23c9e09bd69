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

// Why each argument on the command line was not opened, in their order, so the page can
// say it; null once taken or when there is none.
void get_cli_file_problem(CommandCall& call, const CommandContext&, NoArguments&) {
  auto state = registered_state<CliFileArgState>(call);
  if (!state.ok()) return answer_error(call, state.error().text);
  auto problems = state.value()->take_problems();
  if (problems.empty()) return answer_null(call);
  auto list = nlohmann::ordered_json::array();
  for (const auto& p : problems)
    list.push_back(nlohmann::ordered_json{{"path", p.path}, {"reason", p.reason}, {"detail", p.detail}});
  answer_value(call, list);
}

constexpr std::array kCommands = {
    now<kNoArguments, &get_cli_file_arg>("get_cli_file_arg"),
    now<kNoArguments, &get_cli_file_problem>("get_cli_file_problem"),
};

}  // namespace

std::span<const Command> cli_commands() { return kCommands; }

}  // namespace pv::dispatch
