/*
 * Checks how the launch mode follows from the argument list and how a closed standard output is
 * repaired. The first part runs a table through decide_launch_mode with a made-up pipe probe, so
 * it needs no real pipes. The second closes descriptor 1, so it runs in a child process that
 * reports its result through the exit code alone.
 */
#include "pv/desktop/launch_mode.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pv/shell/log_plugin.hpp"

namespace {

using pv::desktop::LaunchMode;

TEST(LaunchMode, Decisions) {
  // In each row either mode or refusal is filled: a refused launch has a message and no mode, an
  // accepted one a mode and an empty message.
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool stdin_pipe, stdout_pipe;
    std::optional<LaunchMode> mode;
    std::string_view refusal;
  };
  const auto unsupported = pv::desktop::kUnsupportedModeMessage;
  const auto pipes = pv::desktop::kPipesMissingMessage;
  const std::vector<Case> cases = {
      {"no arguments", {"plovencade"}, false, false, LaunchMode::Desktop, {}},
      {"project file only", {"plovencade", "/p/a.pvd"}, true, true, LaunchMode::Desktop, {}},
      {"prefix alone", {"plovencade", "--agent-qa"}, true, true, std::nullopt, unsupported},
      {"switch from a console", {"plovencade", "--agent-qa-stdio"}, false, true, std::nullopt, pipes},
      {"stdout to a file", {"plovencade", "--agent-qa-stdio"}, true, false, std::nullopt, pipes},
      {"both pipes", {"plovencade", "--agent-qa-stdio"}, true, true, LaunchMode::AgentQaStdio, {}},
      {"switch twice", {"p", "--agent-qa-stdio", "--agent-qa-stdio"}, true, true, std::nullopt,
       unsupported},
      {"switch and another", {"p", "--agent-qa-stdio", "--agent-qa-x"}, true, true, std::nullopt,
       unsupported},
      {"capital letters", {"p", "--AGENT-QA-STDIO"}, true, true, LaunchMode::Desktop, {}},
      {"with a project file", {"p", "/x.pvd", "--agent-qa-stdio"}, true, true,
       LaunchMode::AgentQaStdio, {}},
      {"program name is never looked at", {"--agent-qa-stdio"}, false, false, LaunchMode::Desktop,
       {}},
      {"switch with a suffix", {"p", "--agent-qa-stdio2"}, true, true, std::nullopt, unsupported},
      {"invalid UTF-8 after the prefix", {"p", std::string("--agent-qa\xff")}, true, true,
       std::nullopt, unsupported},
  };
  for (const auto& c : cases) {
    auto decision = pv::desktop::decide_launch_mode(
        c.argv, [&](int fd) { return fd == 0 ? c.stdin_pipe : c.stdout_pipe; });
    EXPECT_EQ(decision.mode, c.mode) << c.name;
    EXPECT_EQ(decision.refusal, c.refusal) << c.name;
  }
}

// In a child launched with standard output closed: the log file must not take
// its number, or every console line would land in the file a second time.
[[noreturn]] void log_with_stdout_closed_at_launch(const std::filesystem::path& folder) {
  ::close(STDOUT_FILENO);
  // Has to come before the log opens its file: open returns the lowest free descriptor, which can
  // be 1 after the close above.
  pv::desktop::keep_standard_streams_open();
  struct stat out {}, null {};
  // Equal st_rdev values mean that descriptor 1 now refers to the /dev/null device; exit code 2
  // marks a failure at this stage.
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::stat("/dev/null", &null) != 0 || out.st_rdev != null.st_rdev)
    std::_Exit(2);
  pv::shell::LogConfig config;
  config.targets = {pv::shell::LogConsoleTarget{pv::shell::ConsoleStream::Stdout},
                    pv::shell::LogFolderTarget{folder, "plovencade"}};
  pv::shell::LogPlugin(config).install();
  pv::shell::log_warn("app_lib", "once");
  std::ifstream in(folder / "plovencade.log");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // One warning must leave one line: none means it never reached the file, two that the console
  // copy landed there as well.
  std::_Exit(std::count(s.begin(), s.end(), '\n') == 1 ? 0 : 4);
}

TEST(StandardStreams, ClosedStdoutAtLaunchIsPointedAtDevNull) {
  const auto folder = std::filesystem::temp_directory_path() / ("pv-streams-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  EXPECT_EXIT(log_with_stdout_closed_at_launch(folder), testing::ExitedWithCode(0), "");
  // The child ends through _Exit and cleans up nothing, so the parent removes the folder.
  std::filesystem::remove_all(folder);
}

}  // namespace
