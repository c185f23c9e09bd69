#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "gtk_webview_impl.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/window.hpp"

namespace pv::shell::gtk {

class GtkBackend;

// The key of a webview's label on its WebKitWebView, read by the asset scheme.
inline constexpr const char* kLabelKey = "pv-webview-label";

// A GTK top-level window holding one webview.
class GtkWindowImpl final : public Window, public std::enable_shared_from_this<GtkWindowImpl> {
 public:
  GtkWindowImpl(GtkBackend& backend, App& app, WindowConfig config)
      : backend_(backend), app_(app), config_(std::move(config)) {}

  ~GtkWindowImpl() override;

  void build();

  const std::string& label() const override { return config_.label; }
  std::shared_ptr<Webview> webview() const override { return webview_; }
  GtkWindow* native() const { return destroyed_ ? nullptr : GTK_WINDOW(window_); }
  GtkWebviewImpl* webview_impl() const { return webview_.get(); }

  void request_close() override;

  pv::value::Result<void> destroy() override;

  void minimize() override;

  void toggle_maximize() override;

  void start_dragging() override;

  bool is_maximized() const override;

 private:
  // `world` null: the page's own world.
  static void add_script(WebKitUserContentManager* content, const std::string& source,
                         const char* world);

  static void set_icon(GtkWindow* window, const IconImage& icon);

  // The one way a window ends: the page is cut off, the application forgets the
  // window, the hooks see Destroyed, and the last window ends the loop.
  void finish(bool destroy_widget);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data);

  static gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data);

  static gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data);

  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data);

  static void on_destroyed(GtkWidget*, gpointer data);

  // ---- The resize border of a window without a native frame ----
  // The page is inset by the border, so the band is the window's own surface and
  // its cursor and presses never reach the page.

  // The band shows while the window manager lets the window be resized by hand.
  void update_resize_border(GdkWindowState state);

  std::optional<GdkWindowEdge> edge_at(GdkWindow* where, double x, double y) const;

  static gboolean on_border_motion(GtkWidget*, GdkEventMotion* event, gpointer data);

  static gboolean on_border_leave(GtkWidget*, GdkEventCrossing* event, gpointer data);

  static gboolean on_border_press(GtkWidget*, GdkEventButton* event, gpointer data);

  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data);

  GtkBackend& backend_;
  App& app_;
  WindowConfig config_;
  GtkWidget* window_ = nullptr;
  std::shared_ptr<GtkWebviewImpl> webview_;
  std::optional<std::array<int, 4>> geometry_;  // x, y, width, height
  bool destroyed_ = false;
  bool border_shown_ = false;  // undecorated, resizable, and neither maximised nor tiled
};

}  // namespace pv::shell::gtk
