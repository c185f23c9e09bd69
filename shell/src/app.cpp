#include "pv/shell/app.hpp"

#include <cerrno>
#include <new>

#include "pv/files/fs.hpp"

#include "core_plugins.hpp"
#include "pv/shell/fatal.hpp"

namespace pv::shell {

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  invoke_ = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}
AppBuilder& AppBuilder::on_page_load(PageLoadHook hook) {
  page_load_ = std::move(hook);
  return *this;
}
AppBuilder& AppBuilder::on_window_event(WindowEventHook hook) {
  window_event_.push_back(std::move(hook));
  return *this;
}
AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

pv::value::Result<std::unique_ptr<App>> App::build(AppBuilder builder, ShellContext context,
                                                   std::unique_ptr<Backend> backend) {
  std::unique_ptr<App> app(new App());
  app->state_ = std::move(builder.state_);
  app->context_ = std::move(context);
  app->backend_ = std::move(backend);
  app->invoke_ = std::move(builder.invoke_);
  app->plugins_ = make_core_plugins();
  for (auto& plugin : builder.plugins_) app->plugins_.push_back(std::move(plugin));
  app->page_load_ = std::move(builder.page_load_);
  app->window_event_ = std::move(builder.window_event_);
  app->setup_ = std::move(builder.setup_);

  PV_TRY(app->backend_->initialize(*app));
  for (auto& plugin : app->plugins_) {
    if (auto initialized = plugin->initialize(*app); !initialized) {
      return pv::value::Error{"plugin " + std::string(plugin->name()) + ": " + initialized.error()};
    }
  }
  return app;
}

App::~App() = default;

int App::run() {
  return backend_->run(*this, [this] {
    for (const auto& config : context_.windows) {
      if (!config.create_at_start) continue;
      if (auto created = create_window(config); !created) {
        fatal_stop("running the application failed", created.error());
      }
    }
    if (auto setup = std::move(setup_)) {
      setup_ = nullptr;
      if (auto done = setup(*this); !done) fatal_stop("Failed to setup app: " + done.error());
    }
  });
}

std::map<std::string, std::shared_ptr<Window>> App::windows() const {
  std::lock_guard lock(windows_mutex_);
  return windows_;
}

std::shared_ptr<Window> App::window(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(std::string(label));
  return it == windows_.end() ? nullptr : it->second;
}

pv::value::Result<std::shared_ptr<Window>> App::create_window(const WindowConfig& config) {
  if (window(config.label)) {
    return pv::value::Error{"a window with label `" + config.label + "` already exists"};
  }
  auto created = backend_->create_window(*this, config);
  if (!created) {
    return pv::value::Error{"the window `" + config.label + "` could not be created"};
  }
  window_created(created);
  return created;
}

void App::window_created(const std::shared_ptr<Window>& window) {
  std::lock_guard lock(windows_mutex_);
  windows_[window->label()] = window;
}

void App::window_destroyed(const std::string& label) {
  std::lock_guard lock(windows_mutex_);
  windows_.erase(label);
}

Plugin* App::plugin(std::string_view name) const {
  for (const auto& plugin : plugins_)
    if (plugin->name() == name) return plugin.get();
  return nullptr;
}

std::string App::plugin_page_scripts() const {
  std::string scripts;
  for (const auto& plugin : plugins_) {
    auto script = plugin->page_script();
    if (script.empty()) continue;
    scripts += script;
    scripts += "\n";
  }
  return scripts;
}

void App::dispatch(CommandCall call, bool local_origin) {
  auto responder = call.responder;
  const std::string name = call.name;
  // Memory that runs out inside a command ends that command, never the program.
  try {
    dispatch_checked(std::move(call), local_origin);
  } catch (const std::bad_alloc&) {
    if (!responder->answered()) responder->reject(name + " ran out of memory: " + files::system_error_text(ENOMEM));
  }
}

void App::dispatch_checked(CommandCall call, bool local_origin) {
  auto responder = call.responder;
  constexpr std::string_view kPluginPrefix = "plugin:";
  if (std::string_view(call.name).substr(0, kPluginPrefix.size()) == kPluginPrefix) {
    const std::string key = call.name;
    const auto bar = key.find('|');
    Plugin* target = bar == std::string::npos
                         ? nullptr
                         : plugin(std::string_view(key).substr(kPluginPrefix.size(),
                                                               bar - kPluginPrefix.size()));
    if (!target) {
      responder->reject(command_not_found_text(key));
      return;
    }
    const auto* row = find_allowed_command(context_.authority, key,
                                           call.webview ? call.webview->window_label() : "",
                                           local_origin);
    if (!row) {
      responder->reject(key + " not allowed on window \"" +
                        (call.webview ? call.webview->window_label() : std::string()) + "\"");
      return;
    }
    if (row->scope_id) {
      auto it = context_.authority.command_scopes.find(*row->scope_id);
      if (it != context_.authority.command_scopes.end()) call.scopes.command = &it->second;
    }
    if (auto it = context_.authority.global_scopes.find(std::string(target->name()));
        it != context_.authority.global_scopes.end())
      call.scopes.global = &it->second;
    const std::string command = key.substr(bar + 1);
    if (!target->handle(command, call) && !responder->answered())
      responder->reject(command_not_found_text(key));
    return;
  }
  const std::string name = call.name;
  const bool handled = invoke_ && invoke_(call);
  if (!handled && !responder->answered()) responder->reject(command_not_found_text(name));
}

void App::emit_page_load(Webview& webview, PageLoadEvent event) {
  if (page_load_) page_load_(webview, event);
}

void App::emit_to_webview(const std::string& webview_label, const std::string& event,
                          const nlohmann::json& payload) {
  emit_shell_event(*this, webview_label, event, payload);
}

bool App::webview_listens(const std::string& webview_label, const std::string& event) const {
  return shell_event_heard(*this, webview_label, event);
}

void App::emit_window_event(Window& window, WindowEvent event) {
  for (auto& hook : window_event_) hook(window, event);
}

}  // namespace pv::shell
