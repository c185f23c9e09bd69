#include "pv/desktop/hooks.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "pv/automation/automation.hpp"
#include "pv/dispatch/cli_file_arg.hpp"
#include "pv/files/path_text.hpp"
#include "pv/linked_folders/linked_folders.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/plugins/fs.hpp"

namespace pv::desktop {
namespace fs = std::filesystem;

bool has_project_extension(const fs::path& path) {
  const auto name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return false;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const auto ext = std::string_view(name).substr(dot + 1);
  if (ext.size() != 3) return false;  // three ASCII letters are three bytes
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(ext[0]) == 'p' && lower(ext[1]) == 'v' && lower(ext[2]) == 'd';
}

CliProjectChoice choose_cli_project_file(const std::vector<std::string>& argv) {
  CliProjectChoice choice;
  auto note = [&](const std::string& arg, const char* reason, std::string detail = {}) {
    if (!choice.problem) choice.problem = dispatch::CliFileProblem{files::lossy_utf8(arg), reason, std::move(detail)};
  };
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const fs::path arg(argv[i]);
    if (!has_project_extension(arg)) continue;
    std::error_code ec;
    const auto canonical = fs::canonical(arg, ec);
    if (ec) {
      const bool missing = ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
      missing ? note(argv[i], "missing") : note(argv[i], "unreadable", ec.message());
      continue;
    }
    if (!files::is_valid_utf8(canonical.native())) {
      note(argv[i], "unreadable", "its path is not UTF-8 text");
      continue;
    }
    if (!has_project_extension(canonical)) {
      note(argv[i], "notProject");
      continue;
    }
    struct stat st {};
    if (::stat(canonical.c_str(), &st) != 0) {
      note(argv[i], "unreadable", std::error_code(errno, std::generic_category()).message());
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      note(argv[i], "notProject");
      continue;
    }
    choice.chosen = canonical;
    choice.problem.reset();
    return choice;
  }
  return choice;
}

std::optional<fs::path> find_cli_project_file(const std::vector<std::string>& argv) {
  return choose_cli_project_file(argv).chosen;
}

bool is_dependent_window(std::string_view label) {
  if (label == "telvorin") return true;
  if (label == "calc-studio") return false;
  return label.size() >= 5 && (label.substr(0, 5) == "calc-" || label.substr(0, 5) == "help-");
}

void close_dependent_windows(shell::App& app) {
  for (const auto& [label, window] : app.windows()) {
    if (!is_dependent_window(label)) continue;
    if (auto destroyed = window->destroy(); !destroyed)
      shell::log_warn("app_lib",
                      "could not close dependent window '" + label + "' during shutdown: " + destroyed.error());
  }
}

pv::value::Result<void> app_setup(shell::App& app, bool launch_mode_flag,
                                  const std::vector<std::string>& argv) {
  if (launch_mode_flag)
    automation::start_automation_threads(app.state().get<automation::AutomationState>());

  auto cli = std::make_shared<dispatch::CliFileArgState>();
  auto choice = choose_cli_project_file(argv);
  cli->problem = std::move(choice.problem);
  if (const auto& project = choice.chosen) {
    auto& scope = app.state().get<shell::plugins::FsScope>();
    if (auto granted = scope.allow_file(*project); !granted)
      shell::log_warn("app_lib", "could not grant access to the project passed on the command line (" +
                                     project->string() + "): " + granted.error());
    cli->display_path = files::display_path(*project);
  }
  app.state().manage(std::move(cli));
  linked_folders::regrant_kept_folders(app);
  return {};
}

void on_page_load_handler(shell::Webview& webview, shell::PageLoadEvent event) {
  if (webview.label() != "main" || event == shell::PageLoadEvent::Finished) return;
  auto& state = webview.app().state().get<automation::AutomationState>();
  if (event == shell::PageLoadEvent::Started) automation::notify_lifecycle(state, "HOST_RELOADED");
  if (event == shell::PageLoadEvent::Abandoned) automation::notify_host_gone(state);
}

void on_window_event_handler(shell::Window& window, shell::WindowEvent event) {
  if (window.label() != "main" || event != shell::WindowEvent::Destroyed) return;
  auto webview = window.webview();
  if (!webview) return;
  auto& app = webview->app();
  automation::notify_lifecycle(app.state().get<automation::AutomationState>(), "WINDOW_DESTROYED");
  close_dependent_windows(app);
}

}  // namespace pv::desktop
