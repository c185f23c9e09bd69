#include "pv/shell/plugins/dialog.hpp"

#include "plugin_args.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/webview.hpp"

namespace pv::shell::plugins {
namespace {

using detail::Args;

bool read_filters(Args& args, const nlohmann::json* options, std::vector<DialogFilter>& out) {
  if (!options || !options->contains("filters") || (*options)["filters"].is_null()) return true;
  const auto& filters = (*options)["filters"];
  if (!filters.is_array()) return args.fail("options", "filters must be an array");
  for (const auto& f : filters) {
    DialogFilter filter;
    if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("extensions") ||
        !f["extensions"].is_array())
      return args.fail("options", "each filter needs a name and a list of extensions");
    filter.name = f["name"].get<std::string>();
    for (const auto& e : f["extensions"]) {
      if (!e.is_string()) return args.fail("options", "a filter extension must be a string");
      filter.extensions.push_back(e.get<std::string>());
    }
    out.push_back(std::move(filter));
  }
  return true;
}

// Reads {title?, defaultPath?, multiple?, directory?, recursive?} from the options object.
bool read_common(CommandCall& call, std::string_view command, const nlohmann::json* options,
                 std::optional<std::string>& title, std::optional<std::string>& default_path, bool* multiple,
                 bool* directory, bool* recursive, std::string& error) {
  if (!options) return true;
  CommandCall inner{call.name, call.webview, *options, call.responder, call.scopes};
  Args o(inner, command);
  bool ok = o.optional_string("title", title) && o.optional_string("defaultPath", default_path);
  if (ok && multiple) ok = o.optional_bool("multiple", *multiple);
  if (ok && directory) ok = o.optional_bool("directory", *directory);
  if (ok && recursive) ok = o.optional_bool("recursive", *recursive);
  if (!ok) {
    error = "invalid options for command `" + std::string(command) + "`";
    return false;
  }
  return true;
}

}  // namespace

void ScriptedDialogProvider::script_open(std::vector<std::string> picked) {
  std::lock_guard lock(mutex_);
  open_.push_back(std::move(picked));
}
void ScriptedDialogProvider::script_save(std::optional<std::string> picked) {
  std::lock_guard lock(mutex_);
  save_.push_back(std::move(picked));
}
void ScriptedDialogProvider::script_confirm(bool answer) {
  std::lock_guard lock(mutex_);
  confirm_.push_back(answer);
}
std::vector<std::string> ScriptedDialogProvider::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}
std::vector<std::string> ScriptedDialogProvider::owners() const {
  std::lock_guard lock(mutex_);
  return owners_;
}

namespace {
std::string owner_label(const DialogOwner& owner) {
  auto webview = owner.lock();
  return webview ? webview->window_label() : std::string();
}
}  // namespace

void ScriptedDialogProvider::open(const OpenDialogOptions& options,
                                  std::function<void(std::vector<std::string>)> done) {
  std::vector<std::string> picked;
  {
    std::lock_guard lock(mutex_);
    shown_.push_back("open:" + options.title.value_or(""));
    owners_.push_back(owner_label(options.owner));
    if (!open_.empty()) {
      picked = std::move(open_.front());
      open_.pop_front();
    }
  }
  done(std::move(picked));
}
void ScriptedDialogProvider::save(const SaveDialogOptions& options,
                                  std::function<void(std::optional<std::string>)> done) {
  std::optional<std::string> picked;
  {
    std::lock_guard lock(mutex_);
    shown_.push_back("save:" + options.title.value_or(""));
    owners_.push_back(owner_label(options.owner));
    if (!save_.empty()) {
      picked = std::move(save_.front());
      save_.pop_front();
    }
  }
  done(std::move(picked));
}
void ScriptedDialogProvider::message(const MessageDialogOptions& options, std::function<void()> done) {
  {
    std::lock_guard lock(mutex_);
    shown_.push_back("message:" + options.message);
    owners_.push_back(owner_label(options.owner));
  }
  done();
}
void ScriptedDialogProvider::confirm(const MessageDialogOptions& options, std::function<void(bool)> done) {
  bool answer = false;
  {
    std::lock_guard lock(mutex_);
    shown_.push_back("confirm:" + options.message);
    owners_.push_back(owner_label(options.owner));
    if (!confirm_.empty()) {
      answer = confirm_.front();
      confirm_.pop_front();
    }
  }
  done(answer);
}

DialogPlugin::DialogPlugin(std::shared_ptr<DialogProvider> provider) : provider_(std::move(provider)) {}

pv::value::Result<void> DialogPlugin::initialize(App& app) {
  app_ = &app;
  if (!provider_) return pv::value::Error{"no dialog provider"};
  return {};
}

void DialogPlugin::show_message(std::string text, std::function<void()> done, DialogOwner owner) {
  provider_->message({std::move(text), std::nullopt, MessageKind::Info, std::move(owner)}, std::move(done));
}

void DialogPlugin::ask_confirm(std::string text, std::function<void(bool)> done, DialogOwner owner) {
  provider_->confirm({std::move(text), std::nullopt, MessageKind::Info, std::move(owner)}, std::move(done));
}

bool DialogPlugin::handle(std::string_view command, CommandCall& call) {
  if (command != "open" && command != "save") return false;
  Args args(call, command);
  const nlohmann::json* options = args.object("options");
  std::string error;
  if (args.failed()) {
    args.reject();
    return true;
  }
  auto responder = call.responder;
  // Picks join the run-time scope; the file plugin registered it during the build.
  auto scope = app_ ? app_->state().try_get<FsScope>() : nullptr;

  if (command == "open") {
    OpenDialogOptions o;
    if (!read_common(call, command, options, o.title, o.default_path, &o.multiple, &o.directory,
                     &o.recursive, error) ||
        !read_filters(args, options, o.filters)) {
      if (args.failed()) args.reject(); else responder->reject(error);
      return true;
    }
    o.owner = call.webview;
    const bool multiple = o.multiple, directory = o.directory, recursive = o.recursive;
    provider_->open(o, [responder, scope, multiple, directory, recursive](std::vector<std::string> picked) {
      if (picked.empty()) return responder->resolve_json("null");
      for (const auto& path : picked) {
        if (!scope) break;
        auto granted = directory ? scope->allow_directory(path, recursive) : scope->allow_file(path);
        if (!granted) log_warn("dialog", granted.error());
      }
      if (!multiple) return responder->resolve_json(detail::dump_lossy(nlohmann::json(picked.front())));
      responder->resolve_json(detail::dump_lossy(nlohmann::json(picked)));
    });
    return true;
  }

  SaveDialogOptions o;
  if (!read_common(call, command, options, o.title, o.default_path, nullptr, nullptr, nullptr, error) ||
      !read_filters(args, options, o.filters)) {
    if (args.failed()) args.reject(); else responder->reject(error);
    return true;
  }
  o.owner = call.webview;
  provider_->save(o, [responder, scope](std::optional<std::string> picked) {
    if (!picked) return responder->resolve_json("null");
    if (scope)
      if (auto granted = scope->allow_file(*picked); !granted) log_warn("dialog", granted.error());
    responder->resolve_json(detail::dump_lossy(nlohmann::json(*picked)));
  });
  return true;
}

}  // namespace pv::shell::plugins
