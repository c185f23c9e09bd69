#include "wood/records.hpp"

namespace pv::calc::wood {

namespace {

using value::Error;
using value::Result;
using value::Value;

// A variant carrying a length: {"LengthFt": 12}.
Result<void> length_payload(const value::TaggedVariant& t, double& out) {
  if (!t.payload) return Error{"invalid type: unit variant, expected newtype variant"};
  return value::decode_value(*t.payload, out);
}

}  // namespace

Result<void> decode_value(Value v, WoodAllSpans& out) {
  static constexpr std::array<std::string_view, 4> names = {"FullyBraced", "TopFlangeBraced", "BottomFlangeBraced",
                                                            "LengthFt"};
  static constexpr std::array kinds = {AllSpansKind::FullyBraced, AllSpansKind::TopFlangeBraced,
                                       AllSpansKind::BottomFlangeBraced, AllSpansKind::LengthFt};
  PV_TRY_ASSIGN(auto t, value::decode_tagged(v, "WoodAllSpans", names));
  out = WoodAllSpans{};
  out.kind = kinds[t.index];
  if (out.kind == AllSpansKind::LengthFt) PV_TRY(length_payload(t, out.lengthFt));
  return {};
}

Result<void> decode_value(Value v, WoodSpanBracing& out) {
  static constexpr std::array<std::string_view, 5> names = {"FullyBraced", "FullyUnbraced", "TopFlangeBraced",
                                                            "BottomFlangeBraced", "LengthFt"};
  static constexpr std::array kinds = {SpanBracingKind::FullyBraced, SpanBracingKind::FullyUnbraced,
                                       SpanBracingKind::TopFlangeBraced, SpanBracingKind::BottomFlangeBraced,
                                       SpanBracingKind::LengthFt};
  PV_TRY_ASSIGN(auto t, value::decode_tagged(v, "WoodSpanBracing", names));
  out = WoodSpanBracing{};
  out.kind = kinds[t.index];
  if (out.kind == SpanBracingKind::LengthFt) PV_TRY(length_payload(t, out.lengthFt));
  return {};
}

// The payload of WoodBracing::Detailed.
struct DetailedBracing {
  std::optional<WoodAllSpans> all_spans;
  std::vector<WoodSpanBracing> per_span;
};

template <>
struct RecordTraits<DetailedBracing> {
  static constexpr std::string_view name = "WoodBracing::Detailed";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {optional<&DetailedBracing::all_spans>("all_spans"),
                                        defaulted<&DetailedBracing::per_span>("per_span")};
};

Result<void> decode_value(Value v, WoodBracing& out) {
  static constexpr std::array<std::string_view, 3> names = {"Full", "None", "Detailed"};
  static constexpr std::array kinds = {BracingKind::Full, BracingKind::None, BracingKind::Detailed};
  PV_TRY_ASSIGN(auto t, value::decode_tagged(v, "WoodBracing", names));
  out = WoodBracing{};
  out.kind = kinds[t.index];
  if (out.kind != BracingKind::Detailed) return {};
  if (!t.payload) return Error{"invalid type: unit variant, expected struct variant"};
  DetailedBracing detailed;
  PV_TRY(value::decode_value(*t.payload, detailed));
  out.all_spans = std::move(detailed.all_spans);
  out.per_span = std::move(detailed.per_span);
  return {};
}

namespace {

constexpr std::string_view kAllSpansNames[] = {"FullyBraced", "TopFlangeBraced", "BottomFlangeBraced", "LengthFt"};
constexpr std::string_view kSpanNames[] = {"FullyBraced", "FullyUnbraced", "TopFlangeBraced", "BottomFlangeBraced",
                                           "LengthFt"};
constexpr std::string_view kBracingNames[] = {"Full", "None", "Detailed"};

// A variant that carries a length walks it as the record's `LengthFt`; another walks its name.
void walk_length_variant(value::Walker& w, std::string_view record, bool has_length, double length,
                         std::string_view name) {
  w.enter_record(record);
  if (has_length) {
    w.enter_field("LengthFt");
    w.number(length);
    w.leave();
  } else {
    w.variant(name);
  }
  w.leave_record();
}

void describe_length_variant(value::Describer& d, std::string_view record) {
  if (!d.enter_record(record)) return;
  d.enter_field("LengthFt");
  d.number(false);
  d.leave_field();
  d.leave_record();
}

}  // namespace

void pv_walk(value::Walker& w, WoodAllSpans& x) {
  walk_length_variant(w, "WoodAllSpans", x.kind == AllSpansKind::LengthFt, x.lengthFt,
                      kAllSpansNames[static_cast<std::size_t>(x.kind)]);
}

void pv_walk(value::Walker& w, WoodSpanBracing& x) {
  walk_length_variant(w, "WoodSpanBracing", x.kind == SpanBracingKind::LengthFt, x.lengthFt,
                      kSpanNames[static_cast<std::size_t>(x.kind)]);
}

void pv_walk(value::Walker& w, WoodBracing& x) {
  w.enter_record("WoodBracing");
  if (x.kind == BracingKind::Detailed) {
    w.enter_field("Detailed");
    w.enter_record(RecordTraits<DetailedBracing>::name);
    w.enter_field("all_spans");
    value::walk_value(w, x.all_spans);
    w.leave();
    w.enter_field("per_span");
    value::walk_value(w, x.per_span);
    w.leave();
    w.leave_record();
    w.leave();
  } else {
    w.variant(kBracingNames[static_cast<std::size_t>(x.kind)]);
  }
  w.leave_record();
}

void pv_describe(value::Describer& d, const WoodAllSpans*) { describe_length_variant(d, "WoodAllSpans"); }

void pv_describe(value::Describer& d, const WoodSpanBracing*) { describe_length_variant(d, "WoodSpanBracing"); }

void pv_describe(value::Describer& d, const WoodBracing*) {
  if (!d.enter_record("WoodBracing")) return;
  d.enter_field("Detailed");
  value::describe_type<DetailedBracing>(d);
  d.leave_field();
  d.leave_record();
}

}  // namespace pv::calc::wood
