#pragma once
// Factoring of the five member demands (P, Mx, My, Vx, Vy) by load combinations.

#include <vector>

#include "common/object.hpp"
#include "demand/records.hpp"

namespace pv::calc::demand {


// Appends `combos` and `envelope` to `out`.
void factor_pmv5_into(Object& out, const std::vector<PmvCase>& cases, const std::vector<LoadCombo>& combos);

}  // namespace pv::calc::demand
