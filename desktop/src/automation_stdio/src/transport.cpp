#include "pv/automation/transport.hpp"

#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "pv/shell/fatal.hpp"

namespace pv::automation {

std::optional<std::string> read_terminal_reason(TerminalReason& cell) {
  auto guard = cell.lock();
  if (guard.poisoned()) return std::nullopt;
  return *guard;
}

std::optional<Uint128> epoch_nanoseconds() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  if (now.tv_sec < 0 || now.tv_nsec < 0) return std::nullopt;
  return static_cast<Uint128>(now.tv_sec) * 1000000000u + static_cast<Uint128>(now.tv_nsec);
}

std::string uint128_text(Uint128 value) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string make_launch_id(std::uint64_t pid, Uint128 nanoseconds) {
  return std::to_string(pid) + "-" + uint128_text(nanoseconds);
}

std::shared_ptr<AutomationState> create_automation_state(bool enabled, AutomationLimits limits,
                                                         std::string launch_id) {
  const std::uint64_t capacity =
      saturating_add(saturating_add(limits.maxQueuedRequests, limits.maxPendingRequests), 1);
  OutputChannel channel = make_output_channel(capacity);
  AutomationTransport transport{std::move(channel.sender), std::move(channel.receiver), TransportCore{},
                                std::make_shared<TerminalReason>(), nullptr};
  transport.core.limits = std::move(limits);
  transport.core.launchId = std::move(launch_id);
  transport.core.enabled = enabled;
  return std::make_shared<AutomationState>(std::move(transport));
}

std::shared_ptr<AutomationState> create_automation_state(bool enabled) {
  const auto nanoseconds = epoch_nanoseconds();
  if (!nanoseconds) pv::shell::fatal_stop("system clock", "the system clock reads before 1970-01-01");
  AutomationLimits limits = load_automation_limits();
  return create_automation_state(enabled, std::move(limits),
                                 make_launch_id(static_cast<std::uint64_t>(getpid()), *nanoseconds));
}

}  // namespace pv::automation
