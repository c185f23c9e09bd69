// Allowable shear of masonry (allowable stress design), reinforced or unreinforced.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult asd_shear(const MasonryShearInput& in, const TmsEdition& ed) {
  const bool reinf = in.reinforced;
  CheckResult r = start("shear", "psi", in.comboName, ed.ref(reinf ? "§8.3.5.1" : "§8.2.6"));
  if (reinf) {
    if (auto problem = steel_stress_problem(in.fsPsi, in.fyPsi, ed); !problem.empty()) return not_made(r, problem);
  }
  if (auto problem = shear_input_problem(in, ed, {}); !problem.empty()) return not_made(r, std::move(problem));
  if (ed.shear_friction && in.frictionCoefficient > 0.0) {
    return not_made(r, "Shear friction under allowable stress design is not checked here; set frictionCoefficient to 0 "
                       "to check the shear strength alone, and check the shear-friction provisions by hand.");
  }
  const double V = std::fabs(in.vLb);
  const double root = std::sqrt(in.fmPsi);
  const double An = in.anIn2;
  if (!reinf) {
    // Parabolic shear stress on the rectangular net section, against the least of the limits.
    const double fv = 1.5 * V / An;
    const double Nv = std::max(in.pLb, 0.0);
    const double base = in.grouting == Grouting::Full ? 60.0 : 37.0;
    const double Fv = std::min({1.5 * root, 120.0, base + 0.45 * Nv / An});
    r.rate(fv, Fv);
    r.intermediates.num("fv", fv).num("Fv", Fv).num("Nv", Nv).num("sqrtFm", root)
        .str("grouting", in.grouting == Grouting::Full ? "Full" : "Partial");
    return r;
  }
  if (!(in.dvIn > 0.0)) return not_made(r, "No shear depth (dvIn is 0); the check is not made.");
  if (!ed.partial_grouting_factor && in.grouting == Grouting::Partial) {
    return not_made(r, "The shear strength of a partially grouted wall under " + std::string(ed.name) +
                           " is not built here; check it by hand.");
  }
  const double gammaG = in.grouting == Grouting::Partial ? 0.75 : 1.0;
  const double Fs = in.fsPsi > 0.0 ? in.fsPsi : allowable_steel_stress(in.fyPsi);
  // M/(V dv) is taken positive and at most 1.0; without a shear it is 1.0, the lower strength.
  const double mvd = V > 0.0 ? std::min(std::fabs(in.mLbIn) / (V * in.dvIn), 1.0) : 1.0;
  const double fv = V / An;
  const double Fvm = std::max(0.5 * (4.0 - 1.75 * mvd) * root + 0.25 * in.pLb / An, 0.0);
  const double Fvs = in.sIn > 0.0 ? 0.5 * in.avIn2 * Fs * in.dvIn / (An * in.sIn) : 0.0;
  double coef = 3.0;
  if (mvd >= 1.0) {
    coef = 2.0;
  } else if (mvd > 0.25) {
    coef = 3.0 - (mvd - 0.25) / 0.75;
  }
  const double FvMax = coef * root * gammaG;
  const double Fv = std::min((Fvm + Fvs) * gammaG, FvMax);
  r.rate(fv, Fv);
  r.intermediates.num("fv", fv).num("MoverVd", mvd).num("Fvm", Fvm).num("Fvs", Fvs).num("gammaG", gammaG)
      .num("FvMax", FvMax).num("Fv", Fv).num("Fs", Fs);
  return r;
}

template <class E>
typename E::Result check_asd_shear(const MasonryShearInput& in, const E& ed) {
  return asd_shear(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_asd_shear, masonry::check_asd_shear<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_asd_shear, masonry::check_asd_shear<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_asd_shear, masonry::check_asd_shear<masonry::Ed>, masonry::tms402_22)
