#include "cascade/support_positions.hpp"

#include <cmath>

#include "connections/format.hpp"

namespace pv::model {

std::vector<SupportPosition> get_support_positions(const LinearMember& beam) {
  const Point a{beam.x1, beam.y1};
  const Point b{beam.x2, beam.y2};
  std::vector<SupportPosition> out;
  // A NaN length is not "shorter than 1 px": such a beam goes on to the steps below.
  if (member_length(beam) < 1.0) {
    out.push_back({reaction_label(1), a, 0, false});
    return out;
  }
  if (!beam.geometry.has_value() || beam.geometry->supports.empty()) {
    out.push_back({reaction_label(1), a, 0, false});
    out.push_back({reaction_label(2), b, 1, false});
    return out;
  }
  const BeamGeometry& g = *beam.geometry;

  double length = 1.0;
  if (g.lengthFeet.has_value() && *g.lengthFeet != 0.0) {
    length = *g.lengthFeet;  // NaN included: it is not zero
  } else {
    double sum = 0.0;
    for (const Span& s : g.spans) sum += s.lengthFeet.value_or(0.0);
    if (sum != 0.0) length = sum;
  }

  const std::size_t n = g.supports.size();
  out.reserve(n);
  double station = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && k - 1 < g.spans.size()) station += g.spans[k - 1].lengthFeet.value_or(0.0);
    const double t = length > 0.0 ? station / length : 0.0;
    Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    const bool free = g.supports[k].condition.has_value() && *g.supports[k].condition == "free";
    if (free && k == 0) {
      p = a;
    } else if (free && k == n - 1) {
      p = b;
    }
    out.push_back({reaction_label(std::uint64_t{k} + 1), p, std::uint64_t{k}, free});
  }
  return out;
}

StringMap<std::uint64_t> build_reaction_to_support_index_map(
    const std::vector<SupportPosition>& positions) {
  StringMap<std::uint64_t> index;
  for (const auto& p : positions) index.insert_or_assign(p.label, p.supportIndex);
  return index;
}

StringMap<std::uint64_t> build_reaction_to_support_index_map(const LinearMember& beam) {
  return build_reaction_to_support_index_map(get_support_positions(beam));
}

}  // namespace pv::model
