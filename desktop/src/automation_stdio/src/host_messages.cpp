#include "pv/automation/host_messages.hpp"

#include <charconv>
#include <limits>

#include "pv/automation/json_text.hpp"

namespace pv::automation {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A member whose name needs no escaping: `head` is ',"name":'.
void put_text(StringSink& sink, std::string_view head, std::string_view text) {
  sink.put(head);
  write_json_string(sink, text);
}

void put_number(StringSink& sink, std::string_view head, std::uint64_t n) {
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  sink.put(head);
  sink.put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Room for the fixed text of a request message and its strings unescaped, so the
// common message is written without growing its buffer.
constexpr std::size_t kRequestMessageFixed = 192;

}  // namespace

std::string host_message_text(const HostMessage& message) {
  std::string out;
  std::visit(Overloaded{
                 [&](const HostRequestMessage& m) {
                   const Request& r = m.request;
                   out.reserve(kRequestMessageFixed + m.registrationId.size() + m.deliveryId.size() +
                               r.requestId.size() + r.sessionId.size() + r.contextId.size() +
                               r.operation.size());
                   StringSink sink(out);
                   put_text(sink, "{\"type\":\"request\",\"registrationId\":", m.registrationId);
                   put_text(sink, ",\"deliveryId\":", m.deliveryId);
                   put_number(sink, ",\"request\":{\"version\":", r.version);
                   put_text(sink, ",\"requestId\":", r.requestId);
                   put_text(sink, ",\"sessionId\":", r.sessionId);
                   put_text(sink, ",\"contextId\":", r.contextId);
                   put_number(sink, ",\"expectedRevision\":", r.expectedRevision);
                   put_text(sink, ",\"operation\":", r.operation);
                   sink.put(",\"payload\":");
                   if (!write_json(sink, r.payload)) out.clear();
                   if (!out.empty()) sink.put("}}");
                 },
                 [&](const HostRetireMessage& m) {
                   out.reserve(128);
                   StringSink sink(out);
                   put_text(sink, "{\"type\":\"retire\",\"registrationId\":", m.registrationId);
                   put_text(sink, ",\"reason\":", m.reason);
                   sink.put("}");
                 },
             },
             message);
  return out;
}

bool send_host_message(pv::shell::Channel& channel, const HostMessage& message) {
  std::string text = host_message_text(message);
  if (text.empty()) return false;
  return channel.send(std::move(text));
}

Batch fail_in_flight_and_queued(TransportCore& core, std::string_view code) {
  Batch batch;
  if (core.inFlight) {
    PendingRequest pending = std::move(*core.inFlight);
    core.inFlight.reset();
    OutputLine line = transport_error_record(pending.request.requestId, ResponseStatus::OutcomeUnknown, code,
                                             message::kInFlightLost);
    line.copies = pending.copies;
    batch.emplace_back(std::move(line));
  }
  while (!core.queue.empty()) {
    PendingRequest pending = std::move(core.queue.front());
    core.queue.pop_front();
    OutputLine line = transport_error_record(pending.request.requestId, ResponseStatus::Cancelled, code,
                                             message::kQueuedCancelled);
    line.copies = pending.copies;
    batch.emplace_back(std::move(line));
  }
  return batch;
}

Batch dispatch_next_request(TransportCore& core) {
  if (!core.active()) return fail_in_flight_and_queued(core, code::kAutomationDisabled);
  Batch batch;
  if (!core.registrationId || !core.session || core.inFlight) return batch;
  while (!core.queue.empty()) {
    PendingRequest entry = std::move(core.queue.front());
    core.queue.pop_front();
    if (entry.request.sessionId != core.session->sessionId) {
      OutputLine line = transport_error_record(entry.request.requestId, ResponseStatus::Conflict,
                                               code::kSessionConflict, message::kSessionConflict);
      line.copies = entry.copies;
      batch.emplace_back(std::move(line));
      continue;
    }
    if (core.deliverySeq == std::numeric_limits<std::uint64_t>::max()) {
      requeue_front(core.queue, std::move(entry));
      Batch detached = detach(core, code::kDeliveryIdExhausted, true);
      for (auto& record : detached) batch.push_back(std::move(record));
      return batch;
    }
    ++core.deliverySeq;
    entry.deliveryId = *core.registrationId + ":" + std::to_string(core.deliverySeq);
    batch.emplace_back(HostMessage{HostRequestMessage{*core.registrationId, *entry.deliveryId, entry.request}});
    core.inFlight = std::move(entry);
    break;
  }
  return batch;
}

Batch detach(TransportCore& core, std::string_view reason, bool terminal) {
  Batch batch = fail_in_flight_and_queued(core, reason);
  if (core.registrationId) {
    std::string registration = std::move(*core.registrationId);
    core.registrationId.reset();
    batch.emplace_back(HostMessage{HostRetireMessage{std::move(registration), std::string(reason)}});
  }
  core.session.reset();
  if (terminal) core.closed = true;
  batch.emplace_back(detached_record(core.launchId, reason, terminal));
  return batch;
}

void deliver_outbound(AutomationTransport& transport, Batch batch) {
  if (auto stored = read_terminal_reason(*transport.terminalReason)) {
    record_terminal_failure(transport, *stored);
    return;
  }
  for (auto& record : batch) {
    std::string_view failure;
    if (auto* line = std::get_if<OutputLine>(&record)) {
      if (transport.outputSender.try_send(std::move(*line)) != SendResult::Sent) {
        failure = code::kOutputBackpressure;
      }
    } else {
      const auto& message = std::get<HostMessage>(record);
      if (!transport.hostChannel || !send_host_message(*transport.hostChannel, message)) {
        failure = code::kHostChannelLost;
      }
    }
    if (!failure.empty()) {
      record_terminal_failure(transport, failure);
      return;
    }
  }
}

void record_terminal_failure(AutomationTransport& transport, std::string_view code) {
  {
    auto cell = transport.terminalReason->lock();
    if (!cell.poisoned() && !cell->has_value()) *cell = std::string(code);
  }
  Batch batch = detach(transport.core, code, true);
  for (auto& record : batch) {
    if (auto* message = std::get_if<HostMessage>(&record)) {
      if (transport.hostChannel) (void)send_host_message(*transport.hostChannel, *message);
    }
  }
  transport.hostChannel.reset();
  (void)transport.outputSender.try_send(OutputLine{nullptr, 0});
}

void notify_lifecycle(AutomationState& state, std::string_view event) {
  auto transport = state.lock();
  if (transport.poisoned()) return;
  if (!transport->core.registrationId) return;
  Batch batch = detach(transport->core, event, false);
  deliver_outbound(*transport, std::move(batch));
  transport->hostChannel.reset();
}

void notify_host_gone(AutomationState& state) {
  auto transport = state.lock();
  if (transport.poisoned()) return;
  TransportCore& core = transport->core;
  if (!core.active() || core.hostGone) return;
  core.hostGone = true;
  Batch batch = detach(core, code::kHostGone, false);
  deliver_outbound(*transport, std::move(batch));
  transport->hostChannel.reset();
}

}  // namespace pv::automation
