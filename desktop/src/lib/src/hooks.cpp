#include "pv/desktop/hooks.hpp"

namespace pv::desktop {

std::optional<std::string> app_setup(shell::App&, bool, const std::vector<std::string>&) {
  return std::nullopt;
}

void on_page_load_handler(shell::Webview&, shell::PageLoadEvent) {}

void on_window_event_handler(shell::Window&, shell::WindowEvent) {}

}  // namespace pv::desktop
