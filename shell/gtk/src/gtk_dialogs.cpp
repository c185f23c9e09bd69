// Native dialogs on GTK 3, each shown without blocking the loop; the answer comes
// back through the dialog's "response" signal.
#include "pv/shell/gtk/gtk_dialogs.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "native_view.hpp"

namespace pv::shell::plugins {
namespace {

// "*.pvd" matching any letter case, as GTK 3 patterns are case-sensitive.
std::string case_blind_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const char lower = static_cast<char>(g_ascii_tolower(c)), upper = static_cast<char>(g_ascii_toupper(c));
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& e : f.extensions)
      gtk_file_filter_add_pattern(filter, e == "*" ? "*" : case_blind_pattern(e).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void set_default_path(GtkFileChooser* chooser, const std::optional<std::string>& path, bool saving) {
  if (!path || path->empty()) return;
  std::error_code ec;
  const std::filesystem::path p(*path);
  if (std::filesystem::is_directory(p, ec)) {
    gtk_file_chooser_set_current_folder(chooser, p.c_str());
    return;
  }
  if (p.has_parent_path() && std::filesystem::is_directory(p.parent_path(), ec))
    gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
  if (saving && p.has_filename()) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
}

std::vector<std::string> chosen(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* f = files; f; f = f->next) {
    out.emplace_back(static_cast<const char*>(f->data));
    g_free(f->data);
  }
  g_slist_free(files);
  return out;
}

// The toolkit's own dialog behind a native chooser: the file chooser dialog that was not
// there before `make` ran. Null when it made none.
GtkWidget* made_dialog(const std::function<GtkFileChooserNative*()>& make, GtkFileChooserNative*& native) {
  GList* before = gtk_window_list_toplevels();
  native = make();
  GList* after = gtk_window_list_toplevels();
  GtkWidget* made = nullptr;
  for (GList* w = after; w != nullptr && made == nullptr; w = w->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && g_list_find(before, w->data) == nullptr) made = GTK_WIDGET(w->data);
  g_list_free(before);
  g_list_free(after);
  return made;
}

bool is_plain_return(const GdkEventKey* key) {
  const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter || key->keyval == GDK_KEY_ISO_Enter;
  return enter && (key->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK)) == 0;
}

// Whether the one file named in the chooser's name entry can be answered as it is: an
// existing file to open, or a name in an existing folder to save.
bool answerable(GtkFileChooserAction action, const std::vector<std::string>& picked) {
  if (picked.size() != 1) return false;
  std::error_code ec;
  const std::filesystem::path path(picked.front());
  if (action == GTK_FILE_CHOOSER_ACTION_OPEN) return std::filesystem::is_regular_file(path, ec);
  if (action != GTK_FILE_CHOOSER_ACTION_SAVE || std::filesystem::is_directory(path, ec)) return false;
  return path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), ec);
}

// Where a dialog belongs: the owner's window, or none for a dialog nobody owns.
// `gone` when it had an owner that is no longer there: such a dialog is not shown.
struct Placement {
  GtkWindow* parent = nullptr;
  bool gone = false;
};

Placement place(const DialogOwner& owner) {
  const bool owned = owner.owner_before(DialogOwner{}) || DialogOwner{}.owner_before(owner);
  if (!owned) return {};
  auto webview = owner.lock();
  GtkWindow* parent = gtk::toplevel_of(webview.get());
  return {parent, parent == nullptr};
}

// One file chooser. It answers once: with the picks on its response, or with
// nothing when its window is destroyed first, which also closes it. A save chooser
// writes the name `save_target_name` gives and asks before replacing that file; a
// "no" shows the chooser again, as the toolkit's own question does.
//
// Return in the name entry is answered here, at once. The toolkit answers it only after two
// queries of the file on its worker threads, and a Return typed as the chooser has just
// come up is lost there: the entry takes it, the queries are asked, and no answer ever
// comes. A name the chooser cannot read yet (its folder still unknown) is held until the
// folder is known; anything else (a folder to go into, a missing file) is left to the
// toolkit.
struct Chooser {
  GtkFileChooserNative* native = nullptr;
  GtkWindow* parent = nullptr;
  gulong parent_gone = 0;
  std::function<void(std::vector<std::string>)> done;
  std::optional<std::vector<DialogFilter>> save_filters;  // set for a save chooser
  GtkWidget* question = nullptr;
  GtkWidget* dialog = nullptr;  // the toolkit's own, when it shows one
  bool return_held = false;
  guint answer_idle = 0;
  std::vector<std::string> answer;

