#pragma once
// The check-result record shared by the families; each family carries a subset of its keys.

#include <cmath>
#include <string>

#include "common/status.hpp"
#include "common/value.hpp"

namespace pv::calc {

struct CheckResult {
  std::string channel;
  bool available = true;
  double demand = 0.0;
  double capacity = 0.0;
  std::string unit;
  double unity = 0.0;
  std::string combo;
  Status status = Status::Ok;
  std::string codeRef;
  std::string note;
  Value intermediates = Value::object();
};

// Wood and steel answers carry every key; foundation answers all but `available`.
enum class ResultKeys { Full, NoAvailable };

inline Value to_value(const CheckResult& r, ResultKeys keys) {
  Value out = Value::object();
  out.str("channel", r.channel);
  if (keys == ResultKeys::Full) out.flag("available", r.available);
  out.num("demand", r.demand)
      .num("capacity", r.capacity)
      .str("unit", r.unit)
      .num("unity", r.unity)
      .str("combo", r.combo)
      .str("status", std::string(status_name(r.status)))
      .str("codeRef", r.codeRef)
      .str("note", r.note)
      .set("intermediates", r.intermediates);
  return out;
}

inline Value opt_number(bool present, double x) { return present ? Value::number(x) : Value::null(); }

}  // namespace pv::calc
