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
#include <filesystem>
#include <memory>
#include <optional>

#include "pv/shell/app.hpp"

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

// Set PV_STARTUP_PROBE to a file path to have the backend append one line
// "<webview label> <nanoseconds since the epoch>" when the first page load of
// the process finishes; the start-up benchmark reads it.
inline constexpr const char* kStartupProbeVariable = "PV_STARTUP_PROBE";

std::unique_ptr<pv::shell::Backend> make_gtk_backend();
std::unique_ptr<pv::shell::Backend> make_gtk_backend(GtkBackendOptions options);

}  // namespace pv::shell::gtk
