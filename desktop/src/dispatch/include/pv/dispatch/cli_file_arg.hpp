#pragma once
// The project file named on the command line, handed to the page once, and why each
// other argument was not opened, so that the page can say it.
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pv::dispatch {

// An argument on the command line that was not opened.
struct CliFileProblem {
  std::string path;    // the argument as given (U+FFFD for bytes that are not UTF-8)
  // "missing", "brokenLink" (a link to nothing), "folder", "device", "pipe" (a FIFO),
  // "notProject" (another extension, a socket, a link to a file without the extension),
  // "forbidden" (may not be read), "another" (a project after the one opened) or
  // "unreadable" (the system's text in `detail`)
  std::string reason;
  std::string detail;  // the system's text for "unreadable", else empty
};

struct CliFileArgState {
  std::mutex mutex;
  std::optional<std::string> display_path;
  std::vector<CliFileProblem> problems;

  // The path on the first call, none afterwards.
  std::optional<std::string> take() {
    std::lock_guard lock(mutex);
    auto path = std::move(display_path);
    display_path.reset();
    return path;
  }

  // The problems on the first call, none afterwards.
  std::vector<CliFileProblem> take_problems() {
    std::lock_guard lock(mutex);
    return std::exchange(problems, {});
  }
};

}  // namespace pv::dispatch
