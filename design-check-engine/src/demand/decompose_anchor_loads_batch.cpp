// The anchor group under a list of governing demands, one answer per demand.
#include <string>
#include <vector>

#include "common/export.hpp"
#include "demand/anchor_group.hpp"

namespace pv::calc::demand {

value::Result<Object> decompose_anchor_loads_batch(const AnchorDecompBatchInput& in) {
  std::vector<Object> results;
  results.reserve(in.governings.size());
  for (std::size_t i = 0; i < in.governings.size(); ++i) {
    PV_TRY_ASSIGN(Object one, decompose(in.anchors, in.governings[i], "demand_decompose_anchor_loads_batch"));
    results.push_back(std::move(one));
  }
  Object out;
  out.list("results", std::move(results));
  return out;
}

}  // namespace pv::calc::demand

PV_CALC_EXPORT(demand_decompose_anchor_loads_batch, demand::decompose_anchor_loads_batch)
