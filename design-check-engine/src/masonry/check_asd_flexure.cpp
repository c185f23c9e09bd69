// Allowable moment of a reinforced masonry section by the cracked elastic section.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult asd_flexure(const MasonryFlexureInput& in, const TmsEdition& ed) {
  CheckResult r = start("flexure", "lb-in", in.comboName, ed.ref("§8.3.4.2.2"));
  if (auto problem = steel_stress_problem(in.fsPsi, in.fyPsi, ed); !problem.empty()) return not_made(r, problem);
  const Section s = resolve_section(in);
  if (!s.problem.empty()) return not_made(r, s.problem);
  if (!(s.b > 0.0) || !(s.d > 0.0)) {
    return not_made(r, "No width or effective depth (bIn, dIn); the check is not made.");
  }
  if (!(s.As > 0.0)) {
    // Unreinforced masonry is governed by its flexural tension, which this record does not carry.
    r.codeRef = ed.ref("§8.2.4");
    return not_made(r, "No reinforcement (asIn2 is 0): an unreinforced section is governed by its allowable "
                       "flexural tension; check it with the interaction check and ftPsi.");
  }
  const double M = std::fabs(in.mLbIn);
  const double rho = s.As / (s.b * s.d);
  const double rn = rho * s.n;
  const double k = std::sqrt(2.0 * rn + rn * rn) - rn;
  const double j = 1.0 - k / 3.0;
  const double Fb = 0.45 * s.fm;
  const double Ms = s.As * s.Fs * j * s.d;
  const double Mm = 0.5 * Fb * k * j * s.b * s.d * s.d;
  const double Ma = std::min(Ms, Mm);
  r.rate(M, Ma);
  r.intermediates.num("n", s.n).num("rho", rho).num("k", k).num("j", j).num("Fb", Fb).num("Fs", s.Fs)
      .num("Ms", Ms).num("Mm", Mm).num("Ma", Ma).str("governs", Ms <= Mm ? "steel" : "masonry");
  return r;
}

template <class E>
typename E::Result check_asd_flexure(const MasonryFlexureInput& in, const E& ed) {
  return asd_flexure(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_asd_flexure, masonry::check_asd_flexure<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_asd_flexure, masonry::check_asd_flexure<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_asd_flexure, masonry::check_asd_flexure<masonry::Ed>, masonry::tms402_22)
