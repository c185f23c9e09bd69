#pragma once
// The project file named on the command line, handed to the page once.
#include <mutex>
#include <optional>
#include <string>

namespace pv::dispatch {

struct CliFileArgState {
  std::mutex mutex;
  std::optional<std::string> display_path;

  // The path on the first call, none afterwards.
  std::optional<std::string> take() {
    std::lock_guard lock(mutex);
    auto path = std::move(display_path);
    display_path.reset();
    return path;
  }
};

}  // namespace pv::dispatch
