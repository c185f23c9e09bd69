#include "core_plugins.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "pv/shell/app.hpp"
#include "pv/shell/folders.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/scheme.hpp"
#include "pv/shell/webview.hpp"

namespace pv::shell {
namespace {

using nlohmann::json;

// The arguments of a core command: one JSON object (anything else reads as empty).
const json& arguments(const CommandCall& call) {
  static const json empty = json::object();
  const auto* j = std::get_if<json>(&call.payload);
  return j && j->is_object() ? *j : empty;
}

const json* member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string invalid(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// Labels and event names: letters, digits and - / : _ only.
bool valid_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

// A window shows only the program's own pages: a path inside the origin, or a URL of it.
std::optional<std::string> own_page(const std::string& url) {
  if (url.empty()) return std::string("index.html");
  const std::string origin(kAppOrigin);
  if (url.rfind(origin + "/", 0) == 0 || url == origin) return url;
  if (url.find("://") != std::string::npos || url.find(':') < url.find('/')) return std::nullopt;
  if (url.rfind("//", 0) == 0) return std::nullopt;
  return url;
}

class WindowCommands final : public Plugin {
 public:
  explicit WindowCommands(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  pv::value::Result<void> initialize(App& app) override {
    app_ = &app;
    return {};
  }

  bool handle(std::string_view command, CommandCall& call) override {
    const json& args = arguments(call);
    if (name_ == "webview") {
      if (command != "create_webview_window") return false;
      create(command, call, args);
      return true;
    }
    if (command == "create") {
      create(command, call, args);
      return true;
    }
    if (command == "get_all_windows") {
      json labels = json::array();
      for (const auto& [label, window] : app_->windows()) labels.push_back(label);
      call.responder->resolve_json(labels.dump());
      return true;
    }
    static const std::vector<std::string_view> kOperations = {"minimize", "toggle_maximize", "close", "destroy",
                                                              "start_dragging"};
    if (std::find(kOperations.begin(), kOperations.end(), command) == kOperations.end()) return false;
    std::string label = call.webview ? call.webview->window_label() : std::string();
    if (const auto* given = member(args, "label")) {
      if (!given->is_string()) {
        call.responder->reject(invalid("label", command, "expected a string"));
        return true;
      }
      label = given->get<std::string>();
    }
    auto window = app_->window(label);
    if (!window) {
      call.responder->reject("window not found: " + label);
      return true;
    }
    if (command == "destroy") {
      const bool own = call.webview && call.webview->window_label() == label;
      if (own) call.responder->resolve_json("null");  // the calling page goes with its window
      auto destroyed = window->destroy();
      if (own) {
        if (!destroyed) log_warn("window", "could not destroy window " + label + ": " + destroyed.error());
      } else if (!destroyed) {
        call.responder->reject(destroyed.error());
      } else {
        call.responder->resolve_json("null");
      }
      return true;
    }
    call.responder->resolve_json("null");
    if (command == "minimize") window->minimize();
    else if (command == "toggle_maximize") window->toggle_maximize();
    else if (command == "close") window->request_close();
    else window->start_dragging();
    return true;
  }

 private:
  void create(std::string_view command, CommandCall& call, const json& args) {
    const json* options = member(args, "options");
    if (!options || !options->is_object()) {
      call.responder->reject(invalid("options", command, "expected an object"));
      return;
    }
    WindowConfig config;
    auto text = [&](const char* key, std::string& out) {
      const json* v = member(*options, key);
      if (!v) return true;
      if (!v->is_string()) return false;
      out = v->get<std::string>();
      return true;
    };
    auto integer = [&](const char* key, auto& out) {
      const json* v = member(*options, key);
      if (!v) return true;
      if (!v->is_number()) return false;
      const double d = v->get<double>();
      if (d < 0 || d > 100000) return false;
      out = static_cast<int>(d);
      return true;
    };
    auto flag = [&](const char* key, bool& out) {
      const json* v = member(*options, key);
      if (!v) return true;
      if (!v->is_boolean()) return false;
      out = v->get<bool>();
      return true;
    };
    std::string url;
    int min_width = -1, min_height = -1;
    const bool ok = text("label", config.label) && text("url", url) && text("title", config.title) &&
                    integer("width", config.width) && integer("height", config.height) &&
                    integer("minWidth", min_width) && integer("minHeight", min_height) &&
                    flag("maximized", config.maximized) && flag("decorations", config.decorations) &&
                    flag("resizable", config.resizable) && flag("visible", config.visible);
    if (!ok) {
      call.responder->reject(invalid("options", command, "a window option has the wrong type"));
      return;
    }
    if (!valid_name(config.label)) {
      call.responder->reject("a window label may hold only letters, digits and - / : _");
      return;
    }
    auto page = own_page(url);
    if (!page) {
      call.responder->reject("a window can show only the program's own pages");
      return;
    }
    config.url = *page;
    if (min_width >= 0) config.min_width = min_width;
    if (min_height >= 0) config.min_height = min_height;
    config.create_at_start = false;
    if (auto created = app_->create_window(config); !created) {
      call.responder->reject(created.error());
      return;
    }
    call.responder->resolve_json("null");
  }

  std::string name_;
  App* app_ = nullptr;
};

// Page events: listeners hold a channel; emit reaches every listener of the event,
// emit_to those of one webview.
class EventCommands final : public Plugin {
 public:
  static constexpr std::size_t kMaxListenersPerWebview = 256;

  std::string_view name() const override { return "event"; }

  bool handle(std::string_view command, CommandCall& call) override {
    const json& args = arguments(call);
    if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to") return false;
    const json* event = member(args, "event");
    if (!event || !event->is_string() || !valid_name(event->get_ref<const std::string&>())) {
      call.responder->reject(invalid("event", command, "expected an event name of letters, digits and - / : _"));
      return true;
    }
    const std::string name = event->get<std::string>();

    if (command == "listen") {
      const json* handler = member(args, "handler");
      std::shared_ptr<Channel> channel = handler && call.webview ? call.webview->resolve_channel(*handler) : nullptr;
      if (!channel) {
        call.responder->reject(invalid("handler", command, "expected a message channel"));
        return true;
      }
      std::lock_guard lock(mutex_);
      const std::uint32_t id = next_id_++;
      // A reloaded page never unlistens its old listeners: keep each webview's newest only.
      const std::string& owner = call.webview->label();
      if (std::count_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.webview == owner; }) >=
          static_cast<std::ptrdiff_t>(kMaxListenersPerWebview))
        listeners_.erase(std::find_if(listeners_.begin(), listeners_.end(),
                                      [&](const Listener& l) { return l.webview == owner; }));
      listeners_.push_back({id, name, owner, std::move(channel)});
      call.responder->resolve_json(std::to_string(id));
      return true;
    }
    if (command == "unlisten") {
      const json* id = member(args, "eventId");
      if (!id || !id->is_number_unsigned()) {
        call.responder->reject(invalid("eventId", command, "expected a listener id"));
        return true;
      }
      const auto wanted = id->get<std::uint64_t>();
      const std::string owner = call.webview ? call.webview->label() : "";
      std::lock_guard lock(mutex_);
      std::erase_if(listeners_, [&](const Listener& l) { return l.id == wanted && l.event == name && l.webview == owner; });
      call.responder->resolve_json("null");
      return true;
    }

    std::optional<std::string> target;
    if (command == "emit_to") {
      const json* t = member(args, "target");
      if (t && t->is_string()) target = t->get<std::string>();
      else if (t && t->is_object() && t->contains("label") && (*t)["label"].is_string())
        target = (*t)["label"].get<std::string>();
      if (!target) {
        call.responder->reject(invalid("target", command, "expected a webview label"));
        return true;
      }
    }
    const json* payload = member(args, "payload");
    deliver(name, payload ? *payload : json(), target);
    call.responder->resolve_json("null");
    return true;
  }

  bool heard(const std::string& name, const std::string& webview) const {
    std::lock_guard lock(mutex_);
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.event == name && l.webview == webview; });
  }

