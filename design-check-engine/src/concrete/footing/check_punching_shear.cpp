// Two-way (punching) shear at d/2 from the column face (§22.6), with the eccentric-shear stress of
// an unbalanced moment (§8.4.4.2) when one is given.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/export.hpp"
#include "concrete/footing/records.hpp"

namespace pv::calc::concrete {

namespace {

// Critical section of an interior, edge or corner column: faces of length b1 run in the direction
// of the moment (c1 + d, or c1 + d/2 at a slab edge), faces of length b2 across it.
struct Critical {
  double b0 = 0.0, b1 = 0.0, b2 = 0.0, Jc = 0.0, c = 0.0;
};

Critical critical_section(double c1, double c2, double d, PunchingLocation loc) {
  Critical k;
  const int side_faces = loc == PunchingLocation::Corner ? 1 : 2;
  const int cross_faces = loc == PunchingLocation::Interior ? 2 : 1;
  k.b1 = loc == PunchingLocation::Interior ? c1 + d : c1 + d / 2.0;
  k.b2 = loc == PunchingLocation::Corner ? c2 + d / 2.0 : c2 + d;
  k.b0 = side_faces * k.b1 + cross_faces * k.b2;
  // Centroid along direction 1, measured from the face at x = 0 (the slab edge for edge and
  // corner columns); the cross faces sit at x = 0 (interior only) and x = b1.
  const double first = side_faces * k.b1 * k.b1 / 2.0 + k.b2 * k.b1;
  const double xbar = first / k.b0;
  double j = side_faces * (d * std::pow(k.b1, 3) / 12.0 + k.b1 * std::pow(d, 3) / 12.0 +
                           k.b1 * d * std::pow(k.b1 / 2.0 - xbar, 2));
  j += k.b2 * d * std::pow(k.b1 - xbar, 2);
  if (cross_faces == 2) j += k.b2 * d * xbar * xbar;
  k.Jc = j;
  k.c = std::max(xbar, k.b1 - xbar);
  return k;
}

}  // namespace

ConcreteResult check_punching_shear(const PunchingInput& in, const Aci318Edition& ed) {
  const bool with_moment = in.muKipFt != 0.0;
  CheckResult r = answer("punchingShear", "psi", in.comboName, ed.ref(with_moment ? "§22.6, §8.4.4.2" : "§22.6"));

  const bool circular = in.shape == ColumnShape::Circular;
  double c1 = in.c1In;
  double c2 = in.c2In > 0.0 ? in.c2In : in.c1In;
  // A round column's moment properties (and its b0 at an edge or corner) are those of the square
  // of equal area; an interior round column has b0 = π (D + d).
  if (circular) c1 = c2 = std::sqrt(std::numbers::pi) / 2.0 * in.c1In;
  const Critical k = critical_section(c1, c2, in.dIn, in.location);
  double b0 = k.b0;
  if (circular && in.location == PunchingLocation::Interior) b0 = std::numbers::pi * (in.c1In + in.dIn);
  if (in.b0In) b0 = *in.b0In;

  const double lambda = lambda_of(in.lambda);
  const double beta = circular ? 1.0 : std::max(c1, c2) / std::min(c1, c2);
  const double alpha_s = in.location == PunchingLocation::Interior ? 40.0
                         : in.location == PunchingLocation::Edge   ? 30.0
                                                                   : 20.0;
  const double lambda_s =
      (ed.vc_size_effect && !in.isFoundation) ? std::min(1.0, std::sqrt(2.0 / (1.0 + in.dIn / 10.0))) : 1.0;
  const double coefficient = std::min({4.0, 2.0 + 4.0 / beta, 2.0 + alpha_s * in.dIn / b0});
  const double vc = coefficient * lambda_s * lambda * sqrt_fc_limited(in.fcPsi);
  const double phi = phi_or(in.overrides, 0.75);

  double vu = std::fabs(in.vuKip) * kLbPerKip / (b0 * in.dIn);
  const double gamma_f = 1.0 / (1.0 + (2.0 / 3.0) * std::sqrt(k.b1 / k.b2));
  const double gamma_v = in.gammaV ? *in.gammaV : 1.0 - gamma_f;
  if (with_moment) vu += gamma_v * std::fabs(in.muKipFt) * kLbInPerKipFt * k.c / k.Jc;
  r.rate(vu, phi * vc);

  r.intermediates.num("b0", b0).num("beta", beta).num("alpha_s", alpha_s).num("lambda_s", lambda_s).num("vc", vc)
      .num("vu", vu).num("phi", phi);
  if (with_moment) r.intermediates.num("gamma_v", gamma_v).num("Jc", k.Jc).num("cAB", k.c);
  r.intermediates.str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_punching_shear, concrete::check_punching_shear, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_punching_shear, concrete::check_punching_shear, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_punching_shear, concrete::check_punching_shear, concrete::aci318_25)
