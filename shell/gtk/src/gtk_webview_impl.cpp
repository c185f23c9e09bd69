#include "gtk_webview_impl.hpp"

#include <nlohmann/json.hpp>

#include "context_menu.hpp"
#include "glib_callbacks.hpp"
#include "gtk_channel.hpp"
#include "native_view.hpp"
#include "pv/shell/gtk/startup_probe.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/page_policy.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/trace.hpp"

namespace pv::shell::gtk {

namespace {

// A user reading the log after a blank window needs the cause, not WebKit's enum value.
std::string termination_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "it crashed or was killed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "it ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "the program ended it";
  }
  return "for an unknown reason (" + std::to_string(static_cast<int>(reason)) + ")";
}

}  // namespace

GtkWebviewImpl::GtkWebviewImpl(App& app, std::string label, WebKitWebView* view,
                               std::string call_key, std::shared_ptr<MainQueue> queue,
                               std::thread::id main_thread)
    : app_(app), label_(std::move(label)), view_(view), call_key_(std::move(call_key)),
      queue_(std::move(queue)), main_thread_(main_thread) {
  g_object_ref(view_);
  content_ = webkit_web_view_get_user_content_manager(view_);
  g_object_ref(content_);
}

GtkWebviewImpl::~GtkWebviewImpl() {
  if (std::this_thread::get_id() == main_thread_) {
    disconnect();
    drop_replies();
    g_object_unref(content_);
    g_object_unref(view_);
  } else {
    // The last holder may be a worker thread (a pending call). Its window is gone by
    // then, so the signals are already cut; GTK objects are released on the main loop.
    if (listen_) replies_.emplace(0, *listen_);
    queue_->post([view = view_, content = content_, replies = std::move(replies_)] {
      for (const auto& [serial, pending] : replies) release(pending);
      g_object_unref(content);
      g_object_unref(view);
    });
  }
}

void GtkWebviewImpl::connect_signals() {
  connect(view_, "load-changed", &GtkWebviewImpl::on_load_changed, this);
  connect(view_, "decide-policy", &GtkWebviewImpl::on_decide_policy, this);
  connect(view_, "web-process-terminated", &GtkWebviewImpl::on_process_terminated, this);
  connect(view_, "context-menu", &GtkWebviewImpl::on_context_menu, this);
  // Ahead of WebKit's own handlers: files dragged in from outside are the shell's.
  connect(view_, "drag-motion", &GtkWebviewImpl::on_drag_motion, this);
  connect(view_, "drag-leave", &GtkWebviewImpl::on_drag_leave, this);
  connect(view_, "drag-drop", &GtkWebviewImpl::on_drag_drop, this);
  connect(view_, "drag-data-received", &GtkWebviewImpl::on_drag_data_received, this);
  connect(view_, "notify::uri", &GtkWebviewImpl::on_uri_changed, this);
  connect(content_, "script-message-with-reply-received::plovencade", &GtkWebviewImpl::on_message, this);
}

std::shared_ptr<Channel> GtkWebviewImpl::resolve_channel(const nlohmann::json& value) {
  if (!value.is_object() || value.size() != 1) return nullptr;
  const auto id = value.find("$channel");
  if (id == value.end() || !id->is_string()) return nullptr;
  return std::make_shared<GtkChannel>(id->get<std::string>(), weak_from_this(),
                                      generation_.load());
}

std::string GtkWebviewImpl::url() const {
  std::lock_guard lock(uri_mutex_);
  return uri_;
}

void GtkWebviewImpl::navigate(const std::string& url) {
  if (!alive_) return;
  webkit_web_view_load_uri(view_, resolve_app_url(url).c_str());
}

void GtkWebviewImpl::eval(const std::string& script) {
  if (!alive_) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool GtkWebviewImpl::enqueue(std::uint64_t generation, std::string script) {
  return push({generation, Kind::Script, 0, std::move(script)});
}

void GtkWebviewImpl::enqueue_answer(std::uint64_t generation, std::uint64_t reply, std::string text) {
  (void)push({generation, Kind::Answer, reply, std::move(text)});
}

bool GtkWebviewImpl::enqueue_message(std::uint64_t generation, std::string element) {
  return push({generation, Kind::Message, 0, std::move(element)});
}

void GtkWebviewImpl::enqueue_batched_answer(std::uint64_t generation, bool ok, std::string text) {
  (void)push({generation, ok ? Kind::Quiet : Kind::Message, 0, std::move(text)});
}

bool GtkWebviewImpl::push(Outgoing item) {
  if (!alive_) return false;
  if (item.generation != generation_.load()) return true;
  bool schedule = false;
  {
    std::lock_guard lock(outbox_mutex_);
    outbox_.push_back(std::move(item));
    schedule = !std::exchange(flush_scheduled_, true);
  }
  if (schedule)
    queue_->post([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->flush();
    });
  return true;
}

void GtkWebviewImpl::mark_destroyed() {
  alive_ = false;
  disconnect();
  end_drag();
  drop_replies();
  std::lock_guard lock(outbox_mutex_);
  outbox_.clear();
}

void GtkWebviewImpl::drive_drag(DragStep step, std::string_view uri_list, double x, double y) {
  if (!alive_) return;
  const DropPoint at = css_point(x, y);
  switch (step) {
    case DragStep::Enter: send_drag_event(drag_.enter(uri_list, at)); break;
    case DragStep::Over: send_drag_event(drag_.over(at)); break;
    case DragStep::Leave: send_drag_event(drag_.leave()); break;
    case DragStep::Drop: complete_drop(at); break;
  }
}

void GtkWebviewImpl::disconnect() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
}

