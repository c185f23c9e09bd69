// Geometry shared by the reconcile steps: reaction labels, projections, and the joist end
// patches (the outward extension and the span shortening).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connections/bearing.hpp"
#include "connections/joist.hpp"
#include "connections/reconcile_records.hpp"
#include "connections/reconcile_result.hpp"

namespace pv::model {

// "R" followed by ASCII digits naming 1 .. 10 (leading zeros allowed).
std::optional<std::uint32_t> parse_reaction_label(std::string_view label);

struct Projection {
  double ratio;     // 0 at the segment's start, 1 at its end, not clamped
  double distance;  // from the segment's infinite line
};

// None for a segment of no length, and for one whose squared length is not finite.
std::optional<Projection> project_point_onto_segment(double px, double py, const Segment& segment);

struct LineEndpointPatch {
  std::string arrayKey;
  std::string id;
  double x = 0;
  double y = 0;
  bool secondEnd = false;
};

// Moves the bearing end along the member's own line to the foot of the supporter's nearer end.
std::optional<LineEndpointPatch> compute_shorten_line_endpoint_patch_on_axis(
    const Segment& supported, const std::string& supportedId, const std::string& supportedArrayKey,
    const Segment& supporterNext, std::string_view reaction, double ratio);

struct JoistGeomPatch {
  std::string arrayKey;
  std::string id;
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> w;
  std::optional<double> h;
  std::optional<double> lengthFeet;
  std::optional<std::vector<JoistSupport>> supports;
};

MemberUpdate to_member_update(JoistGeomPatch patch);

struct ExtendContext {
  std::string joistId;
  std::string joistArrayKey;
  std::string reaction;
  std::string recordId;
  std::string supportingId;
  std::optional<std::string> joistTag;
  std::optional<std::string> supporterNextTag;
};

// The joist's end edge follows a supporter lengthened past a corner of that edge.
std::optional<std::pair<JoistGeomPatch, Banner>> detect_outwards_extend(const JoistBearingInput& input,
                                                                        const ExtendContext& context,
                                                                        const Segment& before,
                                                                        const Segment& after);

// Moves the joist's bearing end along the span onto the supporter's end it has passed.
std::optional<JoistGeomPatch> compute_shorten_span_patch(const JoistGeom& joist, const std::string& joistId,
                                                         const std::string& joistArrayKey,
                                                         const Segment& supporter, std::string_view reaction,
                                                         bool pastStart);

}  // namespace pv::model
