// The start-up and window hooks on the real GTK shell (run under xvfb-run -a): kept
// folders are granted again at start, and destroying the main window destroys
// exactly the windows that depend on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "helpers.hpp"
#include "pv/automation/automation.hpp"
#include "pv/desktop/hooks.hpp"
#include "pv/shell/gtk/testing.hpp"
#include "pv/shell/plugins/fs.hpp"

namespace {

namespace stdfs = std::filesystem;
using namespace pv::shell;
using pv::project_files::test::TempDir;
using pv::project_files::test::read_file;
using pv::project_files::test::write_file;

TEST(DisplayHooks, KeptFoldersGrantedAndDependentWindowsDestroyedWithMain) {
  if (!gtk::test::has_display()) GTEST_SKIP() << "needs a display; run under xvfb-run -a";

  // The known folders are read once per process from the environment: set it first.
  TempDir dir;
  const auto home = stdfs::canonical(dir.path());
  const auto kept = home / "libraries" / "kept";
  stdfs::create_directories(kept);
  const auto app_local = home / ".local" / "share" / "com.plovencade.desktop";
  stdfs::create_directories(app_local);
  const std::string listed = "[\n  \"" + kept.string() + "\"\n]";
  write_file(app_local / "linked-detail-folders.json", listed);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

  auto scope = std::make_shared<plugins::FsScope>();
  AppBuilder builder;
  builder.state().manage(pv::automation::create_automation_state(false));
  builder.state().manage(scope);
  builder.on_window_event(pv::desktop::on_window_event_handler);
  builder.setup([](App& app) -> pv::value::Result<void> {
    for (const char* label : {"telvorin", "calc-1", "help-topics", "calc-studio", "calc", "report"})
      PV_TRY(app.create_window({.label = label, .url = "index.html", .title = label}));
    return pv::desktop::app_setup(app, false, {"plovencade"});
  });
  std::unique_ptr<App> app;
  std::vector<std::string> left;
  bool main_loaded = false;
  builder.on_page_load([&](Webview& webview, PageLoadEvent event) {
    if (event != PageLoadEvent::Finished || webview.label() != "main" || main_loaded) return;
    main_loaded = true;
    (void)app->window("main")->destroy();
    for (const auto& [label, window] : app->windows()) left.push_back(label);
    app->exit(0);
  });

  ShellContext context;
  context.identifier = "com.plovencade.test";
  context.product_name = "Plovencade test";
  context.windows = {{.label = "main", .url = "index.html", .title = "main"}};
  context.asset_handler = [](const SchemeRequest&) {
    return SchemeResponse{200, {{"Content-Type", "text/html; charset=utf-8"}}, "<!doctype html><title>t</title>"};
  };
  auto built = App::build(std::move(builder), std::move(context), gtk::test::make_ephemeral_backend());
  ASSERT_TRUE(built) << built.error();
  app = std::move(built).value();
  const int code = gtk::test::run_with_watchdog(*app, std::chrono::seconds(60));
  ASSERT_EQ(code, 0) << "the main page never finished loading";
  EXPECT_EQ(left, (std::vector<std::string>{"calc", "calc-studio", "report"}));
  EXPECT_TRUE(scope->is_allowed(kept / "A.dxf")) << "the kept folder was granted again";
  EXPECT_EQ(read_file(app_local / "linked-detail-folders.json"), listed);
}

}  // namespace