void GtkWebviewImpl::flush() {
  std::vector<Outgoing> batch;
  {
    std::lock_guard lock(outbox_mutex_);
    batch.swap(outbox_);
    flush_scheduled_ = false;
  }
  if (!alive_) return;
  if (waiting_.empty()) {
    waiting_ = std::move(batch);
  } else {
    for (auto& item : batch) waiting_.push_back(std::move(item));
  }
  deliver();
}

void GtkWebviewImpl::deliver() {
  // Scripts in a row go as one, and so do channel messages in a row; each waits
  // for what was queued before it.
  std::string script;
  std::string messages;
  bool urgent = false;           // the batch holds more than quiet elements
  std::size_t batch_from = 0;    // where the batch being built starts in waiting_
  const auto run = [&] {
    if (script.empty()) return;
    PV_TRACE(Eval);
    eval(script);
    script.clear();
  };
  const auto post = [&] {
    if (messages.empty()) return;
    close_channel_batch(messages);
    PV_TRACE(Eval);
    const PendingReply request = *listen_;
    listen_.reset();
    send_reply(request, std::move(messages));
    messages.clear();
    urgent = false;
  };
  const auto current = generation_.load();
  std::size_t next = 0;
  for (; next < waiting_.size(); ++next) {
    auto& item = waiting_[next];
    if (item.generation != current) continue;
    if (item.kind == Kind::Message || item.kind == Kind::Quiet) {
      if (!listen_) break;  // the rest waits for the bridge's next request
      run();
      if (messages.empty()) batch_from = next;
      add_to_channel_batch(messages, item.text);
      urgent = urgent || item.kind == Kind::Message;
      continue;
    }
    post();
    if (item.kind == Kind::Answer) {
      run();
      send_answer(item.reply, std::move(item.text));
    } else if (script.empty()) {
      script = std::move(item.text);  // the common case, one script: no copy
    } else {
      script += item.text;
    }
  }
  run();
  if (urgent) {
    post();
  } else if (!messages.empty()) {
    next = batch_from;  // quiet elements alone wait for the next batch
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(next));
}

void GtkWebviewImpl::send_answer(std::uint64_t reply, std::string text) {
  const auto found = replies_.find(reply);
  if (found == replies_.end()) return;  // its page went away
  const PendingReply pending = found->second;
  replies_.erase(found);
  send_reply(pending, std::move(text));
}

void GtkWebviewImpl::send_reply(PendingReply pending, std::string text) {
  auto* held = new std::string(std::move(text));
  GBytes* bytes = g_bytes_new_with_free_func(held->data(), held->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, held);
  JSCValue* value = jsc_value_new_string_from_bytes(pending.context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(pending.reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

void GtkWebviewImpl::drop_replies() {
  auto replies = std::move(replies_);
  replies_.clear();
  for (const auto& [serial, pending] : replies) release(pending);
  if (listen_) release(*std::exchange(listen_, std::nullopt));
  waiting_.clear();
}

void GtkWebviewImpl::release(PendingReply pending) {
  // The bridge of the page that called leaves its promise pending, as for any
  // call of a page that went away.
  webkit_script_message_reply_return_error_message(pending.reply, "the page went away");
  webkit_script_message_reply_unref(pending.reply);
  g_object_unref(pending.context);
}

void GtkWebviewImpl::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkWebviewImpl*>(data);
  guarded([&] {
    auto keep = self->shared_from_this();
    if (event == WEBKIT_LOAD_STARTED) {
      // Everything queued for the previous document is now stale.
      self->generation_.fetch_add(1);
      self->drop_replies();
      self->app_.emit_page_load(*self, PageLoadEvent::Started);
    } else if (event == WEBKIT_LOAD_FINISHED) {
      write_startup_probe(self->label_);
      self->app_.emit_page_load(*self, PageLoadEvent::Finished);
    }
  });
}

gboolean GtkWebviewImpl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer) {
  return guarded([&]() -> gboolean {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // Windows are opened by the program's window commands, never by the page.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && navigation_allowed(uri)) return FALSE;
    log_warn(kLogTarget, std::string("navigation refused: ") + (uri ? uri : "(none)"));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  });
}

void GtkWebviewImpl::on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkWebviewImpl*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  std::lock_guard lock(self->uri_mutex_);
  self->uri_ = uri ? uri : "";
}

