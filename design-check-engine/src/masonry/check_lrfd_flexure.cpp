// Flexural strength of a reinforced masonry section (strength design), with the edition's limit
// on the reinforcement.
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult lrfd_flexure(const MasonryFlexureInput& in, const TmsEdition& ed) {
  CheckResult r = start("flexure", "lb-in", in.comboName, ed.ref("§9.3.4.1.1"));
  Section s = resolve_section(in);
  if (!s.problem.empty()) return not_made(r, s.problem);
  if (!(s.b > 0.0) || !(s.d > 0.0)) return not_made(r, "No width or effective depth (bIn, dIn); the check is not made.");
  if (!(s.As > 0.0)) {
    r.codeRef = ed.ref("§9.2.4");
    return not_made(r, "No reinforcement (asIn2 is 0): an unreinforced section is governed by its modulus of rupture, "
                       "which this record does not carry; the check is not made.");
  }
  if (!(s.fy > 0.0)) return not_made(r, "No fy was given; the check is not made.");
  std::string limits;
  if (auto problem = apply_strength_limits(s, true, ed, limits); !problem.empty()) return not_made(r, problem);
  const double Mu = std::fabs(in.mLbIn);
  const double a = s.As * s.fy / (0.80 * s.fm * s.b);
  const double c = a / 0.80;
  const double Mn = s.As * s.fy * (s.d - a / 2.0);
  const double phi = 0.90;
  const double emu = epsilon_mu(s);
  const double eps_t = emu * (s.d - c) / c;
  const double rho = s.As / (s.b * s.d);
  r.intermediates.num("a", a).num("c", c).num("Mn", Mn).num("phi", phi).num("rho", rho).num("epsilonMu", emu)
      .num("epsilonT", eps_t);
  if (ed.compression_controlled) {
    const double limit = tension_controlled_strain(s);
    r.intermediates.num("epsilonTensionControlled", limit);
    if (eps_t < limit) {
      r.codeRef = ed.ref("§9.3.3.5");
      return not_made(r, "The extreme steel strain is below the tension-controlled strain; the strength reduction "
                         "factor of a compression-controlled or transition section is not built here.");
    }
  } else {
    // Out-of-plane walls and members other than intermediate or special walls in-plane: alpha 1.5.
    const double rmax = rho_max(s, 1.5, 0.0);
    r.intermediates.num("rhoMax", rmax);
    if (rho > rmax) {
      r.codeRef = ed.ref("§9.3.3.5");
      r.rate(Mu, phi * Mn);
      r.unity = r.unity > 1.0 ? r.unity : kUnreportableUnity;
      r.status = Status::Fail;
      r.note = "The reinforcement ratio exceeds the maximum of the edition (rho > rhoMax).";
      add_note(r, limits);
      return r;
    }
  }
  r.rate(Mu, phi * Mn);
  add_note(r, limits);
  return r;
}

template <class E>
typename E::Result check_lrfd_flexure(const MasonryFlexureInput& in, const E& ed) {
  return lrfd_flexure(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_lrfd_flexure, masonry::check_lrfd_flexure<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_lrfd_flexure, masonry::check_lrfd_flexure<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_lrfd_flexure, masonry::check_lrfd_flexure<masonry::Ed>, masonry::tms402_22)
