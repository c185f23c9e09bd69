/*
 * Builds a top-level GTK window around one WebKit view and turns the window's GTK signals into the
 * app's window events. build() has to run first: it creates the widget and the webview that the
 * other methods use. A close asked for by the user, the app or GTK itself ends in finish(), where
 * destroyed_ lets the teardown run once; several methods test the same flag before touching the
 * widget. A resizable window without decorations also gets a strip around the page where the
 * pointer can grab its edges.
 */
#include "gtk_window_impl.hpp"

#include <utility>

#include "glib_callbacks.hpp"
#include "gtk_backend_impl.hpp"
#include "page_bridge.hpp"
#include "pv/shell/gtk/gtk_dialogs.hpp"
#include "pv/shell/page_policy.hpp"
#include "pv/shell/plugins/dialog.hpp"
#include "pv/shell/scheme.hpp"
#include "resize_border.hpp"

namespace pv::shell::gtk {

// Does its own teardown because finish() calls shared_from_this(), which throws once destruction
// has begun. The handlers go first, so gtk_widget_destroy() cannot call back into a half-destroyed
// object. window_ is null if build() never ran.
GtkWindowImpl::~GtkWindowImpl() {
  if (!window_) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  if (!destroyed_) {
    destroyed_ = true;
    if (webview_) webview_->mark_destroyed();
    gtk_widget_destroy(window_);
  }
  g_object_unref(window_);
}

void GtkWindowImpl::build() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // GTK owns the first reference to a top-level window and drops it when the window is destroyed.
  // This second one keeps window_ a valid pointer until the destructor gives it back.
  g_object_ref(window_);
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config_.title.c_str());
  gtk_window_set_default_size(window, config_.width, config_.height);
  // A minimum given for one side only leaves the other at 1: a min_width of 400 alone gives 400 by
  // 1.
  if (config_.min_width || config_.min_height) {
    GdkGeometry hints{};
    hints.min_width = config_.min_width.value_or(1);
    hints.min_height = config_.min_height.value_or(1);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, config_.resizable);
  gtk_window_set_decorated(window, config_.decorations);
  set_icon(window, app_.context().icon);
  if (config_.maximized) gtk_window_maximize(window);

  auto* content = webkit_user_content_manager_new();
  // With a reply: each call is answered through its own message, never by a script.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kMessageHandlerName, kBridgeWorldName);
  // The bridge runs in a script world of its own, so its variables, the call key's among them, are
  // not visible to the page's scripts. The two additions below pass a null world and run beside
  // the page's own code.
  add_script(content, bridge_script(backend_.call_key()), kBridgeWorldName);
  add_script(content, page_api_script(), nullptr);
  if (auto scripts = app_.plugin_page_scripts(); !scripts.empty())
    add_script(content, scripts, nullptr);

  auto* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, backend_.options().developer_extras);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The pages are flat 2D (forms, 2D canvases): drawn without the compositor, the web process
  // starts no GL compositing for the first frame, which costs it more than the page itself.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  // The context and the content manager can only be set while the view is constructed, hence
  // g_object_new() with properties. The view takes its own references, so ours are dropped right
  // after.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                            backend_.context(), "user-content-manager", content,
                                            "settings", settings, nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  // The view carries a copy of the label, which g_free releases together with the view.
  g_object_set_data_full(G_OBJECT(view), kLabelKey, g_strdup(config_.label.c_str()), g_free);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));

  webview_ = std::make_shared<GtkWebviewImpl>(app_, config_.label, view, backend_.call_key(),
                                              backend_.queue(), backend_.main_thread());
  // Set, like the signals below, before the first load further down, so a web process that ends
  // early already finds its page to load again.
  webview_->set_start_url(config_.url);
  webview_->connect_signals();
  // The page's alert() and confirm() show the dialog plugin's native dialogs, owned by this window.
  if (auto* dialogs = app_.plugin_as<plugins::DialogPlugin>("dialog"))
    plugins::route_script_dialogs(view, dialogs->provider(), webview_);
  // The handlers get a bare `this` and hold no reference. That is why finish() and the destructor
  // disconnect everything registered with this pointer as data.
  connect(window_, "delete-event", &GtkWindowImpl::on_delete, this);
  connect(window_, "destroy", &GtkWindowImpl::on_destroyed, this);
  connect(window_, "focus-in-event", &GtkWindowImpl::on_focus_in, this);
  connect(window_, "focus-out-event", &GtkWindowImpl::on_focus_out, this);
  connect(window_, "configure-event", &GtkWindowImpl::on_configure, this);
  // Without decorations there is no frame to grab, so the window handles pointer events at its
  // edges itself. A window of fixed size needs none of this.
  if (!config_.decorations && config_.resizable) {
    gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_LEAVE_NOTIFY_MASK);
    connect(window_, "motion-notify-event", &GtkWindowImpl::on_border_motion, this);
    connect(window_, "leave-notify-event", &GtkWindowImpl::on_border_leave, this);
    connect(window_, "button-press-event", &GtkWindowImpl::on_border_press, this);
    connect(window_, "window-state-event", &GtkWindowImpl::on_window_state, this);
    auto* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, kResizeBorderStyle, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(style);
    // Applies the starting state without waiting for the first window-state-event. It needs
    // webview_ to exist, since the border is made of the view's margins.
    update_resize_border(config_.maximized ? GDK_WINDOW_STATE_MAXIMIZED : static_cast<GdkWindowState>(0));
  }
  backend_.window_opened();

  webkit_web_view_load_uri(view, resolve_app_url(config_.url).c_str());
  // For a hidden window the view is still marked visible, so that showing the window later is
  // enough to reveal the page.
  if (config_.visible) {
    gtk_widget_show_all(window_);
  } else {
    gtk_widget_show(GTK_WIDGET(view));
  }
  gtk_widget_grab_focus(GTK_WIDGET(view));
}

