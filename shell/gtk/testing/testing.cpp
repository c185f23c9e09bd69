#include "pv/shell/gtk/testing.hpp"

#include <cstdlib>

#include "pv/shell/gtk/gtk_backend.hpp"

namespace pv::shell::gtk::test {

bool has_display() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

std::unique_ptr<Backend> make_ephemeral_backend() {
  GtkBackendOptions options;
  options.ephemeral = true;
  return make_gtk_backend(options);
}

Watchdog::Watchdog(App& app, std::chrono::seconds limit)
    : thread_([this, &app, limit] {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, limit, [this] { return done_; })) app.exit(kTimedOut);
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

int run_with_watchdog(App& app, std::chrono::seconds limit) {
  Watchdog watchdog(app, limit);
  return app.run();
}

}  // namespace pv::shell::gtk::test
