// The start-up baseline: one GTK window with a bare WebKitGTK webview loading
// about:blank, and nothing of the shell. With PV_STARTUP_PROBE set it appends the backend's
// probe line, labelled "blank", there when the load finishes, then quits.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pv/shell/gtk/startup_probe.hpp"

namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  pv::shell::gtk::write_startup_probe("blank");
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  auto* context = webkit_web_context_new_ephemeral();
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  auto* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect_data(view, "load-changed", reinterpret_cast<GCallback>(&on_load_changed),
                        nullptr, nullptr, static_cast<GConnectFlags>(0));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  gtk_widget_destroy(window);
  g_object_unref(context);
  return 0;
}
