#pragma once
// The application: windows by label, the typed state registry, plugins, hooks,
// and the event loop on the main thread. The platform lives behind `Backend`.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/shell/capabilities.hpp"
#include "pv/shell/commands.hpp"
#include "pv/shell/plugin.hpp"
#include "pv/shell/scheme.hpp"
#include "pv/shell/state.hpp"
#include "pv/shell/webview.hpp"
#include "pv/shell/window.hpp"
#include "pv/value/result.hpp"

namespace pv::shell {

class App;

struct IconImage {
  const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes, rows from the top
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the shell needs of the program's built-in context.
struct ShellContext {
  std::string identifier;
  std::string product_name;
  std::vector<WindowConfig> windows;
  SchemeHandler asset_handler;
  AccessAuthority authority;
  IconImage icon;
};

using SetupHook = std::function<pv::value::Result<void>(App&)>;
using PageLoadHook = std::function<void(Webview&, PageLoadEvent)>;
using WindowEventHook = std::function<void(Window&, WindowEvent)>;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual pv::value::Result<void> initialize(App& app) = 0;
  // Runs the loop on the calling (main) thread; `on_ready` runs once when it starts.
  virtual int run(App& app, const std::function<void()>& on_ready) = 0;
  virtual void quit(int code) = 0;                      // any thread
  virtual void post(std::function<void()> task) = 0;    // any thread; runs on the main thread
  virtual std::shared_ptr<Window> create_window(App& app, const WindowConfig& config) = 0;
};

class AppBuilder {
 public:
  StateRegistry& state() { return *state_; }
  AppBuilder& invoke_handler(InvokeHandler handler);
  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  AppBuilder& on_page_load(PageLoadHook hook);
  AppBuilder& on_window_event(WindowEventHook hook);
  AppBuilder& setup(SetupHook hook);

 private:
  friend class App;
  std::shared_ptr<StateRegistry> state_ = std::make_shared<StateRegistry>();
  InvokeHandler invoke_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  PageLoadHook page_load_;
  std::vector<WindowEventHook> window_event_;
  SetupHook setup_;
};

class App {
 public:
  // Initialises the backend and then the plugins in registration order; the first failure
  // is the answer.
  static pv::value::Result<std::unique_ptr<App>> build(AppBuilder builder, ShellContext context,
                                                       std::unique_ptr<Backend> backend);
  ~App();

  // Creates the configured windows, runs the set-up hook, runs the loop.
  int run();

  StateRegistry& state() { return *state_; }
  const ShellContext& context() const { return context_; }
  Backend& backend() { return *backend_; }

  // A snapshot of the open windows by label.
  std::map<std::string, std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> window(std::string_view label) const;
  // Main thread. An error when the label is taken or creation fails.
  pv::value::Result<std::shared_ptr<Window>> create_window(const WindowConfig& config);

  void post(std::function<void()> task) { backend_->post(std::move(task)); }
  void exit(int code) { backend_->quit(code); }
  void request_restart() { restart_requested_ = true; }
  bool restart_requested() const { return restart_requested_; }

  Plugin* plugin(std::string_view name) const;
  template <class T>
  T* plugin_as(std::string_view name) const {
    return dynamic_cast<T*>(plugin(name));
  }
  // Page scripts of every plugin, in registration order.
  std::string plugin_page_scripts() const;

  // Backends call these on the main thread.
  // Routes one page call: "plugin:" names through the permission check to their
  // plugin, every other name to the invoke handler. Exactly one answer follows.
  void dispatch(CommandCall call, bool local_origin);
  void emit_page_load(Webview& webview, PageLoadEvent event);
  // An event of the shell's own (a file drag, say) to the page of one webview,
  // through the event plugin's listeners; any thread.
  void emit_to_webview(const std::string& webview_label, const std::string& event,
                       const nlohmann::json& payload);
  // Whether the page of that webview listens for the event; a drop is offered only to
  // a page that takes it.
  bool webview_listens(const std::string& webview_label, const std::string& event) const;
  void emit_window_event(Window& window, WindowEvent event);
  void window_created(const std::shared_ptr<Window>& window);
  void window_destroyed(const std::string& label);

 private:
  void dispatch_checked(CommandCall call, bool local_origin);
  App() = default;
  std::shared_ptr<StateRegistry> state_;
  ShellContext context_;
  std::unique_ptr<Backend> backend_;
  InvokeHandler invoke_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  PageLoadHook page_load_;
  std::vector<WindowEventHook> window_event_;
  SetupHook setup_;
  mutable std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<Window>> windows_;
  bool restart_requested_ = false;
};

}  // namespace pv::shell
