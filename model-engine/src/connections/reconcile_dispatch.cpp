/*
 * Checks whether a supported member still rests on its supporter after the supporter has changed,
 * and describes the edits that would settle the connection. The line, joist and column steps
 * answer through ReconcileResult with no change, automatic updates or a pending decision of two
 * options, though the line step makes no automatic updates. The floor and roof step has its own
 * result type, which the writer at the end encodes. The steps share no state: they reject unusable
 * input first, locate the bearing along the new supporter, and return updates without touching
 * their input.
 */
#include "connections/reconcile_dispatch.hpp"

#include <algorithm>
#include <cmath>

#include "connections/format.hpp"
#include "connections/reconcile.hpp"
#include "connections/supporter.hpp"
#include "connections/writers.hpp"

namespace pv::model {

namespace {

// The band beyond a supporter's ends inside which a bearing still counts as on it.
bool within_ratio_band(double t) { return t >= -0.01 && t <= 1.01; }

}  // namespace

std::string label_or(const std::optional<std::string>& tag, const std::string& fallback) {
  if (tag.has_value() && !tag->empty()) return *tag;
  return fallback;
}

// --- line bearing -----------------------------------------------------------------------------

ReconcileResult reconcile_line_on_line(const LineBearingInput& in, std::string_view action, bool isWall) {
  if (!is_finite(in.supported) || !is_finite(in.supporterNext)) return NoChange{};
  const auto n = parse_reaction_label(in.reaction);
  if (!n.has_value() || (*n != 1 && *n != 2)) return NoChange{};
  const double bx = *n == 1 ? in.supported.x1 : in.supported.x2;
  const double by = *n == 1 ? in.supported.y1 : in.supported.y2;
  // The bearing end is placed on the supporter's infinite line, so the ratio shows both whether it
  // overran and past which end. On a supporter 100 long, an end at 100.5 has ratio 1.005 and still
  // bears, while one at 120 has ratio 1.2 and needs a decision.
  const auto projection = project_point_onto_segment(bx, by, in.supporterNext);
  if (!projection.has_value()) return NoChange{};
  const double t = projection->ratio;
  if (within_ratio_band(t)) return NoChange{};

  // A supporter without a usable length counts as 0 ft, which turns scale off and leaves the
  // labels and the delta without feet.
  const double supporter_ft = get_supporter_length_feet(in.supporterNextLen).value_or(0.0);
  const double supporter_px = segment_length(in.supporterNext);
  const bool scale = supporter_px != 0 && supporter_ft != 0;
  const std::string supporting_tag = label_or(in.supporterNextTag, in.supportingId);
  const std::string supported_tag = label_or(in.supportedTag, in.supportedId);
  const std::string& reaction_label = in.reaction;

  // Both options carry this update, which ties the connection to the supporter end that was
  // passed: 0 for the start, 1 for the end.
  const MemberUpdate connection = connection_ratio_update(in.recordId, t < 0 ? 0.0 : 1.0);
  const auto shorten = compute_shorten_line_endpoint_patch_on_axis(in.supported, in.supportedId,
                                                                   in.supportedArrayKey, in.supporterNext,
                                                                   in.reaction, t);
  const double r = t < 0 ? -t : t - 1;
  // Read only when scale holds. A ratio of 1.2 on a supporter of 100 px and 20 ft gives an overrun
  // of 20 px, or 4 ft.
  const double feet = (r * supporter_px) * (supporter_ft / supporter_px);

  std::optional<MemberUpdate> shorten_update;
  if (shorten.has_value()) {
    MemberUpdate u;
    u.arrayKey = shorten->arrayKey;
    u.id = shorten->id;
    // The patch names the end that moves, and just that end's pair of coordinates is written.
    if (shorten->secondEnd) {
      u.patch.x2 = shorten->x;
      u.patch.y2 = shorten->y;
    } else {
      u.patch.x1 = shorten->x;
      u.patch.y1 = shorten->y;
    }
    const bool has_length = in.supportedLengthFeet.has_value() && std::isfinite(*in.supportedLengthFeet);
    const bool has_override =
        in.supportedOverrideLength.has_value() && std::isfinite(*in.supportedOverrideLength);
    // Stored lengths are rewritten for walls alone, and a field that was absent or not finite
    // stays unset rather than being introduced by the shortening.
    if (isWall && scale && (has_length || has_override)) {
      const double fx = shorten->secondEnd ? in.supported.x1 : in.supported.x2;
      const double fy = shorten->secondEnd ? in.supported.y1 : in.supported.y2;
      const double dx = shorten->x - fx;
      const double dy = shorten->y - fy;
      // The supporter's scale converts the remaining length: 80 px at 20 ft per 100 px is 16 ft.
      const double length = std::sqrt(dx * dx + dy * dy) * (supporter_ft / supporter_px);
      if (std::isfinite(length) && length > 0) {
        if (has_length) u.patch.lengthFeet = length;
        if (has_override) u.patch.overrideLength = length;
      }
    }
    shorten_update = std::move(u);
  }

  std::string first_label;
  std::string second_label;
  if (scale) {
    first_label = "Create cantilever (" + supported_tag + " extends " + fixed_decimals(feet, 2) + " ft past " +
                  supporting_tag + ")";
    second_label = "Shorten " + supported_tag + " so " + reaction_label + " aligns with " + supporting_tag;
  } else {
    first_label = "Create cantilever";
    second_label = "Shorten " + supported_tag;
  }

  PendingDecision d;
  d.recordId = in.recordId;
  d.decisionKind = "cantileverOrTruncate";
  d.supportingId = in.supportingId;
  d.supportedId = in.supportedId;
  d.supportingTag = supporting_tag;
  d.supportedTag = supported_tag;
  d.reactionLabel = reaction_label;
  d.delta.feet = scale ? std::optional<double>(feet) : std::nullopt;
  // This is measured square to the supporter's line, so an end that overran straight along that
  // line reports 0 here and shows its overrun in delta.feet.
  d.delta.distancePx = projection->distance;
  d.delta.direction = t < 0 ? "pastStart" : "pastEnd";
  d.options.push_back(DecisionOption{"createCantilever", std::move(first_label), {connection}, std::nullopt});
  DecisionOption second{std::string(action), std::move(second_label), {}, std::nullopt};
  // The option is offered even when no shortening was possible, for example when under 5 units
  // would remain; it then holds just the connection update.
  if (shorten_update.has_value()) second.updates.push_back(std::move(*shorten_update));
  second.updates.push_back(connection);
  d.options.push_back(std::move(second));
  return d;
}

// --- joist bearing ----------------------------------------------------------------------------

ReconcileResult reconcile_joist_bearing(const JoistBearingInput& in) {
  const JoistGeom& g = in.joist;
  // A zero, negative or NaN size fails the "greater than 0" test, so the span and bearing
  // arithmetic below can rely on a real rectangle.
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.w) || !(g.w > 0) || !std::isfinite(g.h) ||
      !(g.h > 0)) {
    return NoChange{};
  }
  if (!is_finite(in.supporterNext)) return NoChange{};

  const double supporter_ft = get_supporter_length_feet(in.supporterNextLen).value_or(0.0);
  const double supporter_px = segment_length(in.supporterNext);
  const bool scale = supporter_ft > 0 && supporter_px > 0;
  const double px_per_ft = scale ? supporter_px / supporter_ft : 0.0;
  const SpanAxis axis = span_axis(g);

  const auto n = parse_reaction_label(in.reaction);
  if (!n.has_value()) return NoChange{};
  const std::uint64_t count = reaction_count(g);
  bool first_end = false;
  // Only a bearing at one of the joist's two ends can overhang or be shortened, so an intermediate
  // reaction ends the step here.
  if (*n == 1) {
    first_end = true;
  } else if (std::uint64_t{*n} != count) {
    return NoChange{};
  }

  const double span_px = axis == SpanAxis::x ? g.w : g.h;
  // s is pixels per foot. The supporter's scale comes first; without it the joist's own is used,
  // so a 200 px span of 20 ft gives 10. It stays 0 when neither is known.
  double s = 0;
  if (scale) {
    s = px_per_ft;
  } else if (g.lengthFeet.has_value() && *g.lengthFeet > 0) {
    s = span_px / *g.lengthFeet;
  }

  double existing = 0;
  // With two or more supports the overhang comes from the stations: supports at 2 and 18 on a 20
  // ft joist give 2 ft at either end. Otherwise the stored overhang for that side is used.
  if (g.supports.size() >= 2) {
    if (first_end) {
      existing = g.supports.front().posFt;
    } else {
      // Without a length the last station stands in for it, giving an overhang of 0; the max stops
      // a station beyond the length from giving a negative one.
      const double lj = g.lengthFeet.has_value() ? *g.lengthFeet : g.supports.back().posFt;
      existing = std::max(0.0, lj - g.supports.back().posFt);
    }
  } else {
    existing = (first_end ? in.joistLeftOverhang : in.joistRightOverhang).value_or(0.0);
  }
  // An overhang in feet cannot be placed on the drawing without a scale, so the bearing position
  // would be unknown.
  if (s <= 0 && existing > 0) return NoChange{};

  // The bearing line lies at the joist's outermost support, `existing` ft inside its end.
  const double o = s * existing;
  // b is the bearing's coordinate along the span. With x = 0, w = 200, s = 10 and 2 ft of overhang
  // it is 20 at the first end and 180 at the last.
  double b = 0;
  Segment bearing;
  if (axis == SpanAxis::x) {
    b = first_end ? g.x + o : g.x + g.w - o;
    bearing = Segment{b, g.y, b, g.y + g.h};
  } else {
    b = first_end ? g.y + o : g.y + g.h - o;
    bearing = Segment{g.x, b, g.x + g.w, b};
  }
  const double sa = axis == SpanAxis::x ? in.supporterNext.x1 : in.supporterNext.y1;
  const double sb = axis == SpanAxis::x ? in.supporterNext.x2 : in.supporterNext.y2;
  // The supporter may be drawn in either direction, so its extent along the span is sorted before
  // the comparison.
  const double lo = std::min(sa, sb);
  const double hi = std::max(sa, sb);
  // The tolerance is half a foot when the scale is known and 2 px otherwise.
  const double band = scale ? 0.5 * px_per_ft : 2.0;

  // The bearing still lies within the supporter's extent, so no decision is needed. What remains
  // is a supporter that grew past a corner of the joist's end edge, which widens the joist
  // automatically.
  if (lo - band <= b && b <= hi + band) {
    const ExtendContext context{in.joistId,      in.joistArrayKey, in.reaction,        in.recordId,
                                in.supportingId, in.joistTag,      in.supporterNextTag};
    auto extended = detect_outwards_extend(in, context, in.supporterPrev, in.supporterNext);
    if (!extended.has_value()) return NoChange{};
    AutoExtend result;
    result.updates.push_back(to_member_update(std::move(extended->first)));
    result.banner = std::move(extended->second);
    return result;
  }

  const double gap = b < lo ? lo - b : b - hi;
  // The comparison flips when the supporter runs backwards. For ends at 300 and then 100 with b =
  // 50, b is below lo, but the end it passed is the second one, so this is false.
  const bool past_start = (b < lo) != (sb < sa);
  const auto p1 = project_point_onto_segment(bearing.x1, bearing.y1, in.supporterNext);
  const auto p2 = project_point_onto_segment(bearing.x2, bearing.y2, in.supporterNext);
  // The nearer end of the bearing edge gives the reported distance; a supporter with no usable
  // direction has no projection, and the gap along the span replaces it.
  const double distance_px = (p1.has_value() && p2.has_value()) ? std::min(p1->distance, p2->distance) : gap;
  const double feet = scale ? supporter_ft / supporter_px * gap : 0.0;
  const std::string_view side = first_end ? "left" : "right";

  const std::string supporting_tag = label_or(in.supporterNextTag, in.supportingId);
  const std::string supported_tag = label_or(in.joistTag, in.supportedId);
  const MemberUpdate connection = connection_ratio_update(in.recordId, past_start ? 0.0 : 1.0);

  MemberUpdate cantilever;
  cantilever.arrayKey = in.joistArrayKey;
  cantilever.id = in.joistId;
  // The new overhang adds to the old: 2 ft already there and a gap of 3 ft make 5. Without a scale
  // the gap has no value in feet, so the existing figure is written back.
  const double overhang = scale ? existing + feet : existing;
  if (first_end) {
    cantilever.patch.leftOverhang = overhang;
  } else {
    cantilever.patch.rightOverhang = overhang;
  }
  if (g.supports.size() >= 2 && scale && std::isfinite(feet) && feet > 0) {
    const double base = g.lengthFeet.has_value() ? *g.lengthFeet : g.supports.back().posFt;
    const double new_length = base + feet;
    if (std::isfinite(new_length) && new_length > 0) {
      cantilever.patch.lengthFeet = new_length;
      std::vector<JoistSupport> stations = g.supports;
      // Stations count from the first end, so lengthening there by 3 ft moves supports at 2 and 18
      // to 5 and 21, matching the 5 ft overhang. Lengthening the far end leaves them in place.
      for (auto& st : stations) st.posFt += first_end ? feet : 0.0;
      cantilever.patch.supports = std::move(stations);
    }
  }
  std::optional<std::string> warn;
  // The warning goes with the cantilever option, since that one adds to an overhang already
  // present.
  if (existing > 0) {
    warn = supported_tag + " already has a " + fixed_decimals(existing, 2) + " ft " + std::string(side) +
           " overhang \xE2\x80\x94 cantilever stacks.";
  }

  auto shorten = compute_shorten_span_patch(g, in.joistId, in.joistArrayKey, in.supporterNext, in.reaction,
                                            past_start);
  std::string first_label;
  std::string second_label;
  if (scale) {
    first_label = "Create cantilever (" + fixed_decimals(feet, 2) + " ft overhang past " + supporting_tag + ")";
    second_label = "Shorten " + supported_tag + " so " + in.reaction + " aligns with " + supporting_tag;
  } else {
    first_label = "Create cantilever";
    second_label = "Shorten " + supported_tag;
  }

  PendingDecision d;
  d.recordId = in.recordId;
  d.decisionKind = "cantileverOrTruncate";
  d.supportingId = in.supportingId;
  d.supportedId = in.supportedId;
  d.supportingTag = supporting_tag;
  d.supportedTag = supported_tag;
  d.reactionLabel = in.reaction;
  d.delta.feet = scale ? std::optional<double>(feet) : std::nullopt;
  d.delta.distancePx = distance_px;
  d.delta.direction = past_start ? "pastStart" : "pastEnd";
  d.options.push_back(
      DecisionOption{"createCantilever", std::move(first_label), {std::move(cantilever), connection}, warn});
  DecisionOption second{"shortenSpan", std::move(second_label), {}, std::nullopt};
  // If the cut would leave under 5 units there is no shortening patch, and the option holds the
  // connection update by itself.
  if (shorten.has_value()) second.updates.push_back(to_member_update(std::move(*shorten)));
  second.updates.push_back(connection);
  d.options.push_back(std::move(second));
  return d;
}

