#pragma once
// The set-up, page-load and window-event hooks.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/dispatch/cli_file_arg.hpp"
#include "pv/shell/app.hpp"

namespace pv::desktop {

// Runs once on the main thread when the loop is ready and `main` exists.
pv::value::Result<void> app_setup(shell::App& app, bool launch_mode_flag,
                                  const std::vector<std::string>& argv);

void on_page_load_handler(shell::Webview& webview, shell::PageLoadEvent event);
void on_window_event_handler(shell::Window& window, shell::WindowEvent event);

// The last component's extension is "pvd", ignoring ASCII case.
bool has_project_extension(const std::filesystem::path& path);

// The canonical path of the first argument after the program name that names an
// existing regular project file, keeping the extension on its canonical path.
std::optional<std::filesystem::path> find_cli_project_file(const std::vector<std::string>& argv);

// The same choice, and why each other argument (the launch-mode switch aside) was not
// opened, in their order, so that the page says each instead of opening in silence.
struct CliProjectChoice {
  std::optional<std::filesystem::path> chosen;
  std::vector<dispatch::CliFileProblem> problems;
};
CliProjectChoice choose_cli_project_file(const std::vector<std::string>& argv);

// "telvorin", "calc-*" except "calc-studio", and "help-*".
bool is_dependent_window(std::string_view label);
void close_dependent_windows(shell::App& app);

}  // namespace pv::desktop
