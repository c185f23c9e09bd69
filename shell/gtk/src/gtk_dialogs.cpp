// Native dialogs on GTK 3, each shown without blocking the loop; the answer comes
// back through the dialog's "response" signal.
#include "pv/shell/gtk/gtk_dialogs.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>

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

template <class Done>
struct Pending {
  Done done;
};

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

class GtkDialogProvider final : public DialogProvider {
 public:
  void open(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) override {
    const auto action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        options.title ? options.title->c_str() : (options.directory ? "Choose a folder" : "Open"), nullptr,
        action, "_Open", "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, options.filters);
    set_default_path(chooser, options.default_path, false);
    auto* pending = new Pending<std::function<void(std::vector<std::string>)>>{std::move(done)};
    g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer user) {
                       auto* p = static_cast<Pending<std::function<void(std::vector<std::string>)>>*>(user);
                       std::vector<std::string> picked;
                       if (response == GTK_RESPONSE_ACCEPT) picked = chosen(GTK_FILE_CHOOSER(d));
                       p->done(std::move(picked));
                       delete p;
                       g_object_unref(d);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  }

  void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        options.title ? options.title->c_str() : "Save", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, options.filters);
    set_default_path(chooser, options.default_path, true);
    auto* pending = new Pending<std::function<void(std::optional<std::string>)>>{std::move(done)};
    g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer user) {
                       auto* p = static_cast<Pending<std::function<void(std::optional<std::string>)>>*>(user);
                       std::optional<std::string> picked;
                       if (response == GTK_RESPONSE_ACCEPT) {
                         auto files = chosen(GTK_FILE_CHOOSER(d));
                         if (!files.empty()) picked = files.front();
                       }
                       p->done(std::move(picked));
                       delete p;
                       g_object_unref(d);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  }

  void message(const MessageDialogOptions& options, std::function<void()> done) override {
    show(options, GTK_BUTTONS_OK, [done = std::move(done)](bool) { done(); });
  }

  void confirm(const MessageDialogOptions& options, std::function<void(bool)> done) override {
    show(options, GTK_BUTTONS_OK_CANCEL, std::move(done));
  }

 private:
  static void show(const MessageDialogOptions& options, GtkButtonsType buttons, std::function<void(bool)> done) {
    const GtkMessageType type = options.kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                : options.kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                                       : GTK_MESSAGE_INFO;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, buttons, "%s", options.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), options.title ? options.title->c_str() : "Plovencade");
    auto* pending = new Pending<std::function<void(bool)>>{std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer user) {
                       auto* p = static_cast<Pending<std::function<void(bool)>>*>(user);
                       gtk_widget_destroy(GTK_WIDGET(d));
                       p->done(response == GTK_RESPONSE_OK);
                       delete p;
                     }),
                     pending);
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

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer user) {
  auto& provider = *static_cast<std::shared_ptr<DialogProvider>*>(user);
  const auto kind = webkit_script_dialog_get_dialog_type(dialog);
  if (kind != WEBKIT_SCRIPT_DIALOG_ALERT && kind != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  MessageDialogOptions options{webkit_script_dialog_get_message(dialog), std::nullopt, MessageKind::Info};
  webkit_script_dialog_ref(dialog);
  if (kind == WEBKIT_SCRIPT_DIALOG_ALERT)
    provider->message(options, [dialog] { finish_later(dialog, std::nullopt); });
  else
    provider->confirm(options, [dialog](bool yes) { finish_later(dialog, yes); });
  return TRUE;
}

}  // namespace

std::shared_ptr<DialogProvider> gtk_dialog_provider() { return std::make_shared<GtkDialogProvider>(); }

void route_script_dialogs(WebKitWebView* view, std::shared_ptr<DialogProvider> provider) {
  auto* held = new std::shared_ptr<DialogProvider>(std::move(provider));
  g_signal_connect_data(view, "script-dialog", G_CALLBACK(on_script_dialog), held,
                        +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<DialogProvider>*>(data); },
                        G_CONNECT_DEFAULT);
}

}  // namespace pv::shell::plugins
