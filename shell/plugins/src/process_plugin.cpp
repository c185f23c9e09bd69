#include "pv/shell/plugins/process.hpp"

#include "plugin_args.hpp"
#include "pv/shell/app.hpp"

namespace pv::shell::plugins {

namespace {
struct ExitArgs {
  detail::Integer<int> code;
};
constexpr std::array kExitArgs = {pv::value::optional<&ExitArgs::code>("code")};
}  // namespace

pv::value::Result<void> ProcessPlugin::initialize(App& app) {
  app_ = &app;
  return {};
}

bool ProcessPlugin::handle(std::string_view command, CommandCall& call) {
  if (command == "exit") {
    auto args = detail::read_args(call, command, kExitArgs);
    if (!args) {
      detail::refuse(call, args.error());
      return true;
    }
    call.responder->resolve_json("null");
    app_->exit(args->code.value);
    return true;
  }
  if (command == "restart") {
    call.responder->resolve_json("null");
    app_->request_restart();
    app_->exit(0);
    return true;
  }
  return false;
}

}  // namespace pv::shell::plugins
