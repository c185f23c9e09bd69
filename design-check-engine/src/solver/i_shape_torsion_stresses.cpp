// Torsional stresses of a doubly symmetric I-shape from the rotation's derivatives: pure-torsion
// shear in flange and web, warping shear and warping normal stress at the flange tips.
#include <cmath>

#include "common/export.hpp"
#include "common/object.hpp"
#include "solver/torsion_records.hpp"

namespace pv::calc::solver {

value::Result<Object> i_shape_torsion_stresses(const IShapeStressInput& in) {
  // 0 is the key left out: the steel moduli.
  const double E = in.E == 0.0 ? 29e6 : in.E, G = in.G == 0.0 ? 11.2e6 : in.G;

  const double h0 = in.d - in.tf;
  const double wno = in.Wno ? *in.Wno : h0 * in.bf / 4.0;
  const double sw1 = in.Sw1 ? *in.Sw1 : h0 * in.bf * in.bf * in.tf / 16.0;
  Object out;
  out.num("h0", h0).num("Wno", wno).num("Sw1", sw1)
      .num("tauTFlangePsi", G * in.tf * in.theta1)
      .num("tauTWebPsi", G * in.tw * in.theta1)
      .num("tauWsPsi", -E * sw1 * in.theta3 / in.tf)
      .num("sigmaWPsi", E * wno * in.theta2)
      .str("codeRef", "AISC Design Guide 9, Eqs. 4.1, 4.2a, 4.3a");
  return out;
}

}  // namespace pv::calc::solver

PV_CALC_EXPORT(solver_i_shape_torsion_stresses, solver::i_shape_torsion_stresses)
