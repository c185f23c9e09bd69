#pragma once
// What the file and detail commands read of the context.
#include "pv/dispatch/context.hpp"
#include "pv/project_files/project_files.hpp"
#include "pv/shell/commands.hpp"

namespace pv::dispatch {

inline constexpr std::string_view kScopeNeverRegistered = "the file-system scope was never registered";

// The scope's checks and the known folders; none without a scope (the call is then refused
// with kScopeNeverRegistered).
std::optional<project_files::FileCommandContext> file_context(const CommandContext& context);

}  // namespace pv::dispatch
