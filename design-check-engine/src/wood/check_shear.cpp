// Shear of a wood member (NDS §3.4).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "wood/member_common.hpp"

namespace pv::calc::wood {

WoodResult check_shear(const ShearParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const double area = p.a > 0.0 ? p.a : p.b * p.d;
  auto inter = [&](double Fv_tab, double CD, double CM, double Ct, double Ci, double Cvr,
                   std::optional<double> KF, std::optional<double> phi, std::optional<double> lambda,
                   double Fv_prime, double fv, double V, double A, double b, double d, double n) {
    Intermediates v;
    v.num("Fv_tab", Fv_tab).num("CD", CD).num("CM", CM).num("Ct", Ct).num("Ci", Ci).num("Cvr", Cvr)
        .opt("KF", KF).opt("phi_v", phi).opt("lambda", lambda)
        .num("Fv_prime", Fv_prime).num("fv", fv).num("V_lb", V).num("area", A).num("b", b).num("d", d)
        .num("nSpans", n);
    return v;
  };
  if (auto why = refused_input(p)) {
    return unavailable("shear", "psi", std::fabs(p.demand), p.comboName, ed.ref("§3.4"), *why,
                       inter(0, 0, 0, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0));
  }
  if (!(p.fv > 0.0) || !(area > 0.0)) {
    return unavailable("shear", "psi", std::fabs(p.demand), p.comboName, ed.ref("§3.4"),
                       "Insufficient section properties for shear check.",
                       inter(0, 0, 0, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0));
  }
  Guard g{kNotMade};
  guard_section(g, p.b, p.d, 0.0, p.a);
  if (!g.ok()) {
    return unavailable("shear", "psi", std::fabs(p.demand), p.comboName, ed.ref("§3.4"), g.why(),
                       inter(0, 0, 0, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0, 0, 0, 0));
  }
  const auto& o = p.overrides;
  const double CD = factor_or(o, &WoodOverrides::cdOverride, p.cd);
  const double CM = factor_or(o, &WoodOverrides::cm, 1.0);
  const double Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  const double Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  const double Cvr = factor_or(o, &WoodOverrides::cvr, 1.0);
  std::optional<double> KF, phi, lambda;
  double Fv_prime = 0.0;
  if (lrfd) {
    KF = 2.88;
    phi = 0.75;
    lambda = time_effect_factor(o, CD);
    Fv_prime = p.fv * *KF * *phi * *lambda * CM * Ct * Ci * Cvr;
  } else {
    Fv_prime = p.fv * CD * CM * Ct * Ci * Cvr;
  }
  const double V = std::fabs(p.demand);
  const double fv = 1.5 * V / area;  // rectangular section, NDS 3.4.2
  CheckResult r;
  r.channel = "shear";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.4", lrfd);
  finish(r, fv, Fv_prime);
  r.intermediates = inter(p.fv, CD, CM, Ct, Ci, Cvr, KF, phi, lambda, Fv_prime, fv, V, area, p.b, p.d, p.nSpans);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_shear, wood::check_shear, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_shear, wood::check_shear, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_shear, wood::check_shear, wood::nds2024)
