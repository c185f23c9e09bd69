#pragma once
// Warning records of the file commands. By default they go to the shell's logging
// facade; tests put in their own sink.
#include <functional>
#include <string_view>

namespace pv::project_files {

using WarningSink = std::function<void(std::string_view target, std::string_view message)>;

// Replaces the sink; an empty function restores the default. Returns the previous sink.
WarningSink set_warning_sink(WarningSink sink);

void log_warn(std::string_view target, std::string_view message);

inline constexpr std::string_view kLogTarget = "app_lib";

}  // namespace pv::project_files
