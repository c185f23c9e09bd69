#pragma once
// The real backend: GTK 3 windows with one WebKitGTK webview each. No GTK or
// WebKit type appears here; only shell/gtk includes their headers.
//
// What the program's pages see (top frame of plovencade://localhost pages only):
//   window.__PLOVENCADE__.invoke(name, args?: object | Uint8Array) -> Promise
//   new window.__PLOVENCADE__.Channel(onmessage)   JSON form {"$channel": id}
// then the plugins' page scripts, which may add to window.__PLOVENCADE__.
// Pages leave the origin only through the opener plugin: navigation, new
// windows and downloads to other addresses are refused.
//
// Files dragged onto a webview from outside the program reach its page as the
// events "drag-enter" {paths, position}, "drag-over" {position}, "drag-leave" {}
// and "drag-drop" {paths, position} of the event plugin (position in CSS pixels);
// what is dropped joins the file plugin's run-time scope as a pick of the open
// dialog does. Anything but local files and folders is refused without an event.
//
// A webview whose web process ends loads its page again, up to three times in a
// minute; after that it stays as it is and the shell logs why.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "pv/shell/app.hpp"
#include "pv/shell/gtk/startup_probe.hpp"

namespace pv::shell::gtk {

struct GtkBackendOptions {
  // Keep no website data (storage, caches) between launches.
  bool ephemeral = false;
  // Where website data is kept when not ephemeral; default: a folder in the
  // application's local data folder (ephemeral when that folder is unknown).
  std::optional<std::filesystem::path> data_dir;
  // The web inspector and the "Inspect element" menu.
  bool developer_extras = false;
};

std::unique_ptr<pv::shell::Backend> make_gtk_backend();
std::unique_ptr<pv::shell::Backend> make_gtk_backend(GtkBackendOptions options);

// The GtkWindow* of a window of this backend (opaque here), null for any other
// window or one that is gone. Main thread.
void* native_window(Window& window);

// Drives a window's file-drag handling as the display's drag signals do, with the
// drag's text/uri-list and a point in widget coordinates; for tests, which have no
// drag source of their own. Main thread.
enum class DragStep { Enter, Over, Leave, Drop };
void drive_file_drag(Window& window, DragStep step, std::string_view uri_list, double x, double y);

}  // namespace pv::shell::gtk
