#pragma once
// A command is one row: its name, its argument table and its handler. The runners read the
// arguments through the table and hand them, with the start-up context, to the handler:
//
//   struct SaveArgs { std::string path, contents; };
//   constexpr std::array kSaveArgs = {value::field<&SaveArgs::path>("path"), ...};
//   void save(CommandCall& call, const project_files::FileCommandContext& files, SaveArgs& args);
//   ... now<kSaveArgs, &save>("save_project_atomic"), ...
#include <array>
#include <memory>
#include <span>
#include <string_view>

#include <type_traits>

#include "answer.hpp"
#include "args.hpp"
#include "file_context.hpp"
#include "pv/automation/transport.hpp"
#include "pv/dispatch/context.hpp"
#include "pv/dispatch/task_pool.hpp"

namespace pv::dispatch {

using shell::CommandCall;
using Runner = void (*)(CommandCall& call, const CommandContext& context);

struct Command {
  std::string_view name;
  Runner run;
};

// The argument table of a command that reads nothing from its payload.
struct NoArguments {};
inline constexpr std::array<value::Field<NoArguments>, 0> kNoArguments{};

namespace detail {

template <class F>
struct args_of;
template <class A, std::size_t N>
struct args_of<std::array<value::Field<A>, N>> {
  using type = A;
};

// The handler names what it needs after the call: the automation state (checked before the
// arguments are read), the file commands' context, or the whole context.
template <auto& Fields, auto Handler>
void run_now(CommandCall& call, const CommandContext& context) {
  using A = typename args_of<std::remove_cvref_t<decltype(Fields)>>::type;
  using H = decltype(Handler);
  if constexpr (std::is_invocable_v<H, CommandCall&, automation::AutomationState&, A&>) {
    if (!context.automation) return answer_error(call, state_missing(call).text);
    auto args = read_arguments(call, Fields);
    if (!args.ok()) return answer_error(call, args.error().text);
    Handler(call, *context.automation, args.value());
  } else {
    auto args = read_arguments(call, Fields);
    if (!args.ok()) return answer_error(call, args.error().text);
    if constexpr (std::is_invocable_v<H, CommandCall&, const project_files::FileCommandContext&, A&>) {
      const auto files = file_context(context);
      if (!files) return answer_error(call, kScopeNeverRegistered);
      Handler(call, *files, args.value());
    } else {
      Handler(call, context, args.value());
    }
  }
}

// The whole call (and a copy of the context) moves into a task on the shared pool, which
// reads the arguments there;
// whatever escapes the handler is answered with `DidNotFinish`.
template <auto& Fields, auto Handler, auto& DidNotFinish>
void run_task(CommandCall& call, const CommandContext& context) {
  auto owned = std::make_shared<CommandCall>(std::move(call));
  spawn_task([owned, context] {
    try {
      run_now<Fields, Handler>(*owned, context);
    } catch (...) {
      if (!owned->responder->answered()) owned->responder->reject(DidNotFinish);
    }
  });
}

}  // namespace detail

// A command answered on the calling thread.
template <auto& Fields, auto Handler>
constexpr Command now(std::string_view name) {
  return Command{name, &detail::run_now<Fields, Handler>};
}

// A command answered from a task on the shared pool.
template <auto& Fields, auto Handler, auto& DidNotFinish>
constexpr Command task(std::string_view name) {
  return Command{name, &detail::run_task<Fields, Handler, DidNotFinish>};
}

// Each owner's rows, defined beside its handlers in arms_<owner>.cpp.
std::span<const Command> automation_commands();
std::span<const Command> cli_commands();
std::span<const Command> system_commands();
std::span<const Command> file_commands();
std::span<const Command> detail_commands();
// Every engine command, answered by the model engine.
void run_engine_command(CommandCall& call, const CommandContext& context);

}  // namespace pv::dispatch