  void watch(GtkWidget* made) {
    if (made == nullptr) return;
    dialog = made;
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(&Chooser::on_key), this);
    g_signal_connect(dialog, "current-folder-changed", G_CALLBACK(&Chooser::on_folder), this);
  }

  // Answers the name in the entry when it can; says whether it did.
  bool answer_entry() {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    if (focus == nullptr || g_strcmp0(G_OBJECT_TYPE_NAME(focus), "GtkFileChooserEntry") != 0) return false;
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    const auto picked = chosen(chooser);
    if (!answerable(gtk_file_chooser_get_action(chooser), picked)) return false;
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(native));
    // From the loop: answering may free the dialog whose key is being handled.
    answer = picked;
    answer_idle = g_idle_add(
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<Chooser*>(data);
          self->answer_idle = 0;
          self->respond(std::move(self->answer));
          return G_SOURCE_REMOVE;
        },
        this);
    return true;
  }

  static gboolean on_key(GtkWidget*, GdkEventKey* key, gpointer data) {
    auto* self = static_cast<Chooser*>(data);
    if (!is_plain_return(key)) return FALSE;
    if (self->answer_entry()) return TRUE;
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(self->dialog));
    const bool known = folder != nullptr;
    g_free(folder);
    if (known) return FALSE;
    self->return_held = true;
    return TRUE;
  }

  static void on_folder(GtkFileChooser*, gpointer data) {
    auto* self = static_cast<Chooser*>(data);
    if (!std::exchange(self->return_held, false)) return;
    if (!self->answer_entry()) gtk_window_activate_default(GTK_WINDOW(self->dialog));
  }

  void respond(std::vector<std::string> picked) {
    if (save_filters && !picked.empty()) {
      std::string target = save_target_name(picked.front(), *save_filters);
      std::error_code ec;
      if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found && !ec)
        return ask_replace(target);
      picked = {std::move(target)};
    }
    finish(std::move(picked));
  }

  void finish(std::vector<std::string> picked) {
    if (parent_gone != 0) g_signal_handler_disconnect(parent, parent_gone);
    if (dialog != nullptr) g_signal_handlers_disconnect_by_data(dialog, this);
    if (answer_idle != 0) g_source_remove(answer_idle);
    if (question != nullptr) {
      g_signal_handlers_disconnect_by_data(question, this);
      gtk_widget_destroy(question);
    }
    auto reply = std::move(done);
    auto* chooser = native;
    delete this;
    reply(std::move(picked));
    g_object_unref(chooser);
  }

  void ask_replace(const std::string& target) {
    const std::filesystem::path path(target);
    question = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                      "A file named \u201c%s\u201d already exists.  Do you want to replace it?",
                                      path.filename().c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question),
                                             "The file already exists in \u201c%s\u201d.  Replacing it will "
                                             "overwrite its contents.",
                                             path.parent_path().filename().c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(question), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT,
                           nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
    gtk_window_set_title(GTK_WINDOW(question), "Replace file");
    gtk_window_set_position(GTK_WINDOW(question), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    g_object_set_data_full(G_OBJECT(question), "pv-target", g_strdup(target.c_str()), g_free);
    g_signal_connect(question, "response", G_CALLBACK(&Chooser::on_replace_answer), this);
    gtk_widget_show(question);
  }

  static void on_replace_answer(GtkDialog* dialog, gint response, gpointer data) {
    auto* self = static_cast<Chooser*>(data);
    std::string target(static_cast<const char*>(g_object_get_data(G_OBJECT(dialog), "pv-target")));
    g_signal_handlers_disconnect_by_data(dialog, self);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    self->question = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) return self->finish({std::move(target)});
    // Shown again where it was, with the name it would have written; the toolkit would
    // start it over in the working folder.
    const std::filesystem::path path(target);
    auto* chooser = GTK_FILE_CHOOSER(self->native);
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(self->native));
  }

  static void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* self = static_cast<Chooser*>(data);
    self->return_held = false;
    self->respond(response == GTK_RESPONSE_ACCEPT ? chosen(GTK_FILE_CHOOSER(dialog)) : std::vector<std::string>{});
  }

  static void on_parent_destroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<Chooser*>(data);
    g_signal_handlers_disconnect_by_data(self->native, self);
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(self->native));
    self->finish({});
  }
};

