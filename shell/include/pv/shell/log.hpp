#pragma once
// The process-wide logging facade. Records carry a level and a target; the one
// sink is installed by the log plugin. Until then, and below the maximum level,
// records are dropped.
#include <memory>
#include <string>
#include <string_view>

namespace pv::shell {

enum class LogLevel { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

std::string_view log_level_name(LogLevel level);  // "ERROR", "WARN", ...

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view target, std::string_view message) = 0;
};

// Installs the process-wide sink; records above `max_level` are dropped first.
void set_logger(std::shared_ptr<LogSink> sink, LogLevel max_level);
bool log_enabled(LogLevel level);
void log(LogLevel level, std::string_view target, std::string_view message);

inline void log_error(std::string_view target, std::string_view message) {
  log(LogLevel::Error, target, message);
}
inline void log_warn(std::string_view target, std::string_view message) {
  log(LogLevel::Warn, target, message);
}
inline void log_info(std::string_view target, std::string_view message) {
  log(LogLevel::Info, target, message);
}

}  // namespace pv::shell
