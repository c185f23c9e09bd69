#include "pv/dispatch/context.hpp"

#include "file_context.hpp"
#include "pv/automation/automation.hpp"
#include "pv/automation/limits.hpp"
#include "pv/shell/app.hpp"

namespace pv::dispatch {

CommandContext context_from_state(shell::App& app) {
  CommandContext context;
  context.scope = app.state().try_get<shell::plugins::FsScope>();
  context.automation = app.state().try_get<automation::AutomationState>();
  return context;
}

std::optional<project_files::FileCommandContext> file_context(const CommandContext& context) {
  if (!context.scope) return std::nullopt;
  return project_files::FileCommandContext{
      [scope = context.scope](const std::filesystem::path& path) { return scope->is_allowed(path); },
      [folders = context.known_folders] { return folders(); },
      [scope = context.scope](const std::filesystem::path& path) { return scope->root_for(path); },
      [scope = context.scope](const std::filesystem::path& path) { return scope->allows_checked(path); },
      automation::max_project_file_bytes()};
}

}  // namespace pv::dispatch