void GtkWebviewImpl::on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                           gpointer data) {
  auto* self = static_cast<GtkWebviewImpl*>(data);
  guarded([&] {
    log_error(kLogTarget, "the web process of webview `" + self->label_ + "` ended: " + termination_text(reason));
    self->end_drag();
    if (!self->reload_budget_.allow(ReloadBudget::Clock::now())) {
      if (!std::exchange(self->reload_stop_logged_, true)) {
        log_error(kLogTarget, "the web process of webview `" + self->label_ +
                                  "` ended more than three times within a minute; its page is not loaded again");
        // Whoever waits on the page (the automation host) learns that it will not come back.
        self->app_.emit_page_load(*self, PageLoadEvent::Abandoned);
      }
      return;
    }
    // Loaded again from the main loop, outside WebKit's own signal emission.
    self->queue_->post([weak = self->weak_from_this()] {
      if (auto again = weak.lock()) again->load_again();
    });
  });
}

gboolean GtkWebviewImpl::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                         WebKitHitTestResult*, gpointer) {
  return guarded([&]() -> gboolean { return remove_navigation_items(menu) ? FALSE : TRUE; });
}

void GtkWebviewImpl::load_again() {
  if (!alive_) return;
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri != nullptr && navigation_allowed(uri)) {
    webkit_web_view_reload(view_);
  } else {
    webkit_web_view_load_uri(view_, resolve_app_url(start_url_).c_str());
  }
}

DropPoint GtkWebviewImpl::css_point(double x, double y) const {
  const double zoom = webkit_web_view_get_zoom_level(view_);
  return zoom > 0 ? DropPoint{x / zoom, y / zoom} : DropPoint{x, y};
}

void GtkWebviewImpl::send_drag_event(const std::optional<DragEvent>& event) {
  if (event) app_.emit_to_webview(label_, event->name, event->payload);
}

bool GtkWebviewImpl::complete_drop(DropPoint at) {
  auto event = drag_.drop(at);
  const bool dropped = event && event->name == "drag-drop";
  if (dropped) {
    if (auto scope = app_.state().try_get<plugins::FsScope>()) {
      for (const auto& path : drag_.dropped()) {
        auto granted =
            path.directory ? scope->allow_directory(path.path, /*recursive=*/false) : scope->allow_file(path.path);
        if (!granted) log_warn(kLogTarget, granted.error());
      }
    }
  }
  send_drag_event(event);
  return dropped;
}

void GtkWebviewImpl::begin_drag(GdkDragContext* context, guint time) {
  end_drag();
  drag_context_ = GDK_DRAG_CONTEXT(g_object_ref(context));
  ++drag_serial_;
  drag_.leave();
  const GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  // A page that takes no drops (a help page, say) is offered none: nothing is granted.
  if (app_.webview_listens(label_, "drag-drop") &&
      g_list_find(gdk_drag_context_list_targets(context), GDK_ATOM_TO_POINTER(uri_list)) != nullptr) {
    drag_phase_ = DragPhase::Fetching;
    gtk_drag_get_data(GTK_WIDGET(view_), context, uri_list, time);
  } else {
    drag_phase_ = DragPhase::Known;  // refused, and nothing is said
  }
}

void GtkWebviewImpl::end_drag() {
  if (drag_context_ != nullptr) g_object_unref(drag_context_);
  drag_context_ = nullptr;
  drag_phase_ = DragPhase::None;
  drop_pending_ = false;
  leave_pending_ = false;
}

void GtkWebviewImpl::finish_drop(guint time) {
  const bool dropped = complete_drop(drop_at_);
  gtk_drag_finish(drag_context_, dropped, FALSE, time);
  end_drag();
}

gboolean GtkWebviewImpl::on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                        gpointer data) {
  if (!from_outside(context)) return FALSE;  // a drag inside the page is the page's own
  auto* self = static_cast<GtkWebviewImpl*>(data);
  return guarded([&]() -> gboolean {
    if (context != self->drag_context_) self->begin_drag(context, time);
    self->leave_pending_ = false;
    self->drag_at_ = self->css_point(x, y);
    if (self->drag_phase_ == DragPhase::Known && self->drag_.accepted()) {
      self->send_drag_event(self->drag_.over(self->drag_at_));
      gdk_drag_status(context, GDK_ACTION_COPY, time);
    } else {
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    }
    return TRUE;
  });
}

