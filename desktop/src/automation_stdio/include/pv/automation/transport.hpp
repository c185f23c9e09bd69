#pragma once
// All automation state of one launch, behind one mutex.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "pv/automation/limits.hpp"
#include "pv/automation/output_channel.hpp"
#include "pv/automation/poison_mutex.hpp"
#include "pv/automation/records.hpp"
#include "pv/automation/request.hpp"
#include "pv/shell/commands.hpp"

namespace pv::automation {

// The first terminal failure code; a poisoned cell reads as empty and takes no code.
using TerminalReason = PoisonMutex<std::optional<std::string>>;
std::optional<std::string> read_terminal_reason(TerminalReason& cell);

struct TransportCore {
  AutomationLimits limits;
  std::string launchId;
  std::deque<PendingRequest> queue;
  std::optional<std::string> registrationId;
  std::optional<Session> session;
  std::optional<PendingRequest> inFlight;
  std::uint64_t generation = 0;
  std::uint64_t deliverySeq = 0;
  std::uint64_t acceptedRequests = 0;
  bool enabled = false;
  bool closed = false;
  // The main window's page ended and the shell loads it no more: no host can come, so
  // requests are refused at once instead of waiting. Cleared when a host registers.
  bool hostGone = false;

  bool active() const { return enabled && !closed; }
};

struct AutomationTransport {
  OutputSender outputSender;
  std::optional<OutputReceiver> outputReceiver;
  TransportCore core;
  std::shared_ptr<TerminalReason> terminalReason;
  std::shared_ptr<pv::shell::Channel> hostChannel;
};

// The shared handle's target: the transport behind its mutex.
class AutomationState : public std::enable_shared_from_this<AutomationState> {
 public:
  explicit AutomationState(AutomationTransport transport) : transport_(std::move(transport)) {}
  PoisonMutex<AutomationTransport>::Guard lock() { return transport_.lock(); }

 private:
  PoisonMutex<AutomationTransport> transport_;
};

__extension__ typedef unsigned __int128 Uint128;

// Nanoseconds since the Unix epoch, full width; none before 1970.
std::optional<Uint128> epoch_nanoseconds();
std::string uint128_text(Uint128 value);
std::string make_launch_id(std::uint64_t pid, Uint128 nanoseconds);

// Creates the launch's state; active only when `enabled`. A clock before 1970
// stops the program ("system clock"), as does an invalid limits document.
std::shared_ptr<AutomationState> create_automation_state(bool enabled);
// The same with given limits and launch identifier (tests, the harness).
std::shared_ptr<AutomationState> create_automation_state(bool enabled, AutomationLimits limits,
                                                         std::string launch_id);

}  // namespace pv::automation
