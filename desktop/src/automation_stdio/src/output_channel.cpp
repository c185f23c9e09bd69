#include "pv/automation/output_channel.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "pv/automation/json_text.hpp"
#include "pv/shell/trace.hpp"

namespace pv::automation {

namespace {

// One write of the whole line or nothing: a pipe writes at most PIPE_BUF bytes
// atomically, and the descriptor never waits. Whatever fails here (a full pipe, an
// error, a line that cannot be written) is left to the writer, which reports it.
bool write_whole_now(int fd, const OutputLine& line) {
  if (line.copies != 1 || is_terminal_detached(line.value)) return false;
  try {
    std::string buffer;
    buffer.reserve(256);
    StringSink sink(buffer);
    if (!write_json(sink, line.value)) return false;
    buffer.push_back('\n');
    if (buffer.size() > PIPE_BUF) return false;
    const ssize_t n = ::write(fd, buffer.data(), buffer.size());
    if (n != static_cast<ssize_t>(buffer.size())) return false;
  } catch (...) {
    return false;
  }
  PV_TRACE(Write);
  return true;
}

}  // namespace

bool is_terminal_detached(const nlohmann::json& value) {
  if (!value.is_object()) return false;
  auto type = value.find("type");
  auto terminal = value.find("terminal");
  if (type == value.end() || terminal == value.end() || !type->is_string()) return false;
  return type->get_ref<const std::string&>() == "detached" && terminal->is_boolean() && terminal->get<bool>();
}

namespace detail {
OutputChannelCore::~OutputChannelCore() {
  if (direct_fd >= 0) ::close(direct_fd);
}
}  // namespace detail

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
    if (core_->items.empty() && !core_->receiver_busy && core_->direct_fd >= 0 &&
        write_whole_now(core_->direct_fd, line)) {
      return SendResult::Sent;
    }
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
  if (core_->direct_fd >= 0) ::close(std::exchange(core_->direct_fd, -1));
  core_.reset();
}

std::optional<OutputLine> OutputReceiver::recv() {
  if (!core_) return std::nullopt;
  std::unique_lock lock(core_->mutex);
  core_->receiver_busy = false;
  core_->ready.wait(lock, [&] { return !core_->items.empty() || core_->senders == 0; });
  core_->receiver_busy = true;
  if (core_->items.empty()) return std::nullopt;
  OutputLine line = std::move(core_->items.front());
  core_->items.pop_front();
  return line;
}

void OutputReceiver::allow_direct_writes(int output_fd) {
  if (!core_) return;
  struct stat st {};
  if (::fstat(output_fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  // A new open file description of the same pipe, so that O_NONBLOCK stays ours.
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", output_fd);
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat again {};
  if (::fstat(fd, &again) != 0 || again.st_ino != st.st_ino || again.st_dev != st.st_dev) {
    ::close(fd);
    return;
  }
  std::lock_guard lock(core_->mutex);
  if (core_->direct_fd >= 0) ::close(core_->direct_fd);
  core_->direct_fd = fd;
}

OutputChannel make_output_channel(std::uint64_t capacity) {
  auto core = std::make_shared<detail::OutputChannelCore>();
  core->capacity = capacity;
  return OutputChannel{OutputSender(core), OutputReceiver(core)};
}

}  // namespace pv::automation
