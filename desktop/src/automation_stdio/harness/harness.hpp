#pragma once
// A host-less harness: the real reader and writer threads on pipes, a driver side
// that writes request lines and reads records, and a scripted fake host that plays
// the page (its channel and its command calls).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/automation/commands.hpp"
#include "pv/automation/transport.hpp"

namespace pv::automation::harness {

using namespace std::chrono_literals;
using nlohmann::json;

// The page's channel. Live: messages are kept; Navigating: accepted and dropped
// (a page being reloaded); Gone: refused (the webview was destroyed).
class FakeChannel final : public pv::shell::Channel {
 public:
  enum class Mode { Live, Navigating, Gone };
  bool send(std::string json_text) override;
  std::string id() const override { return "fake"; }
  void set_mode(Mode mode);
  std::optional<json> next(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> messages_;
  Mode mode_ = Mode::Live;
};

class FakeHost {
 public:
  explicit FakeHost(std::shared_ptr<AutomationState> state) : state_(std::move(state)) {}
  ~FakeHost() { stop_serving(); }

  // Registers with a new channel; keeps the registration id on success.
  CommandText register_host(std::string_view build_marker = "plovencade-qa-stdio-v1");
  CommandText ready(std::optional<Session> session);
  CommandText reply(std::string_view delivery_id, const json& response, bool release = false);
  CommandText unregister();
  // The next message the page received on its current channel.
  std::optional<json> next_message(std::chrono::milliseconds timeout = 5s);
  // The main webview starts loading a page / the main window is destroyed.
  void reload();
  void destroy_window();

  // The page's default answer to a delivered request: completed, owner session unchanged;
  // "ping" answers no data, every other operation echoes its payload as data.
  json completed_reply(const json& request_message) const;
  // A thread that answers every delivered request with completed_reply.
  void serve_automatically();
  void stop_serving();

  const std::string& registration_id() const { return registration_id_; }
  Session session = Session{"session-1", "context-1", 0, 0, "main", {}};
  Caller caller{"main", "main"};

 private:
  std::shared_ptr<AutomationState> state_;
  std::shared_ptr<FakeChannel> channel_;
  std::string registration_id_;
  std::thread server_;
  std::atomic<bool> serving_{false};
};

class Harness {
 public:
  struct Options {
    bool enabled = true;
    int output_pipe_bytes = 0;  // shrink the output pipe (0: the system default)
    int reader_fd = -1;         // the reader reads this instead of the driver's pipe
  };
  Harness() : Harness(Options{}) {}
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  AutomationState& state() { return *state_; }
  const std::shared_ptr<AutomationState>& state_handle() { return state_; }
  FakeHost& host() { return host_; }
  std::string launch_id();

  // Driver side.
  bool send_line(std::string_view line);
  bool send_bytes(std::string_view bytes);
  void close_input();
  void close_output();  // the driver stops listening: its read end closes
  // The next line on standard output without its line feed; none on timeout or end.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout = 5s);
  std::optional<json> read_record(std::chrono::milliseconds timeout = 5s);
  // Accepted requests are not acknowledged: waits until the reader has queued `n`.
  bool wait_for_queue(std::size_t n, std::chrono::milliseconds timeout = 5s);
  // Every line that arrives until none has come for `quiet`.
  std::vector<std::string> read_until_quiet(std::chrono::milliseconds quiet = 300ms);

 private:
  std::shared_ptr<AutomationState> state_;
  FakeHost host_;
  int driver_in_ = -1;   // the driver writes requests here
  int driver_out_ = -1;  // the driver reads records here
  std::string pending_;
};

// A request line of the protocol.
std::string request_line(std::string_view request_id, std::string_view operation = "ping",
                         const json& payload = json::object(), std::string_view session_id = "session-1");

// The process's resident set: current and peak, in KiB.
long resident_kib();
long peak_resident_kib();

}  // namespace pv::automation::harness
