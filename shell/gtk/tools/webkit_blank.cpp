// The start-up baseline: one GTK window with a bare WebKitGTK webview loading
// about:blank, and nothing of the shell. With PV_STARTUP_PROBE set it appends the backend's
// probe line, labelled "blank", there when the load finishes, then quits.
//
// Each switch adds one piece of what the shell's window does, so that the benchmark can
// tell the shell's cost from what any real page costs over about:blank:
//   --page     loads the benchmark's trivial page (given as text, no scheme) instead
//   --scheme   serves that page from a custom scheme registered as the shell registers its own
//   --bridge   adds a message handler in a script world of its own, one document-start script
//              in that world and two in the page's world, as the shell's window does
//   --data     keeps website data on disk (under $XDG_DATA_HOME/pv-webkit-blank, or ~/.local/share)
//              with ITP off, as the shell's context does, instead of an ephemeral session
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <string_view>

#include "pv/shell/gtk/startup_probe.hpp"

namespace {

constexpr const char* kScheme = "pv-blank";
constexpr const char* kSchemePage = "pv-blank://localhost/index.html";

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  pv::shell::gtk::write_startup_probe("blank");
  gtk_main_quit();
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string_view page = pv::shell::gtk::kStartupTrivialPage;
  auto* stream = g_memory_input_stream_new_from_data(page.data(), static_cast<gssize>(page.size()), nullptr);
  auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.size()));
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
  const char* const allow[] = {"pv-blank://localhost/*", nullptr};
  auto* script = world == nullptr
                     ? webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr)
                     : webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                        world, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// Stand-ins of the shell's three scripts: small, with the same worlds and injection points.
void add_bridge(WebKitUserContentManager* content) {
  constexpr const char* world = "pv-blank-bridge";
  webkit_user_content_manager_register_script_message_handler_in_world(content, "pvblank", world);
  add_script(content,
             "(function () { var h = window.webkit.messageHandlers.pvblank;"
             " document.addEventListener('pv-blank-call', function (e) { h.postMessage(e.detail); }, true); })();",
             world);
  add_script(content,
             "(function () { var d = document; Object.defineProperty(window, '__PLOVENCADE__', { value: {"
             " invoke: function (n) { d.dispatchEvent(new CustomEvent('pv-blank-call', { detail: String(n) }));"
             " return new Promise(function () {}); } } }); })();",
             nullptr);
  add_script(content, "(function () { document.addEventListener('click', function () {}, false); })();\n",
             nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  bool page = false;
  bool scheme = false;
  bool bridge = false;
  bool data = false;
  for (int i = 1; i < argc; ++i) {
    page = page || std::strcmp(argv[i], "--page") == 0;
    scheme = scheme || std::strcmp(argv[i], "--scheme") == 0;
    bridge = bridge || std::strcmp(argv[i], "--bridge") == 0;
    data = data || std::strcmp(argv[i], "--data") == 0;
  }
  WebKitWebContext* context = nullptr;
  if (data) {
    const std::string base = std::string(g_get_user_data_dir()) + "/pv-webkit-blank";
    const std::string cache = base + "/cache";
    auto* manager = webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                                    "base-cache-directory", cache.c_str(), nullptr);
    webkit_website_data_manager_set_itp_enabled(manager, FALSE);
    context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
  } else {
    context = webkit_web_context_new_ephemeral();
  }
  if (scheme) {
    webkit_web_context_register_uri_scheme(context, kScheme, &on_scheme_request, nullptr, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  }
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* view = nullptr;
  if (bridge) {
    auto* content = webkit_user_content_manager_new();
    add_bridge(content);
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, nullptr));
    g_object_unref(content);
  } else {
    view = webkit_web_view_new_with_context(context);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect_data(view, "load-changed", reinterpret_cast<GCallback>(&on_load_changed),
                        nullptr, nullptr, static_cast<GConnectFlags>(0));
  if (scheme) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), kSchemePage);
  } else if (page) {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), pv::shell::gtk::kStartupTrivialPage, "about:blank");
  } else {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
  }
  gtk_widget_show_all(window);
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(context);
  return 0;
}
