// The straight line of a member, from its start (x1, y1) to its end (x2, y2), canvas pixels.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "connections/decoders.hpp"

namespace pv::model {

struct Segment {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

template <>
struct RecordTraits<Segment> {
  static constexpr std::string_view name = "Segment";
  static constexpr std::array fields = {field<&Segment::x1>("x1"), field<&Segment::y1>("y1"),
                                        field<&Segment::x2>("x2"), field<&Segment::y2>("y2")};
};

inline bool is_finite(const Segment& s) {
  return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

inline double segment_length(const Segment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace pv::model
