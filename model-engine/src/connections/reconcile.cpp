/*
 * Turns a reaction label and the supporter's geometry into an optional edit of the supported
 * member. The label picks the end concerned: a shortened line gets a new endpoint and a shortened
 * joist a new rectangle, with the opposite end held still, while a joist whose supporter grew is
 * widened across its span. Nothing is applied here. Patches are returned, to_member_update turns a
 * joist patch into the general update record, and an empty optional means there is no edit to
 * offer.
 */
#include "connections/reconcile.hpp"

#include <cmath>

#include "connections/reconcile_dispatch.hpp"

namespace pv::model {

namespace {

double distance(double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// The whole label must match: "R2" gives 2 and "R010" gives 10, while "R", "R0", "R11" and "R1a"
// give nothing.
std::optional<std::uint32_t> parse_reaction_label(std::string_view label) {
  if (label.size() < 2 || label[0] != 'R') return std::nullopt;
  std::uint32_t n = 0;
  bool too_large = false;
  for (std::size_t i = 1; i < label.size(); ++i) {
    const char c = label[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Adding digits stops once n passes 10, so n peaks at 109 and a long label cannot wrap round
    // to a valid number.
    if (!too_large) {
      n = n * 10 + static_cast<std::uint32_t>(c - '0');
      if (n > 10) too_large = true;  // stays invalid however many digits follow
    }
  }
  if (too_large || n < 1) return std::nullopt;
  return n;
}

std::optional<Projection> project_point_onto_segment(double px, double py, const Segment& s) {
  const double ex = s.x2 - s.x1;
  const double ey = s.y2 - s.y1;
  const double l2 = ey * ey + ex * ex;
  // A squared length that overflowed (or is NaN) gives no usable ratio: no projection.
  if (!(l2 > 0) || !std::isfinite(l2)) return std::nullopt;
  const double t = ((py - s.y1) * ey + (px - s.x1) * ex) / l2;
  const double fx = s.x1 + ex * t;
  const double fy = s.y1 + ey * t;
  const double dy = py - fy;
  const double dx = px - fx;
  return Projection{t, std::sqrt(dy * dy + dx * dx)};
}

// m is the end that moves and f the end that stays. s runs from f to m, so for R2 on (0, 0) to
// (100, 0) with the supporter's end at (80, 5), s is 0.8 and the new end is (80, 0).
std::optional<LineEndpointPatch> compute_shorten_line_endpoint_patch_on_axis(
    const Segment& supported, const std::string& supportedId, const std::string& supportedArrayKey,
    const Segment& supporterNext, std::string_view reaction, double ratio) {
  const auto n = parse_reaction_label(reaction);
  if (!n.has_value() || (*n != 1 && *n != 2)) return std::nullopt;
  const bool second = *n == 2;
  const double mx = second ? supported.x2 : supported.x1;
  const double my = second ? supported.y2 : supported.y1;
  const double fx = second ? supported.x1 : supported.x2;
  const double fy = second ? supported.y1 : supported.y2;
  const double ex = mx - fx;
  const double ey = my - fy;
  const double l2 = ey * ey + ex * ex;
  if (l2 == 0 || !std::isfinite(l2)) return std::nullopt;
  // ratio is the bearing end's place along the supporter: below 0 it lies before the first end,
  // otherwise the second end is taken.
  const double tx = ratio < 0 ? supporterNext.x1 : supporterNext.x2;
  const double ty = ratio < 0 ? supporterNext.y1 : supporterNext.y2;
  double s = ((ty - fy) * ey + (tx - fx) * ex) / l2;
  if (!std::isfinite(s)) return std::nullopt;
  if (s < 0) s = 0;
  if (s > 1) s = 1;
  const double px = fx + ex * s;
  const double py = fy + ey * s;
  if (distance(px, py, mx, my) <= 1e-6) return std::nullopt;
  // A foot behind the fixed end was clamped onto it, which leaves a length of 0 and fails this
  // minimum of 5.
  const double remaining = distance(px, py, fx, fy);
  if (!std::isfinite(remaining) || remaining < 5) return std::nullopt;
  return LineEndpointPatch{supportedArrayKey, supportedId, px, py, second};
}

MemberUpdate to_member_update(JoistGeomPatch p) {
  MemberUpdate u;
  u.arrayKey = std::move(p.arrayKey);
  u.id = std::move(p.id);
  u.patch.x = p.x;
  u.patch.y = p.y;
  u.patch.w = p.w;
  u.patch.h = p.h;
  u.patch.lengthFeet = p.lengthFeet;
  u.patch.supports = std::move(p.supports);
  return u;
}

std::optional<std::pair<JoistGeomPatch, Banner>> detect_outwards_extend(const JoistBearingInput& input,
                                                                        const ExtendContext& context,
                                                                        const Segment& before,
                                                                        const Segment& after) {
  if (!is_finite(before) || !is_finite(after)) return std::nullopt;
  const JoistGeom& g = input.joist;
  const auto n = parse_reaction_label(context.reaction);
  if (!n.has_value()) return std::nullopt;
  const bool first_end = *n == 1;
  // Reaction 1 owns the first end edge and the last reaction the far one; those between have no
  // end edge to stretch.
  if (!first_end && std::uint64_t{*n} != reaction_count(g)) return std::nullopt;
  if (segment_length(after) - segment_length(before) < 0.5) return std::nullopt;

  const SpanAxis axis = span_axis(g);
  // The end edge runs along the cross axis from C1 (cross coordinate a) to C2 (a + len).
  const double a = axis == SpanAxis::x ? g.y : g.x;
  const double len = axis == SpanAxis::x ? g.h : g.w;
  const double edge = axis == SpanAxis::x ? (first_end ? g.x : g.x + g.w) : (first_end ? g.y : g.y + g.h);
  const double c1x = axis == SpanAxis::x ? edge : a;
  const double c1y = axis == SpanAxis::x ? a : edge;
  const double c2x = axis == SpanAxis::x ? edge : a + len;
  const double c2y = axis == SpanAxis::x ? a + len : edge;

  std::optional<double> new_start;
  std::optional<double> new_size;
  const double ends[2][4] = {{before.x1, before.y1, after.x1, after.y1}, {before.x2, before.y2, after.x2, after.y2}};
  for (const auto& e : ends) {
    const double px = e[0], py = e[1], qx = e[2], qy = e[3];
    if (distance(px, py, qx, qy) < 0.5) continue;
    const double qa = axis == SpanAxis::x ? qy : qx;
    // The end must have started within 2 of the corner and now reach more than 2 beyond it. With a
    // = 0 and len = 100, an end going from 0 to -20 gives start -20 and size 120.
    if (distance(px, py, c1x, c1y) <= 2 && qa - a < -2) {
      new_size = new_size.value_or(len) + a - qa;
      new_start = qa;
    } else if (distance(px, py, c2x, c2y) <= 2 && qa - (a + len) > 2) {
      // The two branches combine in either order: if the other end also goes from 100 to 130, the
      // size becomes 130 + 20 = 150.
      new_size = qa - new_start.value_or(a);
    }
  }
  if (!new_start.has_value() && !new_size.has_value()) return std::nullopt;

  JoistGeomPatch patch;
  patch.arrayKey = context.joistArrayKey;
  patch.id = context.joistId;
  if (axis == SpanAxis::x) {
    patch.y = new_start;
    patch.h = new_size;
  } else {
    patch.x = new_start;
    patch.w = new_size;
  }
  Banner banner;
  banner.message = label_or(context.joistTag, context.joistId) + " extended to follow " +
                   label_or(context.supporterNextTag, context.supportingId);
  banner.recordId = context.recordId;
  return std::pair{std::move(patch), std::move(banner)};
}

std::optional<JoistGeomPatch> compute_shorten_span_patch(const JoistGeom& g, const std::string& joistId,
                                                         const std::string& joistArrayKey,
                                                         const Segment& supporter, std::string_view reaction,
                                                         bool pastStart) {
  const auto n = parse_reaction_label(reaction);
  if (!n.has_value()) return std::nullopt;
  // Labels other than 1 are taken as the far end, so the caller must have ruled out intermediate
  // reactions.
  const bool first_end = *n == 1;
  const SpanAxis axis = span_axis(g);
  const double tx = pastStart ? supporter.x1 : supporter.x2;
  const double ty = pastStart ? supporter.y1 : supporter.y2;
  const double tc = axis == SpanAxis::x ? tx : ty;

  JoistGeomPatch patch;
  patch.arrayKey = joistArrayKey;
  patch.id = joistId;
  double size = 0;
  const double old_size = axis == SpanAxis::x ? g.w : g.h;
  if (axis == SpanAxis::x) {
    // Moving the first end also moves the origin, so that the far end stays put: x = 0, w = 100
    // and tc = 20 give x = 20 and w = 80.
    size = first_end ? g.x + g.w - tc : tc - g.x;
    if (first_end) patch.x = tc;
    patch.w = size;
  } else {
    size = first_end ? g.y + g.h - tc : tc - g.y;
    if (first_end) patch.y = tc;
    patch.h = size;
  }
  if (!std::isfinite(size) || size < 5) return std::nullopt;

  if (g.lengthFeet.has_value() && std::isfinite(*g.lengthFeet) && *g.lengthFeet > 0 && old_size > 0 &&
      g.supports.size() >= 2) {
    const double length = *g.lengthFeet;
    // The joist's own drawing scale is kept: 100 units for 10 ft, cut to 80, gives 8 ft.
    const double new_length = size * (length / old_size);
    if (std::isfinite(new_length) && new_length > 0) {
      const double removed = length - new_length;
      std::vector<JoistSupport> stations = g.supports;
      for (auto& s : stations) {
        // Stations count from the first end. Cutting 2 ft there turns 0 and 10 into 0 and 8, the
        // clamp holding the first at 0; cutting the far end pulls 10 back to 8.
        if (first_end) {
          s.posFt -= removed;
          if (s.posFt < 0) s.posFt = 0;
        } else if (s.posFt > new_length) {
          s.posFt = new_length;
        }
      }
      patch.lengthFeet = new_length;
      patch.supports = std::move(stations);
    }
  }
  return patch;
}

}  // namespace pv::model
