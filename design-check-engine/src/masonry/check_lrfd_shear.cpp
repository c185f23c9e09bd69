// Shear strength of masonry (strength design), with shear friction in the editions that have it.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult lrfd_shear(const MasonryShearInput& in, const TmsEdition& ed) {
  const bool reinf = in.reinforced;
  CheckResult r = start("shear", "lb", in.comboName, ed.ref(reinf ? "§9.3.4.1.2" : "§9.2.6"));
  if (auto problem = shear_input_problem(in, ed, "§9.3.6.5"); !problem.empty()) return not_made(r, std::move(problem));
  const bool steel = reinf && in.avIn2 > 0.0 && in.sIn > 0.0;
  const StrengthMaterial m = strength_material(in.fmPsi, in.fyPsi, in.unitType == UnitType::Clay, steel, ed);
  if (!m.problem.empty()) return not_made(r, m.problem);
  r.note = m.note;
  const double Vu = std::fabs(in.vLb);
  const double root = std::sqrt(m.fm);
  const double An = in.anIn2;
  const double phi = 0.80;
  if (!reinf) {
    // Unreinforced: the least of the nominal strengths (running bond).
    const double Nu = std::max(in.pLb, 0.0);
    const double base = in.grouting == Grouting::Full ? 90.0 : 56.0;
    const double Vn = std::min({3.8 * An * root, 300.0 * An, base * An + 0.45 * Nu});
    r.rate(Vu, phi * Vn);
    r.intermediates.num("Vn", Vn).num("phi", phi).num("Nu", Nu);
    return r;
  }
  if (!(in.dvIn > 0.0)) return not_made(r, "No shear depth (dvIn is 0); the check is not made.");
  if (!ed.partial_grouting_factor && in.grouting == Grouting::Partial) {
    return not_made(r, "The shear strength of a partially grouted wall under " + std::string(ed.name) +
                           " is not built here; check it by hand.");
  }
  const double mvd = Vu > 0.0 ? std::min(std::fabs(in.mLbIn) / (Vu * in.dvIn), 1.0) : 1.0;
  const bool friction = ed.shear_friction && in.frictionCoefficient > 0.0;
  if (friction && (ed.year != 16 || mvd > 0.5)) {
    return not_made(r, "Shear friction is built here only for the 2016 edition at M/(V dv) up to 0.5; set "
                       "frictionCoefficient to 0 to check the shear strength alone, and check shear friction by hand.");
  }
  if (in.avIn2 > 0.0 && in.sIn > 0.0 && !(in.fyPsi > 0.0)) {
    return not_made(r, "Shear reinforcement is given without fy; the check is not made.");
  }
  const double gammaG = in.grouting == Grouting::Partial ? 0.75 : 1.0;
  const double Vnm = std::max((4.0 - 1.75 * mvd) * An * root + 0.25 * in.pLb, 0.0);
  const double Vns = in.sIn > 0.0 ? 0.5 * (in.avIn2 / in.sIn) * m.fy * in.dvIn : 0.0;
  double coef = 6.0;
  if (mvd >= 1.0) {
    coef = 4.0;
  } else if (mvd > 0.25) {
    coef = 6.0 - 2.0 * (mvd - 0.25) / 0.75;
  }
  const double VnMax = coef * An * root * gammaG;
  const double Vn = std::min((Vnm + Vns) * gammaG, VnMax);
  r.intermediates.num("MoverVd", mvd).num("Vnm", Vnm).num("Vns", Vns).num("gammaG", gammaG).num("VnMax", VnMax)
      .num("Vn", Vn).num("phi", phi);
  double capacity = phi * Vn;
  if (friction) {
    // Clamping by the axial load alone: the steel crossing the shear plane is not in this record.
    const double Vf = in.frictionCoefficient * std::max(in.pLb, 0.0);
    r.intermediates.num("mu", in.frictionCoefficient).num("Vf", Vf);
    if (phi * Vf < capacity) {
      capacity = phi * Vf;
      r.codeRef = ed.ref("§9.3.6.5");
      r.intermediates.str("governs", "shearFriction");
    } else {
      r.intermediates.str("governs", "shear");
    }
  }
  r.rate(Vu, capacity);
  return r;
}

template <class E>
typename E::Result check_lrfd_shear(const MasonryShearInput& in, const E& ed) {
  return lrfd_shear(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_lrfd_shear, masonry::check_lrfd_shear<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_lrfd_shear, masonry::check_lrfd_shear<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_lrfd_shear, masonry::check_lrfd_shear<masonry::Ed>, masonry::tms402_22)
