#pragma once
// The one statement of the automation protocol's limits: a JSON document built
// into the program. The native side reads six of its members.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pv/value/result.hpp"

namespace pv::automation {

// The built-in limits document, carried whole (1,310 bytes, 41 members), compiled
// in from automation_limits.json, the file the page takes its build marker from.
extern const std::string_view kLimitsDocument;

struct AutomationLimits {
  std::string buildMarker;
  std::uint64_t maxRequests = 0;
  std::uint64_t maxRequestBytes = 0;
  std::uint64_t maxResponseBytes = 0;
  std::uint64_t maxQueuedRequests = 0;
  std::uint64_t maxPendingRequests = 0;
};

inline constexpr std::string_view kLimitsParseMessage = "valid developer automation limits";
inline constexpr std::string_view kLimitsCheckMessage =
    "stdio v1 requires one pending owner operation and positive bounds";

struct LimitsFailure {
  bool parse_error = false;  // true: a parse error with `detail`; false: the bounds check failed
  std::string detail;
};

// Reads and checks a limits document. The failure says which of the two fatal
// messages applies.
struct LimitsReading {
  bool ok = false;
  AutomationLimits limits;
  LimitsFailure failure;
};
LimitsReading read_automation_limits(std::string_view document);

// The built-in document's limits; a bad document stops the program.
AutomationLimits load_automation_limits();

// `maxProjectFileBytes` of the document: the bound on every read of a project file the
// page asks for. Read apart from AutomationLimits, which holds what the transport uses;
// a member that is missing or not a positive integer stops the program like a bad document.
std::uint64_t max_project_file_bytes();
std::optional<std::uint64_t> read_max_project_file_bytes(std::string_view document);

// maxQueuedRequests + maxPendingRequests (+ 1 for the channel), saturating.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

}  // namespace pv::automation