void show_chooser(GtkFileChooserNative* native, GtkWidget* made, const Placement& where,
                  std::function<void(std::vector<std::string>)> done,
                  std::optional<std::vector<DialogFilter>> save_filters = std::nullopt) {
  auto* chooser = new Chooser{native, where.parent, 0, std::move(done), std::move(save_filters), nullptr};
  chooser->watch(made);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  if (where.parent != nullptr)
    chooser->parent_gone = g_signal_connect(where.parent, "destroy", G_CALLBACK(&Chooser::on_parent_destroyed), chooser);
  g_signal_connect(native, "response", G_CALLBACK(&Chooser::on_response), chooser);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// One message dialog; destroyed with its window, it answers false.
struct Message {
  std::function<void(bool)> done;
  bool answered = false;

  void answer(bool yes) {
    if (std::exchange(answered, true)) return;
    auto reply = std::move(done);
    reply(yes);
  }

  static void on_response(GtkDialog* dialog, gint response, gpointer data) {
    static_cast<Message*>(data)->answer(response == GTK_RESPONSE_OK);
    gtk_widget_destroy(GTK_WIDGET(dialog));
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<Message*>(data);
    self->answer(false);
    delete self;
  }
};

class GtkDialogProvider final : public DialogProvider {
 public:
  void open(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) override {
    const auto where = place(options.owner);
    if (where.gone) return done({});
    const auto action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* native = nullptr;
    GtkWidget* made = made_dialog(
        [&] {
          return gtk_file_chooser_native_new(
              options.title ? options.title->c_str() : (options.directory ? "Choose a folder" : "Open"), where.parent,
              action, "_Open", "_Cancel");
        },
        native);
    auto* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, options.filters);
    set_default_path(chooser, options.default_path, false);
    show_chooser(native, made, where, std::move(done));
  }

  void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
    const auto where = place(options.owner);
    if (where.gone) return done(std::nullopt);
    GtkFileChooserNative* native = nullptr;
    GtkWidget* made = made_dialog(
        [&] {
          return gtk_file_chooser_native_new(options.title ? options.title->c_str() : "Save", where.parent,
                                             GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
        },
        native);
    auto* chooser = GTK_FILE_CHOOSER(native);
    // The toolkit would ask about the typed name; the chooser asks about the one written.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, options.filters);
    set_default_path(chooser, options.default_path, true);
    show_chooser(
        native, made, where,
        [done = std::move(done)](std::vector<std::string> picked) {
          done(picked.empty() ? std::nullopt : std::optional<std::string>(picked.front()));
        },
        options.filters);
  }

  void message(const MessageDialogOptions& options, std::function<void()> done) override {
    show(options, GTK_BUTTONS_OK, [done = std::move(done)](bool) { done(); });
  }

  void confirm(const MessageDialogOptions& options, std::function<void(bool)> done) override {
    show(options, GTK_BUTTONS_OK_CANCEL, std::move(done));
  }

 private:
  static void show(const MessageDialogOptions& options, GtkButtonsType buttons, std::function<void(bool)> done) {
    const auto where = place(options.owner);
    if (where.gone) return done(false);
    const GtkMessageType type = options.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                : options.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                       : GTK_MESSAGE_INFO;
    GtkWidget* dialog = gtk_message_dialog_new(where.parent,
                                               static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               type, buttons, "%s", options.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), options.title ? options.title->c_str() : "Plovencade");
    gtk_window_set_position(GTK_WINDOW(dialog), where.parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    auto* pending = new Message{std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(&Message::on_response), pending);
    g_signal_connect(dialog, "destroy", G_CALLBACK(&Message::on_destroy), pending);
    gtk_widget_show(dialog);
  }
};

// Finishes a script dialog from the main loop: closing it inside the signal handler that
// delivered it (a provider that answers at once) would free it under WebKit's feet.
void finish_later(WebKitScriptDialog* dialog, std::optional<bool> confirmed) {
  struct Finish {
    WebKitScriptDialog* dialog;
    std::optional<bool> confirmed;
  };
  g_idle_add(
      +[](gpointer data) -> gboolean {
        auto* f = static_cast<Finish*>(data);
        if (f->confirmed) webkit_script_dialog_confirm_set_confirmed(f->dialog, *f->confirmed);
        webkit_script_dialog_close(f->dialog);
        webkit_script_dialog_unref(f->dialog);
        delete f;
        return G_SOURCE_REMOVE;
      },
      new Finish{dialog, confirmed});
}

struct ScriptDialogRoute {
  std::shared_ptr<DialogProvider> provider;
  DialogOwner owner;
};

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer user) {
  auto& route = *static_cast<ScriptDialogRoute*>(user);
  auto& provider = route.provider;
  const auto kind = webkit_script_dialog_get_dialog_type(dialog);
  if (kind != WEBKIT_SCRIPT_DIALOG_ALERT && kind != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  MessageDialogOptions options{webkit_script_dialog_get_message(dialog), std::nullopt, MessageKind::Info, route.owner};
  webkit_script_dialog_ref(dialog);
  if (kind == WEBKIT_SCRIPT_DIALOG_ALERT)
    provider->message(options, [dialog] { finish_later(dialog, std::nullopt); });
  else
    provider->confirm(options, [dialog](bool yes) { finish_later(dialog, yes); });
  return TRUE;
}

}  // namespace

std::shared_ptr<DialogProvider> gtk_dialog_provider() { return std::make_shared<GtkDialogProvider>(); }

void route_script_dialogs(WebKitWebView* view, std::shared_ptr<DialogProvider> provider, DialogOwner owner) {
  auto* held = new ScriptDialogRoute{std::move(provider), std::move(owner)};
  g_signal_connect_data(view, "script-dialog", G_CALLBACK(on_script_dialog), held,
                        +[](gpointer data, GClosure*) { delete static_cast<ScriptDialogRoute*>(data); },
                        G_CONNECT_DEFAULT);
}

}  // namespace pv::shell::plugins
