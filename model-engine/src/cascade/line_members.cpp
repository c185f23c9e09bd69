#include <cmath>

#include "cascade/cascade.hpp"

namespace pv::model {

namespace {

// Plain squares, so an infinite and a NaN component give a NaN distance.
double distance(Point p, Point q) {
  const double dx = p.x - q.x;
  const double dy = p.y - q.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

LinkedEndPosition cascade_line_member_endpoint_to_supporter_axis(
    const Segment& seg, const std::optional<double>& targetRatio, const Segment& beam,
    const Segment& originalBeam) {
  const Point o{originalBeam.x1, originalBeam.y1};
  const Point d{originalBeam.x2 - originalBeam.x1, originalBeam.y2 - originalBeam.y1};
  const double dd = d.x * d.x + d.y * d.y;
  const Point s{seg.x1, seg.y1};
  const Point e{seg.x2, seg.y2};

  double r = 0.0;
  if (targetRatio.has_value()) {
    r = *targetRatio;  // as given: neither clamped nor checked
  } else if (dd > 1.0) {
    // fmin/fmax pass over a NaN ratio, so an unreadable end sits at the beam's start.
    const auto clamped_ratio = [&](Point x) {
      return std::fmin(1.0, std::fmax(0.0, ((x.x - o.x) * d.x + (x.y - o.y) * d.y) / dd));
    };
    const double ts = clamped_ratio(s);
    const double te = clamped_ratio(e);
    const double dist_s = distance(s, {o.x + ts * d.x, o.y + ts * d.y});
    const double dist_e = distance(e, {o.x + te * d.x, o.y + te * d.y});
    r = dist_e > dist_s ? ts : te;  // a tie or a NaN distance takes the end point
  }

  const Point p{o.x + r * d.x, o.y + r * d.y};
  const double to_s = distance(s, p);
  const double to_e = distance(e, p);
  const bool second = std::isnan(to_s) || std::isnan(to_e) || to_e < to_s;

  LinkedEndPosition out;
  out.point = {beam.x1 + r * (beam.x2 - beam.x1), beam.y1 + r * (beam.y2 - beam.y1)};
  out.end = second ? LinkedEnd::end : LinkedEnd::start;
  return out;
}

std::vector<CascadeLineUpdate> cascade_line_members(const Segment& beam,
                                                    const Segment& originalBeam,
                                                    const std::vector<CascadeLineMember>& members) {
  std::vector<CascadeLineUpdate> out;
  out.reserve(members.size());
  for (const auto& m : members) {
    const auto moved =
        cascade_line_member_endpoint_to_supporter_axis(m.seg, m.targetRatio, beam, originalBeam);
    out.push_back({m.id, m.memberType, m.arrayKey, moved.end, moved.point.x, moved.point.y});
  }
  return out;
}

}  // namespace pv::model
