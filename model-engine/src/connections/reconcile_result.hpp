// The outcome of a reconcile step for one connection, and its JSON writer.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "connections/joist.hpp"
#include "pv/value/value.hpp"

namespace pv::model {

struct GeometryPatch {
  std::optional<double> targetRatio;
};

// The fields of one model record to replace; absent fields stay as they are.
struct MemberPatch {
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> w;
  std::optional<double> h;
  std::optional<double> x1;
  std::optional<double> y1;
  std::optional<double> x2;
  std::optional<double> y2;
  std::optional<std::vector<JoistSupport>> supports;
  std::optional<double> lengthFeet;
  std::optional<double> overrideLength;
  std::optional<double> leftOverhang;
  std::optional<double> rightOverhang;
  std::optional<std::string> status;
  bool clearLinkedBeamRefs = false;
  std::optional<GeometryPatch> geometry;
};

struct MemberUpdate {
  std::string arrayKey;
  std::string id;
  MemberPatch patch;
};

struct Banner {
  std::string message;
  std::string recordId;
};

struct Delta {
  std::optional<double> feet;
  double distancePx = 0;
  std::string direction;
};

struct DecisionOption {
  std::string id;
  std::string label;
  std::vector<MemberUpdate> updates;
  std::optional<std::string> warn;
};

struct PendingDecision {
  std::string recordId;
  std::string decisionKind;
  std::string supportingId;
  std::string supportedId;
  std::string supportingTag;
  std::string supportedTag;
  std::string reactionLabel;
  Delta delta;
  std::vector<DecisionOption> options;
};

struct NoChange {};
struct AutoTranslate {
  std::vector<MemberUpdate> updates;
};
struct AutoExtend {
  std::vector<MemberUpdate> updates;
  std::optional<Banner> banner;
};

using ReconcileResult = std::variant<NoChange, AutoTranslate, AutoExtend, PendingDecision>;

// The connection-record update that pins a connection's geometry to a ratio.
MemberUpdate connection_ratio_update(const std::string& recordId, double targetRatio);

// Writers; the patch and supports writers also serve the joist cascade's patch.
void write_member_patch(value::Builder& b, const MemberPatch& patch);
void write_member_updates(value::Builder& b, const std::vector<MemberUpdate>& updates);
void write_reconcile_result(value::Builder& b, const ReconcileResult& result);
std::string encode_reconcile_result(const ReconcileResult& result);

}  // namespace pv::model
