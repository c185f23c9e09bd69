// A column about both axes under one axial force: "X" loads bend it about y (Iy), "Y" loads about
// x (Ix); the combinations put both together station by station.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "solver/column_adapter.hpp"

namespace pv::calc::solver {

value::Result<Object> analyze_column_biaxial(const ColumnBiaxialInput& in) {
  const std::string name = "solver_analyze_column_biaxial";
  const std::string prefix = name + ": ";
  Guard g(prefix);
  column::check_supports(in.geometry, g);
  const auto zs = column::check_items(in.loadItems, in.geometry.heightFt, g);
  for (std::size_t i = 0; i < in.loadItems.size(); ++i)
    g.require(in.loadItems[i].type == ColumnLoadType::axial || in.loadItems[i].direction.has_value(),
              "load item " + std::to_string(i) + " needs a direction (\"X\" or \"Y\")");
  if (!g.ok()) return value::Error{g.why()};
  PV_TRY_ASSIGN(auto order, column::case_order(in.loadItems, in.caseDefs, name));
  PV_TRY_ASSIGN(auto about_x, column::build_model(in.geometry, in.material.E, in.material.A, in.material.Ix, zs, name));
  PV_TRY_ASSIGN(auto about_y, column::build_model(in.geometry, in.material.E, in.material.A, in.material.Iy, zs, name));
  PV_TRY_ASSIGN(auto rx, column::run_axis(*about_x, in.loadItems, order, in.opts, column::Mode::about_x, "X", name));
  PV_TRY_ASSIGN(auto ry, column::run_axis(*about_y, in.loadItems, order, in.opts, column::Mode::about_y, "Y", name));

  std::vector<Object> combos;
  for (std::size_t c = 0; in.opts && c < in.opts->combos.size(); ++c) {
    const auto& ax = rx.combo_answers[c];
    const auto& ay = ry.combo_answers[c];
    Object o;
    o.str("name", in.opts->combos[c].name);
    if (ax && ay) {
      std::vector<Object> stations;
      double resultant = 0.0;
      for (std::size_t s = 0; s < ax->stations.size(); ++s) {
        const auto& sx = ax->stations[s];
        const auto& sy = ay->stations[s];
        // Loads toward X displace the column in X, and bend it about y.
        resultant = std::max(resultant, std::hypot(sy.deflectionIn, sx.deflectionIn));
        Object st;
        st.num("zFt", sx.zFt).num("nLb", sx.nLb).num("mxLbFt", sx.mLbFt).num("myLbFt", sy.mLbFt)
            .num("deflectionXIn", sy.deflectionIn).num("deflectionYIn", sx.deflectionIn);
        stations.push_back(std::move(st));
      }
      o.list("stations", std::move(stations)).num("maxAbsMxLbFt", ax->maxAbsMomentLbFt)
          .num("maxAbsMyLbFt", ay->maxAbsMomentLbFt).num("maxResultantDeflectionIn", resultant).flag("stable", true);
    } else {
      o.list("stations", {}).nul("maxAbsMxLbFt").nul("maxAbsMyLbFt").nul("maxResultantDeflectionIn").flag("stable", false);
    }
    combos.push_back(std::move(o));
  }
  Object out;
  out.set("x", std::move(rx.result)).set("y", std::move(ry.result)).list("combos", std::move(combos));
  return out;
}

}  // namespace pv::calc::solver

PV_CALC_EXPORT(solver_analyze_column_biaxial, solver::analyze_column_biaxial)
