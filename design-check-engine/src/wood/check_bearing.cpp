// Bearing perpendicular to grain (NDS §3.10).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "wood/member_common.hpp"

namespace pv::calc::wood {

WoodResult check_bearing(const BearingParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  auto inter = [&](double tab, double CM, double Ct, double Ci, double Cb, std::optional<double> KF,
                   std::optional<double> phi, double prime, double fcp, double R, double lb, double b,
                   double area) {
    Intermediates v;
    v.num("Fc_perp_tab", tab).num("CM", CM).num("Ct", Ct).num("Ci", Ci).num("Cb", Cb)
        .opt("KF", KF).opt("phi_c", phi).num("Fc_perp_prime", prime)
        .num("fc_perp", fcp).num("R_lb", R).num("lb_in", lb).num("b", b).num("area", area)
        .flag("atMemberEnd", p.bearingAtMemberEnd);
    return v;
  };
  if (auto why = refused_input(p)) {
    return unavailable("bearingPerp", "psi", std::fabs(p.rPerp), p.comboName, ed.ref("§3.10"), *why,
                       inter(0, 0, 0, 0, 0, {}, {}, 0, 0, 0, 0, 0, 0));
  }
  if (!(p.fcPerp > 0.0) || !(p.b > 0.0) || !(p.bearingLengthIn > 0.0) || !(std::fabs(p.rPerp) > 0.0)) {
    return unavailable("bearingPerp", "psi", std::fabs(p.rPerp), p.comboName, ed.ref("§3.10"),
                       "Bearing check requires Fc⊥, bearing width, bearing length, and reaction.",
                       inter(0, 0, 0, 0, 0, {}, {}, 0, 0, 0, 0, 0, 0));
  }
  const auto& o = p.overrides;
  const double CM = factor_or(o, &WoodOverrides::cmPerp, factor_or(o, &WoodOverrides::cm, 1.0));
  const double Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  const double Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  const double lb = p.bearingLengthIn;
  // Bearing area factor, NDS 3.10.4: short bearings away from the member's end.
  const double Cb = (!p.bearingAtMemberEnd && lb < 6.0) ? (lb + 0.375) / lb : 1.0;
  std::optional<double> KF, phi;
  double prime = p.fcPerp * CM * Ct * Ci * Cb;  // CD does not apply to Fc-perp
  if (lrfd) {
    KF = 1.67;
    phi = 0.90;
    prime *= *KF * *phi;
  }
  const double area = p.b * lb;
  const double R = std::fabs(p.rPerp);
  const double fcp = R / area;
  CheckResult r;
  r.channel = "bearingPerp";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.10", lrfd);
  finish(r, fcp, prime);
  r.intermediates = inter(p.fcPerp, CM, Ct, Ci, Cb, KF, phi, prime, fcp, R, lb, p.b, area);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_bearing, wood::check_bearing, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_bearing, wood::check_bearing, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_bearing, wood::check_bearing, wood::nds2024)
