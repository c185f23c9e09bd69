#pragma once
// The check-result record shared by the families. Each family's answer carries its own subset
// of the keys: WoodResult and SteelResult (BendingResult) every key in the order below,
// FoundationResult all but `available`; ConcreteResult channel, demand, capacity, unity, status,
// combo, codeRef, intermediates; MasonryResult the concrete keys and `note`, and without
// `intermediates` in its TMS 402-16 form (MasonryResultNoIntermediates).

#include <string>
#include <string_view>
#include <utility>

#include "common/object.hpp"
#include "common/status.hpp"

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
  Intermediates intermediates;

  // Sets demand, capacity, the unity by the shared rule (999 for a capacity of zero or less
  // against a demand, or a non-finite quotient) and the status from it.
  void rate(double demand_value, double capacity_value) {
    demand = demand_value;
    capacity = capacity_value;
    unity = unity_or_999(demand_value, capacity_value);
    status = status_from_unity(unity);
  }
  // A check that was not made: neither a pass nor a failure.
  void not_made(std::string why) {
    available = false;
    status = Status::NotApplicable;
    note = std::move(why);
  }
};

// A check result whose inputs were refused: status "N/A", no capacity, the refusal as its note (in
// the concrete shape, which has no `note`, as `intermediates.note`).
void refuse_answer(CheckResult& r, std::string_view note);

enum class ResultShape { full, no_available, concrete, masonry, masonry_no_intermediates };

template <ResultShape S>
struct ShapedResult : CheckResult {
  ShapedResult() = default;
  ShapedResult(CheckResult r) : CheckResult(std::move(r)) {}  // NOLINT: every shape is a check result
};

using WoodResult = ShapedResult<ResultShape::full>;
using SteelResult = ShapedResult<ResultShape::full>;
using BendingResult = SteelResult;
using FoundationResult = ShapedResult<ResultShape::no_available>;
using ConcreteResult = ShapedResult<ResultShape::concrete>;
using MasonryResult = ShapedResult<ResultShape::masonry>;
using MasonryResultNoIntermediates = ShapedResult<ResultShape::masonry_no_intermediates>;

template <ResultShape S>
void refuse_answer(ShapedResult<S>& r, std::string_view note) {
  refuse_answer(static_cast<CheckResult&>(r), note);
  if constexpr (S == ResultShape::concrete) r.intermediates.str("note", std::string(note));
}

template <ResultShape S>
void encode_value(value::Builder& out, const ShapedResult<S>& r) {
  // Wood, steel and footings: every key but `available` in the footing shape. Concrete and
  // masonry: status before combo, no unit, and (masonry) the note last.
  constexpr bool check_shape = S == ResultShape::full || S == ResultShape::no_available;
  out.begin_object();
  out.key("channel");
  out.string(r.channel);
  if constexpr (S == ResultShape::full) {
    out.key("available");
    out.boolean(r.available);
  }
  out.key("demand");
  out.number(r.demand);
  out.key("capacity");
  out.number(r.capacity);
  if constexpr (check_shape) {
    out.key("unit");
    out.string(r.unit);
  }
  out.key("unity");
  out.number(r.unity);
  if constexpr (check_shape) {
    out.key("combo");
    out.string(r.combo);
    out.key("status");
    out.string(status_name(r.status));
  } else {
    out.key("status");
    out.string(status_name(r.status));
    out.key("combo");
    out.string(r.combo);
  }
  out.key("codeRef");
  out.string(r.codeRef);
  if constexpr (check_shape) {
    out.key("note");
    out.string(r.note);
  }
  if constexpr (S != ResultShape::masonry_no_intermediates) {
    out.key("intermediates");
    r.intermediates.encode(out);
  }
  if constexpr (S == ResultShape::masonry || S == ResultShape::masonry_no_intermediates) {
    out.key("note");
    out.string(r.note);
  }
  out.end_object();
}

}  // namespace pv::calc
