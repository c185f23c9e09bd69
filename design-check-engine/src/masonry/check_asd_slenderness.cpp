// Buckling limit of an eccentrically loaded unreinforced masonry member: P <= Pe/4.
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult asd_slenderness(const MasonrySlendernessInput& in, const TmsEdition& ed) {
  CheckResult r = start("slenderness", "lb", in.comboName, ed.ref("§8.2.4.1"));
  const Section s = resolve_section(in);
  if (!s.problem.empty()) return not_made(r, s.problem);
  if (!(in.heightIn > 0.0)) return not_made(r, "No height (heightIn is 0); the check is not made.");
  if (!(s.In > 0.0) || !(s.r > 0.0)) {
    return not_made(r, "No moment of inertia or radius of gyration (give bIn and tIn, or inIn4); the check is not made.");
  }
  if (in.pLb < 0.0) return not_made(r, "The axial load is tension; this check covers compression only.");
  const double P = in.pLb;
  const double e_r = std::fabs(in.eIn) / s.r;
  const double base = 1.0 - 0.577 * e_r;
  r.intermediates.num("In", s.In).num("r", s.r).num("eOverR", e_r).num("Em", s.Em).num("h", in.heightIn);
  if (!(base > 0.0)) {
    r.rate(P, 0.0);
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    r.note = "The eccentricity is at least r/0.577: the member has no buckling capacity (Pe is 0).";
    r.intermediates.num("Pe", 0.0).num("PeOver4", 0.0);
    return r;
  }
  const double Pe = kPi * kPi * s.Em * s.In / (in.heightIn * in.heightIn) * base * base * base;
  r.rate(P, Pe / 4.0);
  r.intermediates.num("Pe", Pe).num("PeOver4", Pe / 4.0);
  return r;
}

template <class E>
typename E::Result check_asd_slenderness(const MasonrySlendernessInput& in, const E& ed) {
  return asd_slenderness(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_asd_slenderness, masonry::check_asd_slenderness<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_asd_slenderness, masonry::check_asd_slenderness<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_asd_slenderness, masonry::check_asd_slenderness<masonry::Ed>, masonry::tms402_22)
