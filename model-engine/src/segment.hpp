// A position on the plan, canvas pixels.
#pragma once

#include <array>
#include <string_view>

#include "connections/decoders.hpp"

namespace pv::model {

struct Point {
  double x = 0;
  double y = 0;
};

template <>
struct RecordTraits<Point> {
  static constexpr std::string_view name = "Point";
  static constexpr std::array fields = {field<&Point::x>("x"), field<&Point::y>("y")};
};

}  // namespace pv::model
