#pragma once
// The bounded channel of output lines between the transport and the writer
// thread. Producers never wait: a full channel or a gone receiver is a refusal.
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

namespace detail {
struct OutputChannelCore {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<OutputLine> items;
  std::uint64_t capacity = 0;
  int senders = 0;
  bool receiver_alive = true;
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

 private:
  std::shared_ptr<detail::OutputChannelCore> core_;
};

struct OutputChannel {
  OutputSender sender;
  OutputReceiver receiver;
};
OutputChannel make_output_channel(std::uint64_t capacity);

}  // namespace pv::automation