// --- column above beam ------------------------------------------------------------------------

NearestPoint nearest_point_on_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  // A segment with no length has no direction to project on, so its first point is the answer and
  // the division below is avoided.
  if (l2 <= 0) return NearestPoint{a, 0.0, std::hypot(p.x - a.x, p.y - a.y)};
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  // Clamping keeps the answer on the segment: for (13, 4) against (0, 0) to (10, 0), t drops from
  // 1.3 to 1, the point is (10, 0) and the distance 5.
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  const Point nearest{a.x + t * dx, a.y + t * dy};
  return NearestPoint{nearest, t, std::hypot(p.x - nearest.x, p.y - nearest.y)};
}

// Only the position is set, so the column's link to its beam is left as it is.
MemberUpdate column_translate_update(const ColumnAboveBeamInput& in, Point target) {
  MemberUpdate u;
  u.arrayKey = in.colArrayKey;
  u.id = in.colId;
  u.patch.x = target.x;
  u.patch.y = target.y;
  return u;
}

ReconcileResult reconcile_column_above_beam(const ColumnAboveBeamInput& in) {
  if (!std::isfinite(in.colX) || !std::isfinite(in.colY)) return NoChange{};
  // A column linked to another beam, or to none, is not affected by this one.
  if (!in.colLinkedBeamId.has_value() || *in.colLinkedBeamId != in.supportingId) return NoChange{};
  const Segment& next = in.beamNext;
  const Segment& prev = in.beamPrev;
  if (!is_finite(next) || !is_finite(prev)) return NoChange{};
  // This is the largest change in a single coordinate, not a distance: an end that shifts by 0.4
  // in both x and y counts as 0.4 and stays under the limit.
  const double movement = std::max({std::abs(next.x1 - prev.x1), std::abs(next.y1 - prev.y1),
                                    std::abs(next.x2 - prev.x2), std::abs(next.y2 - prev.y2)});
  if (movement < 0.5) return NoChange{};

  const Point c{in.colX, in.colY};
  const Point a{next.x1, next.y1};
  const Point b{next.x2, next.y2};
  const double dist = nearest_point_on_segment(c, a, b).distance;
  const double l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
  if (l2 <= 0) return NoChange{};
  // The ratio is worked out again without clamping, because the clamped one cannot show that the
  // column lies beyond the beam's end.
  const double t = ((c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y)) / l2;
  const double threshold =
      in.thresholdPx.has_value() && std::isfinite(*in.thresholdPx) ? *in.thresholdPx : 50.0;
  const bool in_band = within_ratio_band(t);

  // The column is still close enough, so it stays where it is and only its recorded place along
  // the beam is refreshed.
  if (in_band && dist < threshold) {
    // The band allows a little beyond the ends, so 1.005 is stored as 1.
    const double r = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
    // A missing ratio is compared as 0, so a column at the beam's start produces no update.
    const double current = in.recordTargetRatio.value_or(0.0);
    if (std::abs(current - r) < 1e-6) return NoChange{};
    AutoExtend result;
    result.updates.push_back(connection_ratio_update(in.recordId, r));
    return result;
  }

  double distance_px = dist;
  if (!in_band) {
    // The overrun is turned from a ratio into a length: 1.2 on a beam 200 long is 40, and the
    // reported distance is at least that.
    const double overhang = (t < 0 ? -t : t - 1) * std::sqrt(l2);
    distance_px = std::max(dist, overhang);
  }
  const std::string supporting_tag = label_or(in.beamNextTag, in.supportingId);
  const std::string supported_tag = label_or(in.colTag, in.supportedId);

  PendingDecision d;
  d.recordId = in.recordId;
  d.decisionKind = "translateOrDisconnectColumn";
  d.supportingId = in.supportingId;
  d.supportedId = in.supportedId;
  d.supportingTag = supporting_tag;
  d.supportedTag = supported_tag;
  d.reactionLabel = in.reaction.empty() ? std::string("R1") : in.reaction;
  d.delta.distancePx = distance_px;
  d.delta.direction = "follow";

  DecisionOption translate{"translateWithBeam",
                           "Translate " + supported_tag + " with " + supporting_tag + " (" +
                               fixed_decimals(distance_px, 0) + " px)",
                           {},
                           std::nullopt};
  // Without a target position the option is still listed, but it carries no updates.
  if (in.translateTarget.has_value()) translate.updates.push_back(column_translate_update(in, *in.translateTarget));

  DecisionOption disconnect{"disconnect",
                            "Disconnect " + supported_tag + " from " + supporting_tag + " \xE2\x80\x94 keep " +
                                supported_tag + " where it was",
                            {},
                            std::nullopt};
  // Disconnecting writes the column's input position back and clears its beam references, while
  // the second update marks the connection record. Together they end the link on both sides.
  MemberUpdate column;
  column.arrayKey = in.colArrayKey;
  column.id = in.colId;
  column.patch.x = in.colX;
  column.patch.y = in.colY;
  column.patch.clearLinkedBeamRefs = true;
  MemberUpdate orphan;
  orphan.arrayKey = "connections";
  orphan.id = in.recordId;
  orphan.patch.status = "orphan_brokenGeom";
  disconnect.updates.push_back(std::move(column));
  disconnect.updates.push_back(std::move(orphan));

  d.options.push_back(std::move(translate));
  d.options.push_back(std::move(disconnect));
  return d;
}

