#include "pv/automation/output_channel.hpp"

namespace pv::automation {

OutputSender::OutputSender(std::shared_ptr<detail::OutputChannelCore> core) : core_(std::move(core)) {
  std::lock_guard lock(core_->mutex);
  ++core_->senders;
}

OutputSender& OutputSender::operator=(OutputSender&& other) noexcept {
  if (this != &other) {
    release();
    core_ = std::move(other.core_);
  }
  return *this;
}

OutputSender::~OutputSender() { release(); }

void OutputSender::release() {
  if (!core_) return;
  {
    std::lock_guard lock(core_->mutex);
    --core_->senders;
  }
  core_->ready.notify_all();
  core_.reset();
}

SendResult OutputSender::try_send(OutputLine line) {
  if (!core_) return SendResult::Disconnected;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->receiver_alive) return SendResult::Disconnected;
    if (core_->items.size() >= core_->capacity) return SendResult::Full;
    core_->items.push_back(std::move(line));
  }
  core_->ready.notify_one();
  return SendResult::Sent;
}

OutputReceiver::OutputReceiver(std::shared_ptr<detail::OutputChannelCore> core) : core_(std::move(core)) {}

OutputReceiver& OutputReceiver::operator=(OutputReceiver&& other) noexcept {
  if (this != &other) {
    close();
    core_ = std::move(other.core_);
  }
  return *this;
}

OutputReceiver::~OutputReceiver() { close(); }

void OutputReceiver::close() {
  if (!core_) return;
  std::lock_guard lock(core_->mutex);
  core_->receiver_alive = false;
  core_->items.clear();
  core_.reset();
}

std::optional<OutputLine> OutputReceiver::recv() {
  if (!core_) return std::nullopt;
  std::unique_lock lock(core_->mutex);
  core_->ready.wait(lock, [&] { return !core_->items.empty() || core_->senders == 0; });
  if (core_->items.empty()) return std::nullopt;
  OutputLine line = std::move(core_->items.front());
  core_->items.pop_front();
  return line;
}

OutputChannel make_output_channel(std::uint64_t capacity) {
  auto core = std::make_shared<detail::OutputChannelCore>();
  core->capacity = capacity;
  return OutputChannel{OutputSender(core), OutputReceiver(core)};
}

}  // namespace pv::automation
