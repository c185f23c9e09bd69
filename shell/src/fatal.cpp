#include "pv/shell/fatal.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace pv::shell {

[[noreturn]] void fatal_stop(std::string_view message) { fatal_stop(message, {}); }

[[noreturn]] void fatal_stop(std::string_view message, std::string_view detail) {
  std::string report = "plovencade: fatal: ";
  report.append(message);
  if (!detail.empty()) {
    report.append(": ");
    report.append(detail);
  }
  report.push_back('\n');
  std::fflush(stdout);
  // One write so the report is not interleaved with another thread's output.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, report.data(), report.size());
  _exit(kFatalExitCode);
}

}  // namespace pv::shell