// --- floor and roof system --------------------------------------------------------------------

FrsReconcileResult reconcile_floor_roof_system(const FrsReconcileInput& in) {
  if (!is_finite(in.supporterNext)) return std::nullopt;
  const std::size_t n = in.polygon.size();
  if (n < 3) return std::nullopt;
  if (in.bearingEdges.empty()) return std::nullopt;

  // These pointers refer to elements of in.bearingEdges, which is not changed while they are in
  // use.
  std::vector<const FrsBearingEdge*> matching;
  for (const auto& e : in.bearingEdges) {
    if (e.supportRefId.has_value() && *e.supportRefId == in.supportingId) matching.push_back(&e);
  }
  if (matching.empty()) return std::nullopt;

  const double ax = in.supporterNext.x1;
  const double ay = in.supporterNext.y1;
  const double dx = in.supporterNext.x2 - ax;
  const double dy = in.supporterNext.y2 - ay;
  const double l2 = dx * dx + dy * dy;
  // A supporter shorter than 1 unit is treated as having no direction; this also keeps the
  // division by l2 away from zero.
  if (l2 < 1) return std::nullopt;

  const auto count = static_cast<std::int64_t>(n);
  // Neighbouring edges share a vertex. With edges 0 and 1 both matching, vertex 1 is tested once
  // and listed under edge 0, so it cannot appear twice.
  std::vector<bool> seen(n, false);
  std::vector<FrsOutOfRangeVertex> out_of_range;
  for (const FrsBearingEdge* e : matching) {
    // Reduced before adding 1, so that the largest index cannot overflow.
    const std::int64_t i = ((e->edgeIndex % count) + count) % count;
    // The last edge closes the polygon: with 4 vertices, edge 3 joins vertices 3 and 0, and an
    // index of -1 also reduces to 3.
    const std::int64_t j = (i + 1) % count;
    for (const std::int64_t v : {i, j}) {
      const auto vi = static_cast<std::size_t>(v);
      if (seen[vi]) continue;
      seen[vi] = true;
      const Point& p = in.polygon[vi];
      // A vertex that is not finite is left out of the test and keeps its value in the clamped
      // polygon.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      const double t = ((p.x - ax) * dx + (p.y - ay) * dy) / l2;
      if (within_ratio_band(t)) continue;
      // The vertex goes to the supporter's end itself, not to the nearest point on its line: on
      // (0, 0) to (100, 0), the vertex (120, 5) snaps to (100, 0) and loses its offset of 5.
      const Point snap = t < 0 ? Point{ax, ay} : Point{in.supporterNext.x2, in.supporterNext.y2};
      // The edge index is stored as given, even if negative or too large, while the vertex index
      // is the reduced one and can index the polygon directly.
      out_of_range.push_back(FrsOutOfRangeVertex{e->edgeIndex, static_cast<std::uint64_t>(vi), t, snap});
    }
  }
  if (out_of_range.empty()) return std::nullopt;

  FrsClampDecision d;
  d.recordId = in.recordId;
  d.supportingId = in.supportingId;
  d.supportedId = in.supportedId;
  d.supportingTag = label_or(in.supporterNextTag, in.supportingId);
  d.supportedTag = label_or(in.frsTag, in.supportedId);
  // One match is named by its index, as in "edge 3"; several are given as a count, as in "2
  // edges".
  d.edgeIdxLabel = matching.size() == 1 ? "edge " + decimal(matching.front()->edgeIndex)
                                        : decimal(static_cast<std::uint64_t>(matching.size())) + " edges";
  d.clampedPolygon = in.polygon;
  // Changes go into the copy, so vertices in range keep their positions and the input polygon
  // stays as it was.
  for (const auto& v : out_of_range) d.clampedPolygon[static_cast<std::size_t>(v.vertexIndex)] = v.snapTo;
  d.matchingEdgeIndices.reserve(matching.size());
  // Matching edges are listed whether or not one of their vertices was out of range.
  for (const FrsBearingEdge* e : matching) d.matchingEdgeIndices.push_back(e->edgeIndex);
  // Moved last, because the clamping loop above still reads this list.
  d.outOfRangeVertices = std::move(out_of_range);
  return d;
}

