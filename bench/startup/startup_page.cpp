// The shell on the GTK backend with the main window's settings and the benchmark's
// trivial page, which calls one command. The backend writes the start-up probe line
// (PV_STARTUP_PROBE) when the first page load finishes; the program then quits
// unless given --keep-open (used to look at the window, e.g. in a screenshot).
// With --embedded the window loads the program's own front end from the embedded
// asset table under the configured policy instead, still without the program's
// plugins, commands, log and context: what the page itself costs under WebKit.
#include <memory>
#include <string>
#include <string_view>

#include "pv/assets/assets.hpp"
#include "pv/bundle/config.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/fatal.hpp"
#include "pv/shell/gtk/gtk_backend.hpp"
#include "pv/shell/gtk/startup_probe.hpp"

int main(int argc, char** argv) {
  using namespace pv::shell;
  ShellContext context;
  context.identifier = "com.plovencade.bench";
  context.product_name = "Plovencade";
  context.windows.push_back(WindowConfig{.label = "main",
                                         .url = "index.html",
                                         .title = "Plovencade",
                                         .width = 1280,
                                         .height = 800,
                                         .min_width = 900,
                                         .min_height = 600,
                                         .maximized = true,
                                         .decorations = false});
  bool keep_open = false;
  bool embedded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    keep_open = keep_open || arg == "--keep-open";
    embedded = embedded || arg == "--embedded";
  }
  if (embedded) {
    context.asset_handler = pv::assets::make_asset_handler(
        std::make_shared<const pv::assets::AssetSource>(pv::assets::embedded_asset_bundle()),
        pv::bundle::content_security_policy());
  } else {
    context.asset_handler = [](const SchemeRequest& request) {
      if (request.uri == "plovencade://localhost/index.html")
        return SchemeResponse{
            200,
            {{"Access-Control-Allow-Origin", request.origin}, {"Content-Type", "text/html"}},
            gtk::kStartupTrivialPage};
      return SchemeResponse{404, {{"Content-Type", "text/plain"}}, "asset not found"};
    };
  }
  AppBuilder builder;
  builder.invoke_handler([](CommandCall& call) {
    if (call.name != "ready") return false;
    call.responder->resolve_json(R"("ready")");
    return true;
  });
  builder.on_page_load([keep_open](Webview& webview, PageLoadEvent event) {
    if (event == PageLoadEvent::Finished && !keep_open) webview.app().exit(0);
  });
  gtk::GtkBackendOptions options;
  options.ephemeral = true;
  auto built = App::build(std::move(builder), std::move(context), gtk::make_gtk_backend(options));
  if (!built) fatal_stop("running the application failed", built.error());
  return built.value()->run();
}
