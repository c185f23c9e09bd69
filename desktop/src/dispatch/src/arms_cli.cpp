// The project file named on the command line.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/dispatch/args.hpp"
#include "pv/dispatch/cli_file_arg.hpp"

namespace pv::dispatch::arms {

void get_cli_file_arg(CommandCall& call) {
  ArgReader args(call);
  std::shared_ptr<CliFileArgState> state;
  if (!args.state(state)) return args.reject();
  auto path = state->take();
  if (!path) return answer_null(call);
  answer_value(call, nlohmann::json(*path));
}

}  // namespace pv::dispatch::arms
