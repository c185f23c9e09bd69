#pragma once
// The log plugin: the process-wide logger with a console stream and one file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pv/shell/log.hpp"
#include "pv/shell/plugin.hpp"

namespace pv::shell {

enum class ConsoleStream { Stdout, Stderr };

struct LogConsoleTarget {
  ConsoleStream stream = ConsoleStream::Stdout;
};

struct LogFolderTarget {
  std::filesystem::path folder;
  std::string file_name;  // without extension; ".log" is added
};

using LogTarget = std::variant<LogConsoleTarget, LogFolderTarget>;

struct LogConfig {
  LogLevel level = LogLevel::Warn;
  std::vector<LogTarget> targets;
  std::uint64_t max_file_size = 5'000'000;
};

// The target of the plugin's own line when the log file cannot be written.
inline constexpr std::string_view kLogPluginTarget = "log";

// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", in UTC.
std::string format_log_line(std::int64_t unix_seconds, LogLevel level, std::string_view target,
                            std::string_view message);

class LogPlugin final : public Plugin {
 public:
  explicit LogPlugin(LogConfig config) : config_(std::move(config)) {}
  std::string_view name() const override { return "log"; }
  // Opens the targets and installs the process-wide logger. A log file that cannot be
  // written is left out with one warning saying why; the console goes on alone.
  pv::value::Result<void> initialize(App& app) override;
  // Not called by any page: no capability grants the log plugin's command.
  bool handle(std::string_view command, CommandCall& call) override;

  // The same set-up without an application, for tests and tools.
  void install();

 private:
  LogConfig config_;
};

}  // namespace pv::shell