// Listeners are told but cannot refuse: destroy() follows whatever they do. `keep` holds the
// object if a listener drops the last other reference, and a listener that already destroyed the
// window makes the second destroy() a no-op.
void GtkWindowImpl::request_close() {
  if (destroyed_) return;
  auto keep = shared_from_this();
  app_.emit_window_event(*this, WindowEvent::CloseRequested);
  (void)destroy();  // never fails here
}

pv::value::Result<void> GtkWindowImpl::destroy() {
  finish(/*destroy_widget=*/true);
  return {};
}

void GtkWindowImpl::minimize() {
  if (!destroyed_) gtk_window_iconify(GTK_WINDOW(window_));
}

void GtkWindowImpl::toggle_maximize() {
  if (destroyed_) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window_)))
    gtk_window_unmaximize(GTK_WINDOW(window_));
  else
    gtk_window_maximize(GTK_WINDOW(window_));
}

void GtkWindowImpl::start_dragging() {
  if (destroyed_) return;
  auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
  auto* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return;
  // The page asks after its press, so a quick click may be over by now; a move begun
  // then would hold the window to the pointer until the next click, which would also
  // swallow the second press of a double-click.
  GdkModifierType buttons{};
  // Only the button mask is wanted here. Before the window has a surface the mask stays empty and
  // no move begins.
  if (auto* surface = gtk_widget_get_window(window_))
    gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &buttons);
  if ((buttons & GDK_BUTTON1_MASK) == 0) return;
  // The move needs root coordinates, not ones relative to the window.
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, gtk_get_current_event_time());
}

bool GtkWindowImpl::is_maximized() const {
  return !destroyed_ && gtk_window_is_maximized(GTK_WINDOW(window_));
}

// A null world means the page's own. Scripts go into the top frame only, not into iframes, and run
// before the page's own scripts. Both lists end in null, and the manager keeps its own reference
// to the script.
void GtkWindowImpl::add_script(WebKitUserContentManager* content, const std::string& source,
                               const char* world) {
  // Only the program's own pages get the API and the bridge.
  static const std::string pattern = std::string(kAppOrigin) + "/*";
  const char* const allow[] = {pattern.c_str(), nullptr};
  auto* script = world == nullptr
                     ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                              allow, nullptr)
                     : webkit_user_script_new_for_world(
                           source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// Expects 8-bit RGBA rows without padding: a 32 by 32 icon has a stride of 128 and 4096 bytes.
// g_bytes_new() copies them, so the icon's memory need not outlive this call. An empty icon leaves
// the window's icon unset.
void GtkWindowImpl::set_icon(GtkWindow* window, const IconImage& icon) {
  if (icon.rgba == nullptr || icon.width == 0 || icon.height == 0) return;
  const auto stride = static_cast<gsize>(icon.width) * 4;
  auto* bytes = g_bytes_new(icon.rgba, stride * icon.height);
  auto* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                           static_cast<int>(icon.width),
                                           static_cast<int>(icon.height),
                                           static_cast<int>(stride));
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

// The flag is set before anything else, so a call that comes back in from a listener returns at
// once. `keep` is needed because the app may let go of the window in window_destroyed(), while the
// event and the backend call still follow.
void GtkWindowImpl::finish(bool destroy_widget) {
  if (destroyed_) return;
  destroyed_ = true;
  auto keep = shared_from_this();
  webview_->mark_destroyed();
  // Disconnected before the widget goes: on_focus_out, for one, does not test destroyed_ and could
  // still report a window that is being torn down.
  g_signal_handlers_disconnect_by_data(window_, this);
  if (destroy_widget) gtk_widget_destroy(window_);
  app_.window_destroyed(config_.label);
  app_.emit_window_event(*this, WindowEvent::Destroyed);
  backend_.window_gone();
}

gboolean GtkWindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  guarded([&] { self->request_close(); });
  return TRUE;  // the window is destroyed by request_close, not by GTK
}

// Returning FALSE here and in on_focus_out lets GTK's own handler run, which passes the focus on
// to the widget inside.
gboolean GtkWindowImpl::on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  guarded([&] { self->app_.emit_window_event(*self, WindowEvent::Focused); });
  return FALSE;
}

gboolean GtkWindowImpl::on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  guarded([&] { self->app_.emit_window_event(*self, WindowEvent::Unfocused); });
  return FALSE;
}

