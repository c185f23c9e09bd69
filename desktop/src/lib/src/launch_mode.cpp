#include "pv/desktop/launch_mode.hpp"

#include <sys/stat.h>

namespace pv::desktop {
namespace {

constexpr std::string_view kPrefix = "--agent-qa";
constexpr std::string_view kSwitch = "--agent-qa-stdio";

// The prefix test works on the text with invalid UTF-8 replaced; since the
// replacement never produces ASCII, a raw byte comparison of the prefix agrees.
bool has_prefix(const std::string& arg) { return arg.compare(0, kPrefix.size(), kPrefix) == 0; }

}  // namespace

std::vector<std::string> agent_qa_args(const std::vector<std::string>& argv) {
  std::vector<std::string> found;
  for (std::size_t i = 1; i < argv.size(); ++i)
    if (argv[i].size() >= kPrefix.size() && has_prefix(argv[i])) found.push_back(argv[i]);
  return found;
}

LaunchDecision decide_launch_mode(const std::vector<std::string>& argv,
                                  const std::function<bool(int fd)>& is_pipe) {
  const auto args = agent_qa_args(argv);
  if (args.empty()) return {LaunchMode::Desktop, {}};
  if (args.size() == 1 && args[0] == kSwitch) {
    // Standard output is tested only when standard input passed; standard error never.
    if (is_pipe(0) && is_pipe(1)) return {LaunchMode::AgentQaStdio, {}};
    return {std::nullopt, kPipesMissingMessage};
  }
  return {std::nullopt, kUnsupportedModeMessage};
}

bool fd_is_pipe(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

}  // namespace pv::desktop
