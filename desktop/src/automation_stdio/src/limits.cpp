#include "pv/automation/limits.hpp"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "pv/shell/fatal.hpp"
#include "pv/value/record.hpp"

namespace pv::automation {


std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

namespace {

constexpr std::string_view kRead[] = {"buildMarker",      "maxRequests",       "maxRequestBytes",
                                      "maxResponseBytes", "maxQueuedRequests", "maxPendingRequests"};

LimitsReading parse_failure(std::string detail) {
  LimitsReading r;
  r.failure = {true, std::move(detail)};
  return r;
}

}  // namespace

LimitsReading read_automation_limits(std::string_view document) {
  // The parser keeps the last of repeated keys; the callback sees every one.
  std::optional<std::string> repeated;
  int seen[6] = {0, 0, 0, 0, 0, 0};
  const nlohmann::json::parser_callback_t callback =
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) {
          const auto& key = parsed.get_ref<const std::string&>();
          for (std::size_t i = 0; i < 6; ++i) {
            if (key == kRead[i] && ++seen[i] == 2 && !repeated) repeated = key;
          }
        }
        return true;
      };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(document.begin(), document.end(), callback, true, false);
  } catch (const nlohmann::json::exception& e) {
    return parse_failure(e.what());
  }
  if (!doc.is_object()) return parse_failure("invalid type: expected a map");
  if (repeated) return parse_failure(pv::value::duplicate_field(*repeated));

  LimitsReading r;
  for (std::string_view key : kRead) {
    auto it = doc.find(std::string(key));
    if (it == doc.end()) return parse_failure(pv::value::missing_field(key));
    if (key == "buildMarker") {
      if (!it->is_string()) return parse_failure("invalid type for `buildMarker`: expected a string");
      r.limits.buildMarker = it->get<std::string>();
      continue;
    }
    // Plain non-negative integers only: a fraction, exponent or sign reads as another kind.
    if (!it->is_number_unsigned()) {
      return parse_failure("invalid value for `" + std::string(key) + "`: expected u64");
    }
    const auto v = it->get<std::uint64_t>();
    if (key == "maxRequests") r.limits.maxRequests = v;
    if (key == "maxRequestBytes") r.limits.maxRequestBytes = v;
    if (key == "maxResponseBytes") r.limits.maxResponseBytes = v;
    if (key == "maxQueuedRequests") r.limits.maxQueuedRequests = v;
    if (key == "maxPendingRequests") r.limits.maxPendingRequests = v;
  }
  const AutomationLimits& l = r.limits;
  if (l.buildMarker.empty() || l.maxRequests == 0 || l.maxRequestBytes == 0 ||
      l.maxResponseBytes == 0 || l.maxQueuedRequests == 0 || l.maxPendingRequests != 1) {
    r.failure = {false, {}};
    return r;
  }
  r.ok = true;
  return r;
}

AutomationLimits load_automation_limits() {
  LimitsReading r = read_automation_limits(kLimitsDocument);
  if (!r.ok) {
    if (r.failure.parse_error) pv::shell::fatal_stop(kLimitsParseMessage, r.failure.detail);
    pv::shell::fatal_stop(kLimitsCheckMessage);
  }
  return std::move(r.limits);
}

std::optional<std::uint64_t> read_max_project_file_bytes(std::string_view document) {
  auto doc = nlohmann::json::parse(document.begin(), document.end(), nullptr, false, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto it = doc.find("maxProjectFileBytes");
  if (it == doc.end() || !it->is_number_unsigned() || it->get<std::uint64_t>() == 0) return std::nullopt;
  return it->get<std::uint64_t>();
}

std::uint64_t max_project_file_bytes() {
  static const std::uint64_t bytes = [] {
    auto read = read_max_project_file_bytes(kLimitsDocument);
    if (!read) pv::shell::fatal_stop(kLimitsParseMessage, "`maxProjectFileBytes` must be a positive integer");
    return *read;
  }();
  return bytes;
}

}  // namespace pv::automation
