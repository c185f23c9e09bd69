// Axial compression of a wood column (NDS §3.6, §3.7).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "wood/member_common.hpp"
#include "wood/size_factor.hpp"

namespace pv::calc::wood {

namespace {

// Column stability factor (NDS 3.7.1).
double column_stability(double fce, double fc_star, double c) {
  if (!(fc_star > 0.0)) return 0.0;
  const double x = fce / fc_star;
  const double half = (1.0 + x) / (2.0 * c);
  return std::clamp(half - std::sqrt(std::max(half * half - x / c, 0.0)), 0.0, 1.0);
}

std::optional<double> compression_size_factor(const CompressionParams& p) {
  if (p.overrides && p.overrides->cf) return *p.overrides->cf;
  return size_factor({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, SizedProperty::Fc);
}

}  // namespace

WoodResult check_compression(const CompressionParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const bool glulam = is_glulam(p.memberType);
  const bool sawn = is_sawn(p.memberType);
  const double area = p.a > 0.0 ? p.a : p.b * p.d;

  struct K {
    double Fc_tab = 0, CD = 0, CM = 0, Ct = 0, CF = 0, Ci = 0;
    std::optional<double> KF, phi_c, lambda;
    double Fc_star = 0, Emin = 0, EminY = 0, Emin_prime = 0, EminY_prime = 0, c = 0, lex_in = 0,
           ley_in = 0, slendernessX = 0, slendernessY = 0, FcEx = 0, FcEy = 0, CPx = 0, CPy = 0, Kf = 0,
           CP = 0, Fc_prime = 0, fc = 0, P_lb = 0, area = 0, b = 0, d = 0;
  } k;
  auto inter = [](const K& x) {
    Intermediates v;
    v.num("Fc_tab", x.Fc_tab).num("CD", x.CD).num("CM", x.CM).num("Ct", x.Ct).num("CF", x.CF)
        .num("Ci", x.Ci).opt("KF", x.KF).opt("phi_c", x.phi_c)
        .opt("lambda", x.lambda).num("Fc_star", x.Fc_star).num("Emin", x.Emin)
        .num("EminY", x.EminY).num("Emin_prime", x.Emin_prime).num("EminY_prime", x.EminY_prime)
        .num("c", x.c).num("lex_in", x.lex_in).num("ley_in", x.ley_in).num("slendernessX", x.slendernessX)
        .num("slendernessY", x.slendernessY).num("FcEx", x.FcEx).num("FcEy", x.FcEy).num("CPx", x.CPx)
        .num("CPy", x.CPy).num("Kf", x.Kf).num("CP", x.CP).num("Fc_prime", x.Fc_prime).num("fc", x.fc)
        .num("P_lb", x.P_lb).num("area", x.area).num("b", x.b).num("d", x.d);
    return v;
  };
  if (auto why = refused_input(p)) {
    return unavailable("axialCompression", "psi", std::fabs(p.pu), p.comboName, ed.ref("§3.6"), *why, inter(K{}));
  }
  if (!(p.fc > 0.0) || !(area > 0.0) || !(p.b > 0.0) || !(p.d > 0.0)) {
    return unavailable("axialCompression", "psi", std::fabs(p.pu), p.comboName, ed.ref("§3.6"),
                       "Missing design values or section properties.", inter(K{}));
  }
  {
    Guard g{kNotMade};
    guard_member_type(g, p.memberType, p.sizeClass);
    guard_section(g, p.b, p.d, 0.0, p.a);
    std::string why = g.why();
    if (why.empty() && !compression_size_factor(p)) {
      why = light_framing_width_note({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, ed.year);
    }
    if (!why.empty()) {
      return unavailable("axialCompression", "psi", std::fabs(p.pu), p.comboName, ed.ref("§3.6"), std::move(why),
                         inter(K{}));
    }
  }
  // Neither length given is not a braced column: taken as 0 it would skip buckling altogether.
  if (!p.lexFt && !p.leyFt) {
    return unavailable("axialCompression", "psi", std::fabs(p.pu), p.comboName, ed.ref("§3.7.1"),
                       std::string(kNotMade) + "neither `lexFt` nor `leyFt` was given, so the column's stability "
                       "cannot be formed. Enter the effective lengths (0 for an axis braced along its length).",
                       inter(K{}));
  }
  const bool usable_eminy = p.eminY && std::isfinite(*p.eminY) && *p.eminY > 0.0;
  // An axis without a length is not braced: it takes the other axis's length, said in the note.
  const double lex_ft = p.lexFt.value_or(p.leyFt.value_or(0.0));
  const double ley_ft = p.leyFt.value_or(p.lexFt.value_or(0.0));
  std::string note;
  if (p.lexFt.has_value() != p.leyFt.has_value()) {
    const bool x_missing = !p.lexFt;
    note = std::string("`") + (x_missing ? "lexFt" : "leyFt") + "` was not given, so the column takes " +
           (x_missing ? "leyFt" : "lexFt") + " = " + shortest_decimal(x_missing ? ley_ft : lex_ft) +
           " ft about that axis too.";
  }
  if (glulam && !usable_eminy && ley_ft > 0.0) {
    return unavailable("axialCompression", "psi", std::fabs(p.pu), p.comboName, ed.ref("§5.2.7"),
                       "No Ey min was given for this glulam member. Its stability about its y-y axis is "
                       "formed on Ey min (" +
                           ed.ref("§3.7.1") +
                           ", §5.2.7), never on Ex min, so the check is not made. Enter Ey min for it in the "
                           "Wood Grades library, or choose a glulam combination that publishes it.",
                       inter(K{}), Status::Pending);
  }
  const auto& o = p.overrides;
  k.Fc_tab = p.fc;
  k.CD = factor_or(o, &WoodOverrides::cdOverride, p.cd);
  k.CM = factor_or(o, &WoodOverrides::cm, 1.0);
  k.Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  k.Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  k.CF = *compression_size_factor(p);
  if (lrfd) {
    k.KF = 2.40;
    k.phi_c = 0.90;
    k.lambda = time_effect_factor(o, k.CD);
    k.Fc_star = p.fc * *k.KF * *k.phi_c * *k.lambda * k.CM * k.Ct * k.CF * k.Ci;
  } else {
    k.Fc_star = p.fc * k.CD * k.CM * k.Ct * k.CF * k.Ci;
  }
  const double stiff = factor_or(o, &WoodOverrides::cmE, k.CM) * factor_or(o, &WoodOverrides::ctE, k.Ct) *
                       factor_or(o, &WoodOverrides::ciE, k.Ci) * (lrfd ? 1.76 * 0.85 : 1.0);
  k.Emin = p.emin;
  k.EminY = (glulam && usable_eminy) ? *p.eminY : p.emin;
  k.Emin_prime = k.Emin * stiff;
  k.EminY_prime = k.EminY * stiff;
  k.c = sawn ? 0.8 : 0.9;
  k.lex_in = 12.0 * lex_ft;
  k.ley_in = 12.0 * ley_ft;
  k.slendernessX = k.lex_in / p.d;
  k.slendernessY = k.ley_in / p.b;
  // Built-up columns lose composite action across the plies (NDS 15.3): Kf on the ply axis.
  k.Kf = 1.0;
  if (p.plyCount >= 2.0) {
    k.Kf = (p.plyConnectionType && equals_ignore_case(*p.plyConnectionType, "bolted")) ? 0.75 : 0.6;
  }
  auto axis_cp = [&](double slenderness, double emin_prime, double& fce) {
    if (!(slenderness > 0.0)) {
      fce = 0.0;
      return 1.0;
    }
    fce = 0.822 * emin_prime / (slenderness * slenderness);
    return column_stability(fce, k.Fc_star, k.c);
  };
  k.CPx = axis_cp(k.slendernessX, k.Emin_prime, k.FcEx);
  k.CPy = axis_cp(k.slendernessY, k.EminY_prime, k.FcEy);
  if (k.slendernessY > 0.0) k.CPy *= k.Kf;
  k.CP = std::min(k.CPx, k.CPy);
  if (k.slendernessX > 50.0 || k.slendernessY > 50.0) {
    k.CP = 0.0;
    note += std::string(note.empty() ? "" : " ") + "Slenderness ratio le/d exceeds 50 — column is too slender (NDS §3.7.1.4).";
  }
  k.Fc_prime = k.Fc_star * k.CP;
  k.P_lb = std::fabs(p.pu);
  k.area = area;
  k.fc = k.P_lb / area;
  k.b = p.b;
  k.d = p.d;
  CheckResult r;
  r.channel = "axialCompression";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.6", lrfd);
  r.note = std::move(note);
  finish(r, k.fc, k.Fc_prime);
  r.intermediates = inter(k);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_compression, wood::check_compression, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_compression, wood::check_compression, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_compression, wood::check_compression, wood::nds2024)
