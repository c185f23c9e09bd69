#include "pv/shell/headless/headless_backend.hpp"

#include <atomic>

namespace pv::shell::headless {
namespace {

class HeadlessWebview;

class HeadlessChannel final : public Channel {
 public:
  HeadlessChannel(std::string name, std::weak_ptr<HeadlessWebview> owner, ChannelSink sink)
      : name_(std::move(name)), owner_(std::move(owner)), sink_(std::move(sink)) {}
  bool send(std::string json_text) override;
  std::string id() const override { return name_; }

 private:
  std::string name_;
  std::weak_ptr<HeadlessWebview> owner_;
  ChannelSink sink_;
};

class HeadlessWebview final : public Webview, public std::enable_shared_from_this<HeadlessWebview> {
 public:
  HeadlessWebview(App& app, std::string label, std::string url, HeadlessBackend& backend)
      : app_(app), label_(std::move(label)), url_(std::move(url)), backend_(backend) {}
  const std::string& label() const override { return label_; }
  std::string window_label() const override { return label_; }
  App& app() const override { return app_; }
  std::shared_ptr<Channel> resolve_channel(const nlohmann::json& value) override {
    if (!value.is_object() || value.size() != 1 || !value.contains("$channel") ||
        !value["$channel"].is_string())
      return nullptr;
    return std::make_shared<HeadlessChannel>(value["$channel"].get<std::string>(),
                                             weak_from_this(), backend_.channel_sink());
  }
  std::string url() const override { return url_; }
  void navigate(const std::string& url) override {
    url_ = url;
    backend_.reload(*this);
  }
  void eval(const std::string&) override {}
  bool alive() const { return alive_.load(); }
  void mark_destroyed() { alive_.store(false); }

 private:
  App& app_;
  std::string label_;
  std::string url_;
  HeadlessBackend& backend_;
  std::atomic<bool> alive_{true};
};

bool HeadlessChannel::send(std::string json_text) {
  auto owner = owner_.lock();
  if (!owner || !owner->alive()) return false;
  if (sink_) sink_(name_, json_text);
  return true;
}

class HeadlessWindow final : public Window {
 public:
  HeadlessWindow(App& app, WindowConfig config, std::shared_ptr<HeadlessWebview> webview)
      : app_(app), config_(std::move(config)), webview_(std::move(webview)),
        maximized_(config_.maximized) {}
  const std::string& label() const override { return config_.label; }
  std::shared_ptr<Webview> webview() const override { return webview_; }
  void request_close() override {
    app_.emit_window_event(*this, WindowEvent::CloseRequested);
    (void)destroy();  // never fails here
  }
  pv::value::Result<void> destroy() override {
    if (destroyed_) return {};
    destroyed_ = true;
    webview_->mark_destroyed();
    // Keep this window alive through the hooks even when the map held the last reference.
    auto self = app_.window(config_.label);
    app_.window_destroyed(config_.label);
    app_.emit_window_event(*this, WindowEvent::Destroyed);
    return {};
  }
  void minimize() override {}
  void toggle_maximize() override { maximized_ = !maximized_; }
  void start_dragging() override {}
  bool is_maximized() const override { return maximized_; }

 private:
  App& app_;
  WindowConfig config_;
  std::shared_ptr<HeadlessWebview> webview_;
  bool maximized_;
  bool destroyed_ = false;
};

}  // namespace

pv::value::Result<void> HeadlessBackend::initialize(App&) { return {}; }

int HeadlessBackend::run(App&, const std::function<void()>& on_ready) {
  on_ready();
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return exit_code_ || !tasks_.empty(); });
      if (exit_code_) return *exit_code_;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void HeadlessBackend::quit(int code) {
  std::lock_guard lock(mutex_);
  if (!exit_code_) exit_code_ = code;
  wake_.notify_all();
}

void HeadlessBackend::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  wake_.notify_all();
}

std::shared_ptr<Window> HeadlessBackend::create_window(App& app, const WindowConfig& config) {
  auto webview = std::make_shared<HeadlessWebview>(app, config.label, config.url, *this);
  auto window = std::make_shared<HeadlessWindow>(app, config, webview);
  // The page "loads" once the window is in the application's map.
  post([this, webview] { reload(*webview); });
  return window;
}

void HeadlessBackend::set_channel_sink(ChannelSink sink) { channel_sink_ = std::move(sink); }

std::shared_ptr<Webview> HeadlessBackend::webview_for(App& app, const std::string& label) {
  if (auto window = app.window(label)) return window->webview();
  WindowConfig config;
  config.label = label;
  config.url = "index.html";
  auto window = app.create_window(config);
  return window ? (*window)->webview() : nullptr;
}

void HeadlessBackend::reload(Webview& webview) {
  webview.app().emit_page_load(webview, PageLoadEvent::Started);
  webview.app().emit_page_load(webview, PageLoadEvent::Finished);
}

}  // namespace pv::shell::headless