// Compares position and size with the last event's. From {0, 0, 800, 600} to {10, 0, 900, 600} the
// width differs, then x, so Resized is sent and then Moved; an unchanged geometry sends neither.
// FALSE leaves the event to GTK, which needs it for layout.
gboolean GtkWindowImpl::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  guarded([&] {
    const std::array<int, 4> now{event->x, event->y, event->width, event->height};
    const auto before = std::exchange(self->geometry_, now);
    if (!before) return;  // the first one only tells where the window starts
    // A Resized listener may close the window, so the object is held and destroyed_ is tested
    // again before Moved.
    auto keep = self->shared_from_this();
    if ((*before)[2] != now[2] || (*before)[3] != now[3])
      self->app_.emit_window_event(*self, WindowEvent::Resized);
    if (!self->destroyed_ && ((*before)[0] != now[0] || (*before)[1] != now[1]))
      self->app_.emit_window_event(*self, WindowEvent::Moved);
  });
  return FALSE;
}

// Shows the border by giving the view margins, which uncover a strip of the window's own surface.
// Maximized together with focused still matches `fixed`, so the margin is 0; focused alone gives
// kResizeBorder. An unchanged result returns early and causes no new layout.
void GtkWindowImpl::update_resize_border(GdkWindowState state) {
  const auto fixed = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;
  const bool show = (state & fixed) == 0;
  if (show == std::exchange(border_shown_, show)) return;
  auto* view = GTK_WIDGET(webview_->view());
  const int margin = show ? kResizeBorder : 0;
  gtk_widget_set_margin_start(view, margin);
  gtk_widget_set_margin_end(view, margin);
  gtk_widget_set_margin_top(view, margin);
  gtk_widget_set_margin_bottom(view, margin);
  if (!show) {
    // The pointer may rest on the border as it vanishes, and its resize cursor would otherwise
    // stay.
    if (auto* surface = gtk_widget_get_window(window_)) gdk_window_set_cursor(surface, nullptr);
  }
}

// Takes coordinates relative to the window's surface and measures them against the whole
// allocation, margins included. Empty means no edge there.
std::optional<GdkWindowEdge> GtkWindowImpl::edge_at(GdkWindow* where, double x, double y) const {
  // Only the window's own surface: events of the page's surface are the page's.
  if (!border_shown_ || destroyed_ || where != gtk_widget_get_window(window_)) return std::nullopt;
  return resize_edge(gtk_widget_get_allocated_width(window_), gtk_widget_get_allocated_height(window_), x, y);
}

// Motion over the page reaches the window too and is passed on untouched. Away from an edge the
// cursor is null, which restores the inherited one. GDK keeps its own reference to the cursor, so
// ours is released.
gboolean GtkWindowImpl::on_border_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  return guarded([&]() -> gboolean {
    if (event->window != gtk_widget_get_window(self->window_)) return FALSE;
    const auto edge = self->edge_at(event->window, event->x, event->y);
    GdkCursor* cursor =
        edge ? gdk_cursor_new_from_name(gdk_window_get_display(event->window), resize_cursor_name(*edge)) : nullptr;
    gdk_window_set_cursor(event->window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
    return edge ? TRUE : FALSE;
  });
}

gboolean GtkWindowImpl::on_border_leave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // Into the page or out of the window: the page's surface would inherit a resize cursor.
  if (event->window == gtk_widget_get_window(self->window_)) gdk_window_set_cursor(event->window, nullptr);
  return FALSE;
}

// A double-click also arrives as GDK_2BUTTON_PRESS, which is let through, as are other buttons. On
// an edge, GTK takes over the resize from the root position, and TRUE stops further handling of
// the press.
gboolean GtkWindowImpl::on_border_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  return guarded([&]() -> gboolean {
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const auto edge = self->edge_at(event->window, event->x, event->y);
    if (!edge) return FALSE;
    gtk_window_begin_resize_drag(GTK_WINDOW(self->window_), *edge, static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
    return TRUE;
  });
}

// new_window_state is the full state, not just what changed, so the border can be decided from it
// alone.
gboolean GtkWindowImpl::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  guarded([&] { self->update_resize_border(event->new_window_state); });
  return FALSE;
}

// Reached when GTK destroys the widget without finish() having run, since finish() disconnects
// this handler first. The widget is already going, so it must not be destroyed again.
void GtkWindowImpl::on_destroyed(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  guarded([&] { self->finish(/*destroy_widget=*/false); });
}

// Null for a Window that is not a GtkWindowImpl.
void* native_window(Window& window) {
  auto* impl = dynamic_cast<GtkWindowImpl*>(&window);
  return impl ? impl->native() : nullptr;
}

// Does nothing for another kind of window, or before build() has made the webview.
void drive_file_drag(Window& window, DragStep step, std::string_view uri_list, double x, double y) {
  auto* impl = dynamic_cast<GtkWindowImpl*>(&window);
  if (impl != nullptr && impl->webview_impl() != nullptr) impl->webview_impl()->drive_drag(step, uri_list, x, y);
}

}  // namespace pv::shell::gtk
