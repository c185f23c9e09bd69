#include "pv/desktop/hooks.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "pv/automation/automation.hpp"
#include "pv/dispatch/cli_file_arg.hpp"
#include "pv/files/fs.hpp"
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

namespace {

bool is_switch(std::string_view arg) { return arg.substr(0, 10) == "--agent-qa"; }

std::string system_text(int code) { return std::error_code(code, std::generic_category()).message(); }

// Why `arg` cannot be opened as a project, or nothing when it can; `canonical` receives
// its canonical path. Nothing is opened but a regular file (a FIFO would block).
std::optional<dispatch::CliFileProblem> examine(const std::string& arg, fs::path& canonical) {
  auto problem = [&](const char* reason, std::string detail = {}) {
    return dispatch::CliFileProblem{files::lossy_utf8(arg), reason, std::move(detail)};
  };
  const fs::path path(arg);
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return problem("missing");
    if (e == EACCES) return problem("forbidden");
    return problem("unreadable", system_text(e));
  }
  auto resolved = files::canonical(path);
  if (!resolved) {
    const auto& error = resolved.error();
    if (error.not_found()) return problem(S_ISLNK(entry.st_mode) ? "brokenLink" : "missing");
    if (error.code == EACCES) return problem("forbidden");
    return problem("unreadable", error.code != 0 ? system_text(error.code) : error.text());
  }
  canonical = std::move(resolved).value();
  if (!files::is_valid_utf8(canonical.native())) return problem("unreadable", "its path is not UTF-8 text");
  struct stat st {};
  if (::stat(canonical.c_str(), &st) != 0) {
    const int e = errno;
    return e == EACCES ? problem("forbidden") : problem("unreadable", system_text(e));
  }
  if (S_ISDIR(st.st_mode)) return problem("folder");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return problem("device");
  if (S_ISFIFO(st.st_mode)) return problem("pipe");
  if (!S_ISREG(st.st_mode) || !has_project_extension(path) || !has_project_extension(canonical))
    return problem("notProject");
  // A file the page could not read is said now, not as an empty window.
  auto opened = files::open_regular_for_reading(canonical);
  if (!opened) {
    const auto& error = opened.error();
    if (error.error_class() == files::ErrorClass::PermissionDenied) return problem("forbidden");
    if (error.not_found()) return problem("missing");
    if (error.code == 0) return problem("notProject");
    return problem("unreadable", system_text(error.code));
  }
  return std::nullopt;
}

// The log's words for why an argument was not opened.
std::string problem_text(const dispatch::CliFileProblem& p) {
  if (p.reason == "missing") return "it does not exist";
  if (p.reason == "brokenLink") return "it is a link to a file that does not exist";
  if (p.reason == "folder") return "it is a folder";
  if (p.reason == "device") return "it is a device";
  if (p.reason == "pipe") return "it is a named pipe";
  if (p.reason == "notProject") return "it is not a .pvd project file";
  if (p.reason == "forbidden") return "it may not be read";
  if (p.reason == "another") return "only the first project is opened";
  return p.detail;
}

}  // namespace

CliProjectChoice choose_cli_project_file(const std::vector<std::string>& argv) {
  CliProjectChoice choice;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (is_switch(argv[i])) continue;
    fs::path canonical;
    if (auto problem = examine(argv[i], canonical)) {
      choice.problems.push_back(std::move(*problem));
    } else if (choice.chosen) {
      choice.problems.push_back(dispatch::CliFileProblem{files::lossy_utf8(argv[i]), "another", {}});
    } else {
      choice.chosen = std::move(canonical);
    }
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
  for (const auto& problem : choice.problems)
    shell::log_warn("app_lib", "could not open " + problem.path + ", passed on the command line: " +
                                   problem_text(problem));
  cli->problems = std::move(choice.problems);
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
