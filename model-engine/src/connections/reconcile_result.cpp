#include "connections/reconcile_result.hpp"

#include "connections/writers.hpp"

namespace pv::model {

namespace {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

void write_option(Builder& b, const DecisionOption& o) {
  b.begin_object();
  write_string_member(b, "id", o.id);
  write_string_member(b, "label", o.label);
  b.key("updates");
  write_member_updates(b, o.updates);
  write_string_or_null(b, "warn", o.warn);
  b.end_object();
}

void write_pending_decision(Builder& b, const PendingDecision& d) {
  b.begin_object();
  write_string_member(b, "recordId", d.recordId);
  write_string_member(b, "decisionKind", d.decisionKind);
  write_string_member(b, "supportingId", d.supportingId);
  write_string_member(b, "supportedId", d.supportedId);
  write_string_member(b, "supportingTag", d.supportingTag);
  write_string_member(b, "supportedTag", d.supportedTag);
  write_string_member(b, "reactionLabel", d.reactionLabel);
  b.key("delta");
  b.begin_object();
  write_number_or_null(b, "feet", d.delta.feet);
  write_number_member(b, "distancePx", d.delta.distancePx);
  write_string_member(b, "direction", d.delta.direction);
  b.end_object();
  b.key("options");
  b.begin_array();
  for (const auto& o : d.options) write_option(b, o);
  b.end_array();
  b.end_object();
}

}  // namespace

MemberUpdate connection_ratio_update(const std::string& recordId, double targetRatio) {
  MemberUpdate u;
  u.arrayKey = "connections";
  u.id = recordId;
  u.patch.geometry = GeometryPatch{targetRatio};
  return u;
}

void write_member_patch(Builder& b, const MemberPatch& p) {
  b.begin_object();
  write_number_if_present(b, "x", p.x);
  write_number_if_present(b, "y", p.y);
  write_number_if_present(b, "w", p.w);
  write_number_if_present(b, "h", p.h);
  write_number_if_present(b, "x1", p.x1);
  write_number_if_present(b, "y1", p.y1);
  write_number_if_present(b, "x2", p.x2);
  write_number_if_present(b, "y2", p.y2);
  if (p.supports.has_value()) {
    b.key("supports");
    write_supports(b, *p.supports);
  }
  write_number_if_present(b, "lengthFeet", p.lengthFeet);
  write_number_if_present(b, "overrideLength", p.overrideLength);
  write_number_if_present(b, "leftOverhang", p.leftOverhang);
  write_number_if_present(b, "rightOverhang", p.rightOverhang);
  if (p.status.has_value()) write_string_member(b, "status", *p.status);
  if (p.clearLinkedBeamRefs) {
    b.key("clearLinkedBeamRefs");
    b.boolean(true);
  }
  if (p.geometry.has_value()) {
    b.key("geometry");
    b.begin_object();
    write_number_if_present(b, "targetRatio", p.geometry->targetRatio);
    b.end_object();
  }
  b.end_object();
}

void write_member_updates(Builder& b, const std::vector<MemberUpdate>& updates) {
  b.begin_array();
  for (const auto& u : updates) {
    b.begin_object();
    write_string_member(b, "arrayKey", u.arrayKey);
    write_string_member(b, "id", u.id);
    b.key("patch");
    write_member_patch(b, u.patch);
    b.end_object();
  }
  b.end_array();
}

void write_reconcile_result(Builder& b, const ReconcileResult& result) {
  std::visit(Overloaded{
                 [&](const NoChange&) { b.string("noChange"); },
                 [&](const AutoTranslate& r) {
                   b.begin_object();
                   b.key("autoTranslate");
                   b.begin_object();
                   b.key("updates");
                   write_member_updates(b, r.updates);
                   b.end_object();
                   b.end_object();
                 },
                 [&](const AutoExtend& r) {
                   b.begin_object();
                   b.key("autoExtend");
                   b.begin_object();
                   b.key("updates");
                   write_member_updates(b, r.updates);
                   b.key("banner");
                   if (r.banner.has_value()) {
                     b.begin_object();
                     write_string_member(b, "message", r.banner->message);
                     write_string_member(b, "recordId", r.banner->recordId);
                     b.end_object();
                   } else {
                     b.null();
                   }
                   b.end_object();
                   b.end_object();
                 },
                 [&](const PendingDecision& d) {
                   b.begin_object();
                   b.key("pendingDecision");
                   write_pending_decision(b, d);
                   b.end_object();
                 },
             },
             result);
}

std::string encode_reconcile_result(const ReconcileResult& result) {
  return encode_with([&](Builder& b) { write_reconcile_result(b, result); });
}

}  // namespace pv::model
