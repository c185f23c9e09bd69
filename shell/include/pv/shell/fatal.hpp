#pragma once
// A broken invariant or failed start-up ends the process: a report on standard
// error and exit code 101. Nothing is unwound; other threads are not joined.
#include <string_view>

namespace pv::shell {

inline constexpr int kFatalExitCode = 101;

[[noreturn]] void fatal_stop(std::string_view message);
[[noreturn]] void fatal_stop(std::string_view message, std::string_view detail);

}  // namespace pv::shell
