#include "pv/files/warn.hpp"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#ifdef PV_FILES_WITH_SHELL_LOG
#include "pv/shell/log.hpp"
#endif

namespace pv::files {
namespace {

std::mutex sink_mutex;
WarningSink current_sink;

void default_sink(std::string_view target, std::string_view message) {
#ifdef PV_FILES_WITH_SHELL_LOG
  pv::shell::log_warn(target, message);
#else
  std::string line = "[" + std::string(target) + "][WARN] " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
#endif
}

}  // namespace

WarningSink set_warning_sink(WarningSink sink) {
  std::lock_guard lock(sink_mutex);
  return std::exchange(current_sink, std::move(sink));
}

void log_warn(std::string_view target, std::string_view message) {
  WarningSink sink;
  {
    std::lock_guard lock(sink_mutex);
    sink = current_sink;
  }
  if (sink) {
    sink(target, message);
  } else {
    default_sink(target, message);
  }
}

}  // namespace pv::files
