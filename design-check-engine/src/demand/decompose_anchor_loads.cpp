// Per-anchor tension and shear of a rigid-plate anchor group under one governing demand.
#include "common/export.hpp"
#include "demand/anchor_group.hpp"

namespace pv::calc::demand {

value::Result<Object> decompose_anchor_loads(const AnchorDecompInput& in) {
  return decompose(in.anchors, in.governing, "demand_decompose_anchor_loads");
}

}  // namespace pv::calc::demand

PV_CALC_EXPORT(demand_decompose_anchor_loads, demand::decompose_anchor_loads)
