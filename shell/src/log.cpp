#include "pv/shell/log.hpp"

#include <atomic>
#include <mutex>

namespace pv::shell {
namespace {

struct Logger {
  std::mutex mutex;
  std::shared_ptr<LogSink> sink;
  std::atomic<int> max_level{0};
};

Logger& logger() {
  static Logger* instance = new Logger();  // never destroyed: threads may log at exit
  return *instance;
}

}  // namespace

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Info: return "INFO";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Trace: return "TRACE";
  }
  return "TRACE";
}

void set_logger(std::shared_ptr<LogSink> sink, LogLevel max_level) {
  auto& l = logger();
  std::lock_guard lock(l.mutex);
  l.sink = std::move(sink);
  l.max_level.store(static_cast<int>(max_level));
}

bool log_enabled(LogLevel level) { return static_cast<int>(level) <= logger().max_level.load(); }

void log(LogLevel level, std::string_view target, std::string_view message) {
  if (!log_enabled(level)) return;
  auto& l = logger();
  std::shared_ptr<LogSink> sink;
  {
    std::lock_guard lock(l.mutex);
    sink = l.sink;
  }
  if (sink) sink->write(level, target, message);
}

}  // namespace pv::shell
