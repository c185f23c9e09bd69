#pragma once
// Columns about one axis: axial and lateral loads by case, first order, and combinations either
// superposed or solved second order (P-delta) under their own axial force. Beam-column elements
// with a consistent geometric stiffness on a fine mesh.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/object.hpp"
#include "pv/value/result.hpp"
#include "solver/column_records.hpp"
#include "common/guard.hpp"
#include "solver/field_path.hpp"

namespace pv::calc::solver::column {

// One set of loads on one bending axis, in lb and inches. Couples act on the rotation dv/dz
// (an axial load P at eccentricity e toward +x gives P e); lateral loads act toward +x.
struct LoadSet {
  struct Axial { double z, p; };
  struct Couple { double z, c; };
  struct Lateral { double z, f; };
  struct Spread { double a, b, w0, w1; };
  std::vector<Axial> axial;
  std::vector<Couple> couples;
  std::vector<Lateral> lateral;
  std::vector<Spread> spread;
  void add(const LoadSet& o, double factor);
};

struct Station {
  double zFt, nLb, vLb, mLbFt, deflectionIn;
};
struct Reaction {
  std::size_t supportIndex;
  double zFt, hLb, vLb, mLbFt;
};
struct Answer {
  std::vector<Reaction> reactions;
  std::vector<Station> stations;
  double maxAbsMomentLbFt = 0, maxAbsMomentZFt = 0, maxAbsDeflectionIn = 0;
};

struct Model;

// The mesh and supports; `extra_z` are the load points and edges (ft) that become stations.
value::Result<std::shared_ptr<const Model>> build_model(const ColumnGeometry& geo, double E, double A, double I,
                                                        const std::vector<double>& extra_z,
                                                        const std::string& export_name);

// Empty when the stiffness is singular (first order: a mechanism) or, second order, when the
// axial load reaches the elastic buckling load.
std::optional<Answer> solve(const Model& m, const LoadSet& loads, bool second_order);

void encode_into(Object& o, const Answer& a);

// Checks and orders the cases: caseDefs order when given, else first appearance.
value::Result<std::vector<std::string>> case_order(const std::vector<ColumnLoadItem>& items,
                                                   const std::optional<std::vector<demand::CaseDef>>& defs,
                                                   const std::string& export_name);

// Records in `g` a load item off the column; answers the items' heights (ft) that become stations.
std::vector<double> check_items(const std::vector<ColumnLoadItem>& items, double height_ft, Guard& g);

// Records in `g` a support off the column.
void check_supports(const ColumnGeometry& geo, Guard& g);

// Which loads bend the axis under analysis: all of them (one axis), or in a biaxial column the
// "Y" loads with the y eccentricities (bending about x) or the "X" loads with the x ones.
enum class Mode { single, about_x, about_y };

struct AxisRun {
  Object result;                              // ColumnAxisResult
  std::vector<std::optional<Answer>> combo_answers;  // empty: unstable
};

value::Result<AxisRun> run_axis(const Model& m, const std::vector<ColumnLoadItem>& items,
                                const std::vector<std::string>& order, const std::optional<ColumnOptions>& opts,
                                Mode mode, const char* axis_name, const std::string& export_name);

}  // namespace pv::calc::solver::column
