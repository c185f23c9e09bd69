#pragma once
#include <string_view>

namespace pv::calc {

enum class Status { Ok, Warn, Fail, Pending, NotApplicable };

constexpr std::string_view status_name(Status s) {
  switch (s) {
    case Status::Ok: return "OK";
    case Status::Warn: return "WARN";
    case Status::Fail: return "FAIL";
    case Status::Pending: return "PENDING";
    case Status::NotApplicable: return "N/A";
  }
  return "N/A";
}

// The shared threshold rule: above 1 fails, above 0.9 warns (0.9 and 1.0 themselves do not step up).
// A NaN unity fails: no number is not a pass.
constexpr Status status_from_unity(double unity) {
  if (!(unity <= 1.0)) return Status::Fail;
  if (unity > 0.9) return Status::Warn;
  return Status::Ok;
}

}  // namespace pv::calc
