// Tension parallel to grain (NDS §3.8.1): ft = T / An against Ft'.
#include <cmath>

#include "common/export.hpp"
#include "wood/member_common.hpp"
#include "wood/member_records.hpp"
#include "wood/size_factor.hpp"

namespace pv::calc::wood {

namespace {

constexpr double kKfTension = 2.70;
constexpr double kPhiTension = 0.80;

struct Bits {
  double Ft_tab = 0, CD = 0, CM = 0, Ct = 0, CF = 0, Ci = 0;
  std::optional<double> KF, phi_t, lambda;
  double Ft_prime = 0, CV = 0;
  std::optional<std::string> CVcode;
  double ft = 0, Tu = 0, A = 0, b = 0, d = 0;
};

Intermediates intermediates_of(const Bits& k) {
  Intermediates v;
  v.num("Ft_tab", k.Ft_tab).num("CD", k.CD).num("CM", k.CM).num("Ct", k.Ct).num("CF", k.CF).num("Ci", k.Ci)
      .opt("KF", k.KF).opt("phi_t", k.phi_t).opt("lambda", k.lambda).num("Ft_prime", k.Ft_prime).num("CV", k.CV)
      .opt_str("CVcode", k.CVcode).num("ft", k.ft).num("Tu", k.Tu).num("A", k.A).num("b", k.b).num("d", k.d);
  return v;
}

// Size factor for Ft of sawn lumber, by the dressed width d.
std::optional<double> tension_size_factor(const TensionParams& p) {
  if (p.overrides && p.overrides->cf) return *p.overrides->cf;
  return size_factor({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, SizedProperty::Ft);
}

}  // namespace

WoodResult check_tension(const TensionParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  auto not_made = [&](std::string note) -> WoodResult {
    return unavailable("axialTension", "psi", std::fabs(p.tu), p.comboName, ed.ref("§3.8"), std::move(note),
                       intermediates_of(Bits{}));
  };
  if (auto why = refused_input(p)) return not_made(*why);
  const double area = p.a > 0.0 ? p.a : p.b * p.d;
  if (!(p.ft > 0.0) || !(area > 0.0)) return not_made("Missing design values or section properties.");
  Guard g{kNotMade};
  guard_member_type(g, p.memberType, p.sizeClass);
  guard_section(g, p.b, p.d, 0.0, p.a);
  if (!g.ok()) return not_made(g.why());
  const std::optional<double> cf = tension_size_factor(p);
  if (!cf) return not_made(light_framing_width_note({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, ed.year));

  const auto& o = p.overrides;
  Bits k;
  k.Ft_tab = p.ft;
  k.CD = load_duration(o, p.cd);
  k.CM = factor_or(o, &WoodOverrides::cm, 1.0);
  k.Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  k.Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  k.CF = *cf;
  // Structural composite lumber carries its manufacturer's length/volume factor for Ft.
  k.CV = 1.0;
  if (!is_glulam(p.memberType) && o && o->cvScl && std::isfinite(*o->cvScl) && *o->cvScl > 0.0) {
    k.CV = *o->cvScl;
    k.CVcode = ed.ref(ed.scl_volume_ref);
  }
  if (lrfd) {
    k.KF = kKfTension;
    k.phi_t = kPhiTension;
    k.lambda = time_effect_factor(o, k.CD);
    k.Ft_prime = p.ft * kKfTension * kPhiTension * *k.lambda * k.CM * k.Ct * k.CF * k.Ci * k.CV;
  } else {
    k.Ft_prime = p.ft * k.CD * k.CM * k.Ct * k.CF * k.Ci * k.CV;
  }
  k.Tu = std::fabs(p.tu);
  k.A = area;
  k.ft = k.Tu / area;
  k.b = p.b;
  k.d = p.d;

  CheckResult r;
  r.channel = "axialTension";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.8", lrfd);
  finish(r, k.ft, k.Ft_prime);
  r.intermediates = intermediates_of(k);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_tension, wood::check_tension, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_tension, wood::check_tension, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_tension, wood::check_tension, wood::nds2024)