void GtkWebviewImpl::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                           GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto* self = static_cast<GtkWebviewImpl*>(data);
  if (context != self->drag_context_ || self->drag_phase_ != DragPhase::Fetching) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  guarded([&] {
    std::string list;
    const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
    if (length > 0)
      list.assign(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
                  static_cast<std::size_t>(length));
    self->drag_phase_ = DragPhase::Known;
    self->send_drag_event(self->drag_.enter(list, self->drag_at_));
    if (self->drop_pending_) {
      self->finish_drop(time);
      return;
    }
    gdk_drag_status(context, self->drag_.accepted() ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
  });
}

void GtkWebviewImpl::on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  auto* self = static_cast<GtkWebviewImpl*>(data);
  if (context != self->drag_context_) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  guarded([&] {
    self->leave_pending_ = true;
    self->queue_->post([weak = self->weak_from_this(), serial = self->drag_serial_] {
      auto again = weak.lock();
      if (!again || serial != again->drag_serial_ || !again->leave_pending_ || again->drop_pending_) return;
      again->send_drag_event(again->drag_.leave());
      again->end_drag();
    });
  });
}

gboolean GtkWebviewImpl::on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                      gpointer data) {
  if (!from_outside(context)) return FALSE;
  auto* self = static_cast<GtkWebviewImpl*>(data);
  return guarded([&]() -> gboolean {
    if (context != self->drag_context_) self->begin_drag(context, time);
    self->leave_pending_ = false;
    self->drop_at_ = self->css_point(x, y);
    if (self->drag_phase_ == DragPhase::Fetching) {
      self->drop_pending_ = true;  // finished when the data arrives
      return TRUE;
    }
    self->finish_drop(time);
    return TRUE;
  });
}

gboolean GtkWebviewImpl::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer data) {
  auto* self = static_cast<GtkWebviewImpl*>(data);
  guarded([&] { self->receive(value, reply); });
  return TRUE;
}

void GtkWebviewImpl::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  // A refused message is never answered: its sender learns nothing of why.
  const auto refuse = [reply] { webkit_script_message_reply_return_error_message(reply, "refused"); };
  if (!alive_ || value == nullptr || !jsc_value_is_string(value)) return refuse();
  char* raw = jsc_value_to_string(value);
  auto parsed = parse_call_message(raw ? std::string_view(raw) : std::string_view(), call_key_, url());
  g_free(raw);
  if (!parsed.call && !parsed.listen) {
    log_warn(kLogTarget, std::string(refusal_text(parsed.refusal)) + " dropped (webview `" +
                             label_ + "`)");
    return refuse();
  }
  if (parsed.listen && !parsed.call) {
    // One stands at a time; a second one (never sent by the bridge) replaces the first.
    if (listen_) release(*listen_);
    listen_ = PendingReply{webkit_script_message_reply_ref(reply),
                           JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
    deliver();
    return;
  }
  PV_TRACE(Call);  // a call only: the bridge's standing request goes before the page's work
  const bool batched = parsed.listen;
  std::uint64_t serial = 0;
  if (batched) {
    // The call's message stands as the bridge's request too; its answer goes in a batch.
    if (listen_) release(*listen_);
    listen_ = PendingReply{webkit_script_message_reply_ref(reply),
                           JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
  } else {
    serial = ++last_reply_;
    replies_.emplace(serial, PendingReply{webkit_script_message_reply_ref(reply),
                                          JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))});
  }
  auto& incoming = *parsed.call;
  CommandCall call;
  call.name = std::move(incoming.name);
  call.webview = shared_from_this();
  call.payload = std::move(incoming.payload);
  call.responder = std::make_shared<Responder>(
      [weak = weak_from_this(), generation = generation_.load(), page = incoming.page,
       id = incoming.id, serial, batched](CommandAnswer answer) {
        auto self = weak.lock();
        if (!self) return;
        if (!nlohmann::json::accept(answer.json)) {
          log_error(kLogTarget, "a command answer is not JSON text; the call is rejected");
          answer = {false, "\"the command's answer is not valid JSON\""};
        }
        auto text = answer_text(page, id, answer.ok, answer.json);
        if (batched) {
          self->enqueue_batched_answer(generation, answer.ok, std::move(text));
        } else {
          self->enqueue_answer(generation, serial, std::move(text));
        }
      });
  if (batched) deliver();  // what waited for a request goes first
  app_.dispatch(std::move(call), /*local_origin=*/true);
}

GtkWindow* toplevel_of(const Webview* webview) {
  const auto* impl = dynamic_cast<const GtkWebviewImpl*>(webview);
  if (impl == nullptr || !impl->alive()) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(impl->view()));
  return top != nullptr && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

}  // namespace pv::shell::gtk
