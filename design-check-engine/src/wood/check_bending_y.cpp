// Column bending about the weak axis (NDS §3.3): loads on the wide face, so no lateral
// buckling (CL = 1) and no volume factor; the flat-use factor comes from the caller.
#include <cmath>

#include "common/export.hpp"
#include "wood/column_bending.hpp"
#include "wood/size_factor.hpp"

namespace pv::calc::wood {

namespace {

constexpr double kKfBending = 2.54;
constexpr double kPhiBending = 0.85;

struct Bits {
  double Fb_tab = 0, CD = 0, CF = 0, CL = 0, CM = 0, Ct = 0, Ci = 0, Cr = 0, Cfu = 0;
  std::optional<double> KF, phi_b, lambda;
  double Fb_star = 0, Fb_prime = 0, fb = 0, M_lbft = 0, Sy = 0, b = 0, d = 0;
};

Intermediates intermediates_of(const Bits& k) {
  Intermediates v;
  v.num("Fb_tab", k.Fb_tab).num("CD", k.CD).num("CF", k.CF).num("CL", k.CL).num("CM", k.CM).num("Ct", k.Ct)
      .num("Ci", k.Ci).num("Cr", k.Cr).num("Cfu", k.Cfu).opt("KF", k.KF).opt("phi_b", k.phi_b)
      .opt("lambda", k.lambda).num("Fb_star", k.Fb_star).num("Fb_prime", k.Fb_prime).num("fb", k.fb)
      .num("M_lbft", k.M_lbft).num("Sy", k.Sy).num("b", k.b).num("d", k.d).str("axis", "y");
  return v;
}

// Timbers loaded on the wide face take the flat-use adjustment of their table, not the depth
// effect of the strong axis; dimension lumber keeps its size factor flatwise.
std::optional<double> weak_axis_size_factor(const ColumnBendingParams& p) {
  const bool dim = equals_ignore_case(p.memberType, "DIM");
  const bool dim_class = !p.sizeClass || equals_ignore_case(*p.sizeClass, "DIM");
  if (!(dim && dim_class)) return 1.0;
  return size_factor({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, SizedProperty::Fb);
}

}  // namespace

WoodResult check_bending_y(const ColumnBendingParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const double fb_ref = p.fby > 0.0 ? p.fby : p.fb;
  auto not_made = [&](std::string note) -> WoodResult {
    return unavailable("bendingY", "psi", std::fabs(p.mu), p.comboName, ed.ref("§3.3"), std::move(note),
                       intermediates_of(Bits{}));
  };
  if (auto why = refused_input(p)) return not_made(*why);
  if (!(fb_ref > 0.0) || !(p.b > 0.0) || !(p.d > 0.0)) {
    return not_made("Insufficient section properties for bending check.");
  }
  Guard g{kNotMade};
  guard_member_type(g, p.memberType, p.sizeClass);
  guard_repetitive(g, p.overrides, p.memberType, p.sizeClass, p.b, p.d, ed);
  guard_section(g, p.b, p.d, p.sx, 0.0);
  if (!g.ok()) return not_made(g.why());
  const std::optional<double> cf = weak_axis_size_factor(p);
  if (!cf) return not_made(light_framing_width_note({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, ed.year));
  const auto& o = p.overrides;
  Bits k;
  k.Fb_tab = fb_ref;
  k.CD = load_duration(o, p.cd);
  k.CF = *cf;
  k.CL = 1.0;
  k.CM = factor_or(o, &WoodOverrides::cm, 1.0);
  k.Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  k.Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  k.Cr = factor_or(o, &WoodOverrides::cr, 1.0);
  k.Cfu = factor_or(o, &WoodOverrides::cfu, 1.0);
  if (lrfd) {
    k.KF = kKfBending;
    k.phi_b = kPhiBending;
    k.lambda = time_effect_factor(o, k.CD);
    k.Fb_star = fb_ref * kKfBending * kPhiBending * *k.lambda * k.CF * k.CM * k.Ct * k.Ci * k.Cr;
  } else {
    k.Fb_star = fb_ref * k.CD * k.CM * k.Ct * k.CF * k.Ci * k.Cr;
  }
  k.Fb_prime = k.Cfu * k.Fb_star;
  k.Sy = p.d * p.b * p.b / 6.0;
  k.M_lbft = std::fabs(p.mu);
  k.fb = 12.0 * k.M_lbft / k.Sy;
  k.b = p.b;
  k.d = p.d;

  CheckResult r;
  r.channel = "bendingY";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.3", lrfd);
  finish(r, k.fb, k.Fb_prime);
  r.intermediates = intermediates_of(k);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_bending_y, wood::check_bending_y, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_bending_y, wood::check_bending_y, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_bending_y, wood::check_bending_y, wood::nds2024)
