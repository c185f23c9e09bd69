// A column about one axis: axial and lateral loads by case, combinations first or second order.
#include "common/export.hpp"
#include "solver/column_adapter.hpp"

namespace pv::calc::solver {

namespace column {

void check_supports(const ColumnGeometry& geo, Guard& g) {
  for (std::size_t i = 0; i < geo.supports.size(); ++i) {
    const double z = geo.supports[i].zFt;
    g.require(z >= 0.0 && z <= geo.heightFt, item("geometry.supports", i, "zFt") + " must lie between 0 and heightFt");
  }
}

}  // namespace column

value::Result<Object> analyze_column_axis(const ColumnAxisInput& in) {
  const std::string name = "solver_analyze_column_axis";
  const std::string prefix = name + ": ";
  Guard g(prefix);
  column::check_supports(in.geometry, g);
  const auto zs = column::check_items(in.loadItems, in.geometry.heightFt, g);
  if (!g.ok()) return value::Error{g.why()};
  PV_TRY_ASSIGN(auto order, column::case_order(in.loadItems, in.caseDefs, name));
  PV_TRY_ASSIGN(auto model, column::build_model(in.geometry, in.E, in.A, in.I, zs, name));
  PV_TRY_ASSIGN(auto run, column::run_axis(*model, in.loadItems, order, in.opts, column::Mode::single,
                                           in.axis == ColumnAxis::X ? "X" : "Y", name));
  return std::move(run.result);
}

}  // namespace pv::calc::solver

PV_CALC_EXPORT(solver_analyze_column_axis, solver::analyze_column_axis)
