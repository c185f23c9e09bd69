#include "connections/joist.hpp"

namespace pv::model {

double joist_angle(const JoistGeom& g) {
  if (g.joistAngle.has_value()) return *g.joistAngle;
  return g.rotated ? 90.0 : 0.0;
}

SpanAxis span_axis(const JoistGeom& g) {
  const double theta = joist_angle(g);
  return (theta > 45.0 && theta < 135.0) ? SpanAxis::x : SpanAxis::y;
}

std::uint64_t reaction_count(const JoistGeom& g) {
  if (g.supports.size() >= 2) return g.supports.size();
  if (g.numSpans.has_value() && *g.numSpans != 0) return std::uint64_t{*g.numSpans} + 1;
  return 2;
}

}  // namespace pv::model
