#pragma once
// The set-up, page-load and window-event hooks.
#include <optional>
#include <string>
#include <vector>

#include "pv/shell/app.hpp"

namespace pv::desktop {

// Runs once on the main thread when the loop is ready and `main` exists.
std::optional<std::string> app_setup(shell::App& app, bool launch_mode_flag,
                                     const std::vector<std::string>& argv);

void on_page_load_handler(shell::Webview& webview, shell::PageLoadEvent event);
void on_window_event_handler(shell::Window& window, shell::WindowEvent event);

}  // namespace pv::desktop
