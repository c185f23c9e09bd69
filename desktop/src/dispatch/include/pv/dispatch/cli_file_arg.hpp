#pragma once
// The project file named on the command line, handed to the page once; or, when no
// argument could be taken, why the first one named as a project could not.
#include <mutex>
#include <optional>
#include <string>

namespace pv::dispatch {

// A project named on the command line that was not taken.
struct CliFileProblem {
  std::string path;    // the argument as given (U+FFFD for bytes that are not UTF-8)
  std::string reason;  // "missing", "notProject" (not a regular .pvd file) or "unreadable"
  std::string detail;  // the system's text for "unreadable", else empty
};

struct CliFileArgState {
  std::mutex mutex;
  std::optional<std::string> display_path;
  std::optional<CliFileProblem> problem;

  // The path on the first call, none afterwards.
  std::optional<std::string> take() {
    std::lock_guard lock(mutex);
    auto path = std::move(display_path);
    display_path.reset();
    return path;
  }

  // The problem on the first call, none afterwards.
  std::optional<CliFileProblem> take_problem() {
    std::lock_guard lock(mutex);
    auto taken = std::move(problem);
    problem.reset();
    return taken;
  }
};

}  // namespace pv::dispatch
