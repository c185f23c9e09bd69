#pragma once
// Records for the driver and messages for the host: produced under the transport
// lock as ordered batches, then delivered in order.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pv/automation/transport.hpp"

namespace pv::automation {

struct HostRequestMessage {
  std::string registrationId;
  std::string deliveryId;
  Request request;
};
struct HostRetireMessage {
  std::string registrationId;
  std::string reason;
};
using HostMessage = std::variant<HostRequestMessage, HostRetireMessage>;
using OutboundRecord = std::variant<OutputLine, HostMessage>;
using Batch = std::vector<OutboundRecord>;

// Written form of a host message: compact, members in their fixed order.
std::string host_message_text(const HostMessage& message);
bool send_host_message(pv::shell::Channel& channel, const HostMessage& message);

// These run with the transport lock held.
Batch fail_in_flight_and_queued(TransportCore& core, std::string_view code);
Batch dispatch_next_request(TransportCore& core);
Batch detach(TransportCore& core, std::string_view reason, bool terminal);
void deliver_outbound(AutomationTransport& transport, Batch batch);
void record_terminal_failure(AutomationTransport& transport, std::string_view code);

// Main window lifecycle ("WINDOW_DESTROYED", "HOST_RELOADED"); takes the lock itself.
void notify_lifecycle(AutomationState& state, std::string_view event);
// The main window's page ended for good (the shell stopped loading it again): the
// pending requests are answered and the host detached with "HOST_GONE", whether or not
// one is registered, and every later request is refused with it. Not terminal: the
// program and its transport go on, and the end of standard input still ends them.
void notify_host_gone(AutomationState& state);

}  // namespace pv::automation
