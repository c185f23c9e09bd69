#pragma once
// The bounded channel of output lines between the transport and the writer
// thread. Producers never wait: a full channel or a gone receiver is a refusal.
// With a direct descriptor, a line sent while the writer waits on an empty channel
// is written by the sender itself when the pipe takes it whole at once, which saves
// the writer's wake-up; anything else goes through the writer as before.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

namespace pv::automation {

// One standard-output record and how many times its line is written.
struct OutputLine {
  nlohmann::json value;
  std::uint64_t copies = 1;
};

enum class SendResult { Sent, Full, Disconnected };

// The "detached" record that ends the channel: the writer stops after it.
bool is_terminal_detached(const nlohmann::json& value);

namespace detail {
struct OutputChannelCore {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<OutputLine> items;
  std::uint64_t capacity = 0;
  int senders = 0;
  bool receiver_alive = true;
  // The writer has taken a line and not come back for the next one.
  bool receiver_busy = true;
  // Non-blocking descriptor of the writer's pipe, or -1: no direct writes.
  int direct_fd = -1;
  OutputChannelCore() = default;
  OutputChannelCore(const OutputChannelCore&) = delete;
  OutputChannelCore& operator=(const OutputChannelCore&) = delete;
  ~OutputChannelCore();
};
}  // namespace detail

class OutputSender {
 public:
  explicit OutputSender(std::shared_ptr<detail::OutputChannelCore> core);
  OutputSender(OutputSender&& other) noexcept = default;
  OutputSender& operator=(OutputSender&& other) noexcept;
  OutputSender(const OutputSender&) = delete;
  OutputSender& operator=(const OutputSender&) = delete;
  ~OutputSender();

  SendResult try_send(OutputLine line);

 private:
  void release();
  std::shared_ptr<detail::OutputChannelCore> core_;
};

class OutputReceiver {
 public:
  explicit OutputReceiver(std::shared_ptr<detail::OutputChannelCore> core);
  OutputReceiver(OutputReceiver&& other) noexcept = default;
  OutputReceiver& operator=(OutputReceiver&& other) noexcept;
  OutputReceiver(const OutputReceiver&) = delete;
  OutputReceiver& operator=(const OutputReceiver&) = delete;
  ~OutputReceiver();

  // Waits for the next line; none once no sender is left and the channel is empty.
  std::optional<OutputLine> recv();
  // Lets go of the receiving end: every later send fails.
  void close();
  // Lets senders write lines to `output_fd` themselves while this receiver waits
  // idle, when it is a pipe; the channel keeps its own non-blocking descriptor.
  void allow_direct_writes(int output_fd);

 private:
  std::shared_ptr<detail::OutputChannelCore> core_;
};

struct OutputChannel {
  OutputSender sender;
  OutputReceiver receiver;
};
OutputChannel make_output_channel(std::uint64_t capacity);

}  // namespace pv::automation
