#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "main_queue.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/drops.hpp"
#include "pv/shell/gtk/gtk_backend.hpp"
#include "pv/shell/reload_budget.hpp"
#include "pv/shell/webview.hpp"

namespace pv::shell::gtk {

// One WebKitGTK webview: the page's calls and answers, its navigation rules, its
// reloads after a crash of the web process, and files dragged onto it.
class GtkWebviewImpl final : public Webview, public std::enable_shared_from_this<GtkWebviewImpl> {
 public:
  GtkWebviewImpl(App& app, std::string label, WebKitWebView* view, std::string call_key,
                 std::shared_ptr<MainQueue> queue, std::thread::id main_thread);

  ~GtkWebviewImpl() override;

  void connect_signals();

  const std::string& label() const override { return label_; }
  std::string window_label() const override { return label_; }
  App& app() const override { return app_; }

  std::shared_ptr<Channel> resolve_channel(const nlohmann::json& value) override;

  // Any thread: kept from the view's "uri" property as it changes.
  std::string url() const override;

  void navigate(const std::string& url) override;

  void eval(const std::string& script) override;

  // Any thread. False once the webview is gone; a script for an earlier page is
  // accepted and dropped.
  bool enqueue(std::uint64_t generation, std::string script);

  // Any thread: the answer text of the call whose message holds reply `reply`,
  // sent in order with the scripts. Dropped once its page is gone.
  void enqueue_answer(std::uint64_t generation, std::uint64_t reply, std::string text);

  // Any thread: one element of a channel batch, as enqueue() takes a script.
  bool enqueue_message(std::uint64_t generation, std::string element);

  // Any thread: the answer of a call whose message also stood as the bridge's
  // request, as an element of a channel batch. A success waits for the next
  // batch that goes anyway; a failure goes at once.
  void enqueue_batched_answer(std::uint64_t generation, bool ok, std::string text);

  // Main thread.
  void mark_destroyed();

  // Main thread: the page loaded again when its web process ends.
  void set_start_url(std::string url) { start_url_ = std::move(url); }
  WebKitWebView* view() const { return view_; }
  bool alive() const { return alive_; }

  // Main thread: a file drag as the display's signals drive it, without a drag source.
  void drive_drag(DragStep step, std::string_view uri_list, double x, double y);

 private:
  void disconnect();

  // What goes to the page, in order: a script, the answer to a call's message, or
  // a channel message (sent with the next ones in the reply to the bridge's
  // standing request; they wait for it, and so does whatever comes after them).
  // A quiet element rides in a batch like a message but sends none by itself.
  enum class Kind { Script, Answer, Message, Quiet };
  struct Outgoing {
    std::uint64_t generation;
    Kind kind;
    std::uint64_t reply;  // an answer's
    std::string text;
  };
  bool push(Outgoing item);

  void flush();
  // Main thread: sends what waits, in order, as far as the bridge's request allows.
  void deliver();

  // Main thread: the reply of a call's message, kept until its answer comes.
  struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;  // makes the answer's value
  };
  void send_answer(std::uint64_t reply, std::string text);
  void send_reply(PendingReply pending, std::string text);
  // Main thread: calls of a page that is gone are never answered.
  void drop_replies();
  static void release(PendingReply pending);

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer);

  static void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer data);

  static void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                    gpointer data);

  // The browser's navigation items never show; editing items in text fields stay.
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                  WebKitHitTestResult*, gpointer);

  void load_again();

  // ---- Files dragged onto the webview ----
  // GTK asks for a drag's data on its first motion; the answer arrives in
  // drag-data-received. It also sends a leave just before every drop, so a leave
  // counts only when no drop follows it on the same turn of the loop.

  DropPoint css_point(double x, double y) const;

  void send_drag_event(const std::optional<DragEvent>& event);

  // Grants what was dropped (as the open dialog grants a pick), then tells the page.
  bool complete_drop(DropPoint at);

  static bool from_outside(GdkDragContext* context) { return gtk_drag_get_source_widget(context) == nullptr; }

  void begin_drag(GdkDragContext* context, guint time);

  void end_drag();

  void finish_drop(guint time);

  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer data);

  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                    GtkSelectionData* selection, guint, guint time, gpointer data);

  static void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data);

  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer data);

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer data);

  void receive(JSCValue* value, WebKitScriptMessageReply* reply);

  App& app_;
  std::string label_;
  WebKitWebView* view_;
  WebKitUserContentManager* content_ = nullptr;
  std::string call_key_;
  std::shared_ptr<MainQueue> queue_;
  std::thread::id main_thread_;
  mutable std::mutex uri_mutex_;
  std::string uri_;
  std::atomic<bool> alive_{true};
  std::atomic<std::uint64_t> generation_{0};
  std::string start_url_;
  ReloadBudget reload_budget_;
  bool reload_stop_logged_ = false;
  enum class DragPhase { None, Fetching, Known };
  FileDrag drag_;
  GdkDragContext* drag_context_ = nullptr;
  DragPhase drag_phase_ = DragPhase::None;
  std::uint64_t drag_serial_ = 0;
  DropPoint drag_at_;
  DropPoint drop_at_;
  bool drop_pending_ = false;
  bool leave_pending_ = false;
  std::mutex outbox_mutex_;
  std::vector<Outgoing> outbox_;
  bool flush_scheduled_ = false;
  std::unordered_map<std::uint64_t, PendingReply> replies_;
  std::uint64_t last_reply_ = 0;
  std::optional<PendingReply> listen_;  // the bridge's standing request
  std::vector<Outgoing> waiting_;       // main thread: in order, behind a missing request
};

}  // namespace pv::shell::gtk
