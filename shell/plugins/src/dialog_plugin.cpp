#include "pv/shell/plugins/dialog.hpp"

#include "plugin_args.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/webview.hpp"

namespace pv::shell::plugins {
namespace {

using pv::value::Error;
using pv::value::Result;
using pv::value::Value;

// Each filter an object with a name and a list of extensions, all strings.
template <class O>
Result<void> decode_filters(Value v, O& options) {
  if (v.kind() != pv::value::Kind::array) return Error{"filters must be an array"};
  for (std::size_t i = 0; i < v.array_size(); ++i) {
    const Value f = v[i];
    const auto name = pv::value::argument(f, "name");
    const auto extensions = pv::value::argument(f, "extensions");
    if (f.kind() != pv::value::Kind::object || !name || name->kind() != pv::value::Kind::string || !extensions ||
        extensions->kind() != pv::value::Kind::array) {
      return Error{"each filter needs a name and a list of extensions"};
    }
    DialogFilter filter{name->string_copy(), {}};
    for (std::size_t k = 0; k < extensions->array_size(); ++k) {
      const Value e = (*extensions)[k];
      if (e.kind() != pv::value::Kind::string) return Error{"a filter extension must be a string"};
      filter.extensions.push_back(e.string_copy());
    }
    options.filters.push_back(std::move(filter));
  }
  return {};
}

template <class O>
constexpr pv::value::Field<O> filters_field() {
  return {"filters", pv::value::Presence::optional, &decode_filters<O>, nullptr, nullptr};
}

// The options object's members; the filters come last, as they are judged after the rest.
constexpr std::array kOpenOptions = {pv::value::optional<&OpenDialogOptions::title>("title"),
                                     pv::value::optional<&OpenDialogOptions::default_path>("defaultPath"),
                                     pv::value::optional<&OpenDialogOptions::multiple>("multiple"),
                                     pv::value::optional<&OpenDialogOptions::directory>("directory"),
                                     pv::value::optional<&OpenDialogOptions::recursive>("recursive"),
                                     filters_field<OpenDialogOptions>()};
constexpr std::array kSaveOptions = {pv::value::optional<&SaveDialogOptions::title>("title"),
                                     pv::value::optional<&SaveDialogOptions::default_path>("defaultPath"),
                                     filters_field<SaveDialogOptions>()};

struct DialogArgs {
  detail::JsonObject options;
};
constexpr std::array kDialogArgs = {pv::value::optional<&DialogArgs::options>("options")};

// The dialog's options (none given: the defaults). A bad filter list is refused under the
// options argument; any other bad option as the options as a whole.
template <class O, std::size_t N>
Result<O> read_options(std::string_view command, const nlohmann::json* options,
                       const std::array<pv::value::Field<O>, N>& fields) {
  if (!options) return O{};
  auto read = detail::read_object(*options, command, fields);
  if (read) return std::move(read).value();
  const pv::value::ArgumentError& e = read.error();
  if (e.key == "filters") return Error{pv::value::invalid_args("options", command, e.reason)};
  return Error{"invalid options for command `" + std::string(command) + "`"};
}

}  // namespace

std::string save_target_name(const std::string& picked, const std::vector<DialogFilter>& filters) {
  if (filters.empty() || filters.front().extensions.empty()) return picked;
  const std::string& extension = filters.front().extensions.front();
  if (extension.empty() || extension == "*" || extension.find_first_of("./\\*?") != std::string::npos) return picked;
  const auto slash = picked.find_last_of('/');
  const std::string_view name = std::string_view(picked).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty() || name == "." || name == "..") return picked;
  // Only the filter's own extension counts: "Rev 1.2" is a name with a dot, not a file of type
  // "2". A leading dot starts a hidden file's name, so ".pvd" alone has no extension either.
  const std::size_t suffix = extension.size() + 1;
  if (name.size() > suffix && name[name.size() - suffix] == '.') {
    const std::string_view tail = name.substr(name.size() - extension.size());
    bool same = true;
    for (std::size_t i = 0; i < tail.size(); ++i) {
      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      if (lower(tail[i]) != lower(extension[i])) same = false;
    }
    if (same) return picked;
  }
  // "house." is taken as "house" with the dot typed ahead of the extension.
  return picked + (name.back() == '.' ? "" : ".") + extension;
}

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
  auto args = detail::read_args(call, command, kDialogArgs);
  if (!args) {
    detail::refuse(call, args.error());
    return true;
  }
  const nlohmann::json* options = args->options.json;
  auto responder = call.responder;
  // Picks join the run-time scope; the file plugin registered it during the build.
  auto scope = app_ ? app_->state().try_get<FsScope>() : nullptr;

  if (command == "open") {
    auto read = read_options(command, options, kOpenOptions);
    if (!read) {
      responder->reject(read.error());
      return true;
    }
    OpenDialogOptions o = std::move(read).value();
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

  auto read = read_options(command, options, kSaveOptions);
  if (!read) {
    responder->reject(read.error());
    return true;
  }
  SaveDialogOptions o = std::move(read).value();
  o.owner = call.webview;
  provider_->save(o, [responder, scope, filters = o.filters](std::optional<std::string> picked) {
    if (!picked) return responder->resolve_json("null");
    picked = save_target_name(*picked, filters);
    if (scope)
      if (auto granted = scope->allow_file(*picked); !granted) log_warn("dialog", granted.error());
    responder->resolve_json(detail::dump_lossy(nlohmann::json(*picked)));
  });
  return true;
}

}  // namespace pv::shell::plugins
