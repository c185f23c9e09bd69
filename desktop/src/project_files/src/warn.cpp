#include "pv/project_files/warn.hpp"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "pv/shell/log.hpp"

namespace pv::project_files {
namespace {

std::mutex sink_mutex;
WarningSink current_sink;

void default_sink(std::string_view target, std::string_view message) {
  pv::shell::log_warn(target, message);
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

}  // namespace pv::project_files
