#pragma once
// Support for tests that open pages in the real GTK shell (run under xvfb-run -a):
// a display check, an ephemeral backend and a watchdog so a page that never
// answers fails the test instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "pv/shell/app.hpp"

namespace pv::shell::gtk::test {

// The exit code a watchdog ends a loop with.
inline constexpr int kTimedOut = 99;

// True when an X or Wayland display is there to open windows on.
bool has_display();

// The GTK backend keeping no website data between launches.
std::unique_ptr<Backend> make_ephemeral_backend();

// Ends `app`'s loop with kTimedOut unless destroyed within `limit`.
class Watchdog {
 public:
  Watchdog(App& app, std::chrono::seconds limit);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// Runs `app`'s loop under a watchdog of `limit`; its exit code, or kTimedOut.
int run_with_watchdog(App& app, std::chrono::seconds limit);

}  // namespace pv::shell::gtk::test
