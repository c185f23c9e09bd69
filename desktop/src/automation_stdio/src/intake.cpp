#include "pv/automation/intake.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "pv/shell/log.hpp"
#include "pv/shell/trace.hpp"

namespace pv::automation {

LineReader::LineReader(int fd, std::uint64_t max_bytes, std::size_t buffer_bytes)
    : fd_(fd), max_bytes_(max_bytes), buffer_(buffer_bytes == 0 ? 1 : buffer_bytes) {}

long LineReader::fill() {
  if (begin_ < end_) return static_cast<long>(end_ - begin_);
  begin_ = end_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      return static_cast<long>(n);
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{fd_, POLLIN, 0};
      (void)::poll(&p, 1, -1);
      continue;
    }
    // A closed or missing input counts as its end; anything else is a read failure.
    if (errno == EBADF || errno == EPIPE || errno == ECONNRESET) return 0;
    return -1;
  }
}

LineOutcome LineReader::next(std::string& line) {
  line.clear();
  bool discarding = false;
  bool consumed = false;
  for (;;) {
    const long available = fill();
    if (available < 0) {
      line.clear();
      return LineOutcome::ReadFailure;
    }
    if (available == 0) {
      if (discarding || !consumed) line.clear();
      return consumed ? LineOutcome::UnterminatedTail : LineOutcome::EndOfInput;
    }
    consumed = true;
    const char* start = buffer_.data() + begin_;
    const auto size = static_cast<std::size_t>(available);
    const void* feed = std::memchr(start, '\n', size);
    const std::size_t n = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) : size;
    begin_ += n + (feed ? 1 : 0);
    if (discarding) {
      if (feed) return LineOutcome::OverLong;
      continue;
    }
    if (static_cast<std::uint64_t>(line.size()) + n > max_bytes_) {
      line.clear();
      discarding = true;
      if (feed) return LineOutcome::OverLong;
      continue;
    }
    line.append(start, n);
    if (feed) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return LineOutcome::Line;
    }
  }
}

namespace {

bool is_ascii_blank(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') return false;
  }
  return true;
}

void refuse(Batch& batch, std::optional<std::string_view> request_id, ResponseStatus status,
            std::string_view code, std::string_view message) {
  batch.emplace_back(transport_error_record(request_id, status, code, message));
}

}  // namespace

Batch accept_request_line(TransportCore& core, std::string_view line) {
  Batch batch;
  if (is_ascii_blank(line)) return batch;
  if (!core.active()) {
    refuse(batch, std::nullopt, ResponseStatus::Refused, code::kAutomationDisabled, message::kAutomationDisabled);
    return batch;
  }
  std::optional<Request> read = read_request(line);
  if (!read) {
    refuse(batch, std::nullopt, ResponseStatus::Refused, code::kInvalidRequest, message::kNotAnEnvelope);
    return batch;
  }
  Request& request = *read;
  const std::string_view id = request.requestId;
  if (request.version != 1) {
    refuse(batch, id, ResponseStatus::Refused, code::kProtocolVersion, message::kInvalidEnvelope);
    return batch;
  }
  if (is_blank(request.requestId) || is_blank(request.sessionId) || is_blank(request.contextId) ||
      is_blank(request.operation)) {
    refuse(batch, id, ResponseStatus::Refused, code::kInvalidRequest, message::kInvalidEnvelope);
    return batch;
  }
  if (request.expectedRevision >= kRevisionBound) {
    refuse(batch, id, ResponseStatus::Refused, code::kInvalidRevision, message::kInvalidEnvelope);
    return batch;
  }
  if (core.hostGone) {
    refuse(batch, id, ResponseStatus::Refused, code::kHostGone, message::kHostGone);
    return batch;
  }
  const std::uint64_t outstanding_limit =
      saturating_add(core.limits.maxQueuedRequests, core.limits.maxPendingRequests);
  std::uint64_t outstanding = core.inFlight ? core.inFlight->copies : 0;
  for (const auto& entry : core.queue) outstanding = saturating_add(outstanding, entry.copies);
  if (outstanding >= outstanding_limit) {
    refuse(batch, id, ResponseStatus::Refused, code::kQueueFull, message::kQueueFull);
    return batch;
  }
  if (PendingRequest* found = find_pending_request(core.inFlight, core.queue, id)) {
    if (same_request_input(found->request, request)) {
      ++found->copies;
    } else {
      refuse(batch, id, ResponseStatus::Conflict, code::kRequestIdReused, message::kRequestIdReused);
    }
    return batch;
  }
  if (core.acceptedRequests >= core.limits.maxRequests) {
    refuse(batch, id, ResponseStatus::Refused, code::kSessionLimit, message::kSessionLimit);
    return batch;
  }
  if (core.queue.size() >= core.limits.maxQueuedRequests) {
    refuse(batch, id, ResponseStatus::Refused, code::kQueueFull, message::kQueueFull);
    return batch;
  }
  ++core.acceptedRequests;
  enqueue_request(core.queue, PendingRequest{std::move(request), std::nullopt, 1});
  return dispatch_next_request(core);
}

void automation_stdin_reader(std::shared_ptr<AutomationState> state, int input_fd,
                             std::uint64_t max_request_bytes) {
  try {
    LineReader reader(input_fd, max_request_bytes);
    std::string line;
    for (;;) {
      const LineOutcome outcome = reader.next(line);
      if (outcome == LineOutcome::Line) PV_TRACE(Line);
      auto transport = state->lock();
      if (transport.poisoned()) return;
      TransportCore& core = transport->core;
      Batch batch;
      bool end = true;
      switch (outcome) {
        case LineOutcome::ReadFailure: batch = detach(core, code::kStdinFailed, true); break;
        case LineOutcome::EndOfInput: batch = detach(core, code::kStdinEof, true); break;
        case LineOutcome::UnterminatedTail: {
          refuse(batch, std::nullopt, ResponseStatus::Refused, code::kTruncatedInput, message::kTruncatedInput);
          Batch detached = detach(core, code::kStdinEof, true);
          for (auto& r : detached) batch.push_back(std::move(r));
          break;
        }
        case LineOutcome::OverLong:
          refuse(batch, std::nullopt, ResponseStatus::Refused, code::kRequestSize, message::kRequestSize);
          end = false;
          break;
        case LineOutcome::Line:
          batch = accept_request_line(core, line);
          end = false;
          break;
      }
      if (end) PV_TRACE_DUMP();  // before the detached record, which ends a driver's wait
      deliver_outbound(*transport, std::move(batch));
      if (end || core.closed) return;
    }
  } catch (const std::exception& e) {
    // A fault under the transport lock has poisoned it; the reader ends.
    pv::shell::log_error("app_lib", std::string("automation reader stopped: ") + e.what());
  } catch (...) {
    pv::shell::log_error("app_lib", "automation reader stopped");
  }
}

}  // namespace pv::automation
