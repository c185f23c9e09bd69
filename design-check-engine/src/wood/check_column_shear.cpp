// Shear of a wood column (NDS §3.4.2): fv = 1.5 V / A for a rectangular section.
#include <cmath>

#include "common/export.hpp"
#include "wood/member_common.hpp"
#include "wood/member_records.hpp"

namespace pv::calc::wood {

namespace {

constexpr double kKfShear = 2.88;
constexpr double kPhiShear = 0.75;

struct Bits {
  double Fv_tab = 0, CD = 0, CM = 0, Ct = 0, Ci = 0;
  std::optional<double> KF, phi_v, lambda;
  double Fv_prime = 0, fv = 0, V_lb = 0, area = 0;
};

Intermediates intermediates_of(const Bits& k) {
  Intermediates v;
  v.num("Fv_tab", k.Fv_tab).num("CD", k.CD).num("CM", k.CM).num("Ct", k.Ct).num("Ci", k.Ci).opt("KF", k.KF)
      .opt("phi_v", k.phi_v).opt("lambda", k.lambda).num("Fv_prime", k.Fv_prime).num("fv", k.fv)
      .num("V_lb", k.V_lb).num("area", k.area);
  return v;
}

}  // namespace

WoodResult check_column_shear(const ColumnShearParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  auto not_made = [&](std::string note) -> WoodResult {
    return unavailable("shear", "psi", std::fabs(p.vu), p.comboName, ed.ref("§3.4"), std::move(note),
                       intermediates_of(Bits{}));
  };
  if (auto why = refused_input(p)) return not_made(*why);
  if (!(p.fv > 0.0) || !(p.a > 0.0)) return not_made("Insufficient section properties for shear check.");

  const auto& o = p.overrides;
  Bits k;
  k.Fv_tab = p.fv;
  k.CD = load_duration(o, p.cd);
  k.CM = factor_or(o, &WoodOverrides::cm, 1.0);
  k.Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  k.Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  if (lrfd) {
    k.KF = kKfShear;
    k.phi_v = kPhiShear;
    k.lambda = time_effect_factor(o, k.CD);
    k.Fv_prime = p.fv * kKfShear * kPhiShear * *k.lambda * k.CM * k.Ct * k.Ci;
  } else {
    k.Fv_prime = p.fv * k.CD * k.CM * k.Ct * k.Ci;
  }
  k.V_lb = std::fabs(p.vu);
  k.area = p.a;
  k.fv = 1.5 * k.V_lb / p.a;

  CheckResult r;
  r.channel = "shear";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.4", lrfd);
  finish(r, k.fv, k.Fv_prime);
  r.intermediates = intermediates_of(k);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_column_shear, wood::check_column_shear, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_column_shear, wood::check_column_shear, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_column_shear, wood::check_column_shear, wood::nds2024)