  // Sends the event to every listener of it, or to those of webview `target` only.
  void deliver(const std::string& name, const json& payload, const std::optional<std::string>& target) {
    std::vector<std::pair<std::uint32_t, std::shared_ptr<Channel>>> receivers;
    {
      std::lock_guard lock(mutex_);
      for (const auto& l : listeners_)
        if (l.event == name && (!target || l.webview == *target)) receivers.emplace_back(l.id, l.channel);
    }
    std::vector<std::uint32_t> gone;
    for (const auto& [id, channel] : receivers) {
      json message = {{"event", name}, {"id", id}, {"payload", payload}};
      if (!channel->send(message.dump(-1, ' ', false, json::error_handler_t::replace))) gone.push_back(id);
    }
    if (!gone.empty()) {
      std::lock_guard lock(mutex_);
      std::erase_if(listeners_, [&](const Listener& l) {
        return std::find(gone.begin(), gone.end(), l.id) != gone.end();
      });
    }
  }

 private:
  struct Listener {
    std::uint32_t id;
    std::string event;
    std::string webview;
    std::shared_ptr<Channel> channel;
  };
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

// The standard folders by the page's directory codes, and joining paths.
class PathCommands final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }

  bool handle(std::string_view command, CommandCall& call) override {
    const json& args = arguments(call);
    if (command == "join") {
      const json* paths = member(args, "paths");
      if (!paths || !paths->is_array()) {
        call.responder->reject(invalid("paths", command, "expected a list of strings"));
        return true;
      }
      std::filesystem::path joined;
      for (const auto& p : *paths) {
        if (!p.is_string()) {
          call.responder->reject(invalid("paths", command, "expected a list of strings"));
          return true;
        }
        joined /= p.get<std::string>();
      }
      call.responder->resolve_json(json(joined.string()).dump(-1, ' ', false, json::error_handler_t::replace));
      return true;
    }
    if (command != "resolve_directory") return false;
    const json* directory = member(args, "directory");
    const auto folder = directory ? resolve(*directory) : std::nullopt;
    if (!folder) {
      call.responder->reject("the requested folder could not be found on this computer");
      return true;
    }
    std::filesystem::path out = *folder;
    if (const json* rest = member(args, "path")) {
      if (!rest->is_string()) {
        call.responder->reject(invalid("path", command, "expected a string"));
        return true;
      }
      const std::filesystem::path relative(rest->get<std::string>());
      if (relative.is_absolute() ||
          std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; })) {
        call.responder->reject("the path must stay inside the folder");
        return true;
      }
      out /= relative;
    }
    call.responder->resolve_json(json(out.string()).dump(-1, ' ', false, json::error_handler_t::replace));
    return true;
  }

 private:
  static std::optional<std::filesystem::path> resolve(const json& directory) {
    const KnownFolders& f = known_folders();
    std::string key;
    if (directory.is_number_unsigned()) {
      switch (directory.get<std::uint64_t>()) {
        case 5: key = "localData"; break;
        case 6: key = "document"; break;
        case 7: key = "download"; break;
        case 11: key = "resource"; break;
        case 14: key = "appData"; break;
        case 15: key = "appLocalData"; break;
        case 17: key = "appLog"; break;
        case 18: key = "desktop"; break;
        case 21: key = "home"; break;
        default: return std::nullopt;
      }
    } else if (directory.is_string()) {
      key = directory.get<std::string>();
    }
    if (key == "localData") return f.local_data;
    if (key == "document") return f.document;
    if (key == "download") return f.download;
    if (key == "resource") return f.resource;
    if (key == "appData") return f.app_data;
    if (key == "appLocalData") return f.app_local_data;
    if (key == "appLog") return f.app_log;
    if (key == "desktop") return f.desktop;
    if (key == "home") return f.home;
    return std::nullopt;
  }
};

}  // namespace

void emit_shell_event(App& app, const std::string& webview_label, const std::string& event,
                      const nlohmann::json& payload) {
  if (auto* events = dynamic_cast<EventCommands*>(app.plugin("event")))
    events->deliver(event, payload, webview_label);
}

bool shell_event_heard(const App& app, const std::string& webview_label, const std::string& event) {
  const auto* events = dynamic_cast<const EventCommands*>(app.plugin("event"));
  return events != nullptr && events->heard(event, webview_label);
}

std::vector<std::unique_ptr<Plugin>> make_core_plugins() {
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(std::make_unique<WindowCommands>("window"));
  plugins.push_back(std::make_unique<WindowCommands>("webview"));
  plugins.push_back(std::make_unique<EventCommands>());
  plugins.push_back(std::make_unique<PathCommands>());
  return plugins;
}

}  // namespace pv::shell
