#pragma once
// Named commands from the page: one call, one answer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace pv::shell {

class Webview;
struct CommandScope;

// What the page sees: success resolves with the JSON value, failure rejects with it.
struct CommandAnswer {
  bool ok = true;
  std::string json;  // JSON text, spliced into the page's answer unchanged
};

// One-shot, thread-safe answer channel. The first answer consumes it; a second
// answer to the same call is a broken invariant and stops the program.
class Responder {
 public:
  using Sink = std::function<void(CommandAnswer)>;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  void answer(CommandAnswer answer);
  void resolve_json(std::string json_text) { answer({true, std::move(json_text)}); }
  void reject_json(std::string json_text) { answer({false, std::move(json_text)}); }
  // Rejects with a JSON string holding `message`.
  void reject(std::string_view message);
  bool answered() const { return answered_.load(); }

 private:
  std::atomic<bool> answered_{false};
  Sink sink_;
};

// A message channel the page created and passed as a command argument.
class Channel {
 public:
  virtual ~Channel() = default;
  // Thread-safe and never blocks. Fails only once the webview is gone; a message
  // sent while the page navigates is accepted and dropped.
  virtual bool send(std::string json_text) = 0;
  virtual std::string id() const = 0;
};

using Bytes = std::vector<std::uint8_t>;
using Payload = std::variant<nlohmann::json, Bytes>;

// Scopes the permission check matched for a plugin command (null when none).
struct ResolvedScopes {
  const CommandScope* command = nullptr;
  const CommandScope* global = nullptr;
};

struct CommandCall {
  std::string name;
  std::shared_ptr<Webview> webview;
  Payload payload;
  std::shared_ptr<Responder> responder;
  ResolvedScopes scopes;  // plugin commands only
};

// The program's own commands. Returns false when no command has the name;
// the shell then answers "Command {name} not found".
using InvokeHandler = std::function<bool(CommandCall& call)>;

std::string command_not_found_text(std::string_view name);

}  // namespace pv::shell
