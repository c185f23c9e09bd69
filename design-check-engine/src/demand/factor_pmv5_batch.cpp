// The member demand factoring for many members under one set of combinations.
#include <string>
#include <vector>

#include "common/export.hpp"
#include "demand/factor_pmv5.hpp"

namespace pv::calc::demand {

value::Result<Object> factor_pmv5_batch(const PmvFactorBatchInput& in) {
  std::vector<Object> members;
  members.reserve(in.members.size());
  for (std::size_t i = 0; i < in.members.size(); ++i) {
    Object m;
    m.str("id", in.members[i].id);
    factor_pmv5_into(m, in.members[i].cases, in.combos);
    members.push_back(std::move(m));
  }
  Object out;
  out.list("members", std::move(members));
  return out;
}

}  // namespace pv::calc::demand

PV_CALC_EXPORT(demand_factor_pmv5_batch, demand::factor_pmv5_batch)