// No change is written as a bare string, and a decision as an object whose single key is
// "clampOrDisconnect", so a reader can tell them apart by the kind of value.
void write_frs_reconcile_result(Builder& b, const FrsReconcileResult& result) {
  if (!result.has_value()) {
    b.string("noChange");
    return;
  }
  const FrsClampDecision& d = *result;
  b.begin_object();
  b.key("clampOrDisconnect");
  b.begin_object();
  write_string_member(b, "recordId", d.recordId);
  write_string_member(b, "supportingId", d.supportingId);
  write_string_member(b, "supportedId", d.supportedId);
  write_string_member(b, "supportingTag", d.supportingTag);
  write_string_member(b, "supportedTag", d.supportedTag);
  write_string_member(b, "edgeIdxLabel", d.edgeIdxLabel);
  b.key("outOfRangeVertices");
  b.begin_array();
  for (const auto& v : d.outOfRangeVertices) {
    b.begin_object();
    b.key("edgeIndex");
    b.integer(v.edgeIndex);
    b.key("vertexIndex");
    b.unsigned_integer(v.vertexIndex);
    write_number_member(b, "ratio", v.ratio);
    b.key("snapTo");
    write_point(b, v.snapTo);
    b.end_object();
  }
  b.end_array();
  b.key("clampedPolygon");
  write_points(b, d.clampedPolygon);
  b.key("matchingEdgeIndices");
  b.begin_array();
  for (const std::int64_t i : d.matchingEdgeIndices) b.integer(i);
  b.end_array();
  b.end_object();
  b.end_object();
}

std::string encode_frs_reconcile_result(const FrsReconcileResult& result) {
  return encode_with([&](Builder& b) { write_frs_reconcile_result(b, result); });
}

}  // namespace pv::model
