#include "concrete/column/column_section.hpp"

#include <cmath>

namespace pv::calc::concrete {

std::string column_guard(const CcSectionInput& in) {
  // Every number is its row's (the bar counts 2–1000 included). The check runs on a refused
  // record too: the layout is built only for the counts the rows accept, and measured against
  // the section only where the numbers it reads are sound.
  Guard g;
  g.require(in.barsAlongB.value >= 2 && in.barsAlongH.value >= 2 && in.barsAlongB.value <= 1000 &&
                in.barsAlongH.value <= 1000,
            "`barsAlongB` and `barsAlongH` count the bars on a face, corners included (2 to 1000).");
  if (!g.ok()) return g.why();
  const auto sound = [](double x) { return std::isfinite(x) && x >= 0.0; };
  if (!(sound(in.bIn) && sound(in.hIn) && sound(in.coverIn) && sound(in.tieDiameterIn) && sound(in.barDiameterIn) &&
        sound(in.barAreaIn2)))
    return {};
  const double edge = in.coverIn + in.tieDiameterIn + in.barDiameterIn / 2.0;
  g.require(2.0 * edge < in.bIn && 2.0 * edge < in.hIn, "the cover, ties and bars do not fit in the section.");
  const double bars = 2.0 * static_cast<double>(in.barsAlongB.value + in.barsAlongH.value) - 4.0;
  g.require(bars * in.barAreaIn2 < in.bIn * in.hIn, "the bars' area is not less than b h: more steel than the section has area.");
  if (!g.ok()) return g.why();
  if (in.bars) return pm_guard(in.bIn, in.hIn, *in.bars);
  return {};
}

std::vector<BarLayer> column_layers(const CcSectionInput& in, Axis axis) {
  if (axis == Axis::x && in.bars) return *in.bars;
  const double depth = axis == Axis::x ? in.hIn : in.bIn;
  // Bars on the faces across the bending plane form the outer layers; the side faces add two
  // bars to each layer between.
  const std::size_t across = axis == Axis::x ? in.barsAlongB.value : in.barsAlongH.value;
  const std::size_t along = axis == Axis::x ? in.barsAlongH.value : in.barsAlongB.value;
  const double edge = in.coverIn + in.tieDiameterIn + in.barDiameterIn / 2.0;
  std::vector<BarLayer> layers;
  layers.reserve(along);
  for (std::size_t i = 0; i < along; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(along - 1);
    const bool outer = i == 0 || i + 1 == along;
    const double count = outer ? static_cast<double>(across) : 2.0;
    layers.push_back(BarLayer{count * in.barAreaIn2, edge + t * (depth - 2.0 * edge)});
  }
  return layers;
}

section::Section column_section(const CcSectionInput& in, Axis axis) {
  const double width = axis == Axis::x ? in.bIn : in.hIn;
  const double depth = axis == Axis::x ? in.hIn : in.bIn;
  return pm_section(width, depth, in.fcPsi, in.fyPsi, in.esPsi, column_layers(in, axis));
}

}  // namespace pv::calc::concrete
