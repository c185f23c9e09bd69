// Beam bending: the NDS adjustment factors, beam stability and the volume factors.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "wood/member_common.hpp"
#include "wood/size_factor.hpp"

namespace pv::calc::wood {

namespace {

constexpr double kKfBending = 2.54;
constexpr double kPhiBending = 0.85;

// Unbraced length of the compression edge, inches. A length the record does not give is never
// read as braced: `missing` then says which key the unbraced edge needed.
struct UnbracedLength {
  double in = 0.0;
  std::optional<std::string> missing;  // why lu cannot be formed, naming the keys it needs
};

UnbracedLength unbraced_length_in(const BendingParams& p) {
  // The whole member: the unbraced length when given, else the member length.
  auto whole = [&](std::string_view why) -> UnbracedLength {
    if (p.unbracedLengthFt && *p.unbracedLengthFt > 0.0) return {12.0 * *p.unbracedLengthFt, {}};
    if (p.lengthFeet > 0.0) return {12.0 * p.lengthFeet, {}};
    return {0.0, std::string(why) + ", but neither `lengthFeet` nor `unbracedLengthFt` is given"};
  };
  // A span entry that leaves its compression edge free spans the member length.
  auto member = [&](std::string_view why) -> UnbracedLength {
    if (p.lengthFeet > 0.0) return {12.0 * p.lengthFeet, {}};
    return {0.0, std::string(why) + ", but `lengthFeet` is not given"};
  };
  if (!p.bracing) return whole("The compression edge is unbraced (`bracing` left out)");
  if (p.bracing->kind == BracingKind::None) return whole("The compression edge is unbraced (`bracing` \"None\")");
  if (p.bracing->kind == BracingKind::Full) return {};

  const bool top_in_compression =
      p.momentSign && (*p.momentSign == MomentSign::Negative || *p.momentSign == MomentSign::Mixed);
  const bool bottom_in_compression =
      p.momentSign && (*p.momentSign == MomentSign::Positive || *p.momentSign == MomentSign::Mixed);

  constexpr std::string_view kFreeEdge = "A span's compression edge is unbraced (`bracing.per_span`)";
  double longest_ft = 0.0;
  for (const WoodSpanBracing& s : p.bracing->per_span) {
    bool free_edge = false;
    switch (s.kind) {
      case SpanBracingKind::FullyBraced: break;
      case SpanBracingKind::FullyUnbraced: free_edge = true; break;
      case SpanBracingKind::LengthFt: longest_ft = std::max(longest_ft, s.lengthFt); break;
      // A braced top flange leaves the bottom edge free where it is in compression.
      case SpanBracingKind::TopFlangeBraced: free_edge = top_in_compression; break;
      case SpanBracingKind::BottomFlangeBraced: free_edge = bottom_in_compression; break;
    }
    if (!free_edge) continue;
    const UnbracedLength span = member(kFreeEdge);
    if (span.missing) return span;
    longest_ft = std::max(longest_ft, span.in / 12.0);
  }
  if (longest_ft > 0.0) return {12.0 * longest_ft, {}};

  // Span entries that all brace the compression edge leave nothing unbraced; only without any
  // span entry does a missing all-spans rule fall back to the whole length.
  constexpr std::string_view kNoRule = "The compression edge is unbraced (`bracing` \"Detailed\" without a span entry)";
  if (!p.bracing->all_spans) return p.bracing->per_span.empty() ? whole(kNoRule) : UnbracedLength{};
  const WoodAllSpans& all = *p.bracing->all_spans;
  constexpr std::string_view kAllFree = "The compression edge is unbraced (`bracing.all_spans`)";
  switch (all.kind) {
    case AllSpansKind::FullyBraced: return {};
    case AllSpansKind::TopFlangeBraced: return top_in_compression ? member(kAllFree) : UnbracedLength{};
    case AllSpansKind::BottomFlangeBraced: return bottom_in_compression ? member(kAllFree) : UnbracedLength{};
    case AllSpansKind::LengthFt:
      return all.lengthFt > 0.0 ? UnbracedLength{12.0 * all.lengthFt, {}}
                                : whole("The compression edge is unbraced (`bracing.all_spans` \"LengthFt\" 0)");
  }
  return whole(kNoRule);
}

// Glulam volume factor.
double glulam_volume_factor(const BendingParams& p) {
  const double length_ft = p.lengthFeet == 0.0 ? 1.0 : p.lengthFeet;
  if (p.b == 0.0 || p.d == 0.0) return 1.0;
  const double x = is_southern_pine(p.species) ? 1.0 / 20.0 : 1.0 / 10.0;
  const double l = std::max(length_ft, 0.1);
  const double d = std::max(p.d, 0.1);
  const double b = std::clamp(p.b, 0.1, 10.75);
  const double cv = std::pow(21.0 / l, x) * std::pow(12.0 / d, x) * std::pow(5.125 / b, x);
  return std::min(cv, 1.0);
}

struct Bits {
  double Fb_tab = 0, CD = 0, CF = 0, CL = 0, CM = 0, Ct = 0, Ci = 0, Cr = 0, Cfu = 0, CfuE = 0, CV = 0;
  std::optional<bool> CVwithCL;
  std::optional<std::string> CVcode;
  std::optional<double> Fb_star_CL, KF, phi_b, lambda;
  double Fb_star = 0, Fb_prime = 0, fb = 0, M_lbft = 0, lu_in = 0, Emin = 0, RB = 0, le = 0, FbE = 0,
         Emin_prime = 0;
  std::optional<std::string> EminAxis, EminCode;
  double Sx = 0, b = 0, d = 0;
};


Intermediates intermediates_of(const NdsEdition& ed, const Bits& k) {
  Intermediates v;
  v.num("Fb_tab", k.Fb_tab).num("CD", k.CD).num("CF", k.CF).num("CL", k.CL).num("CM", k.CM)
      .num("Ct", k.Ct).num("Ci", k.Ci).num("Cr", k.Cr).num("Cfu", k.Cfu);
  if (ed.has_flat_use_e) v.num("CfuE", k.CfuE);
  v.num("CV", k.CV)
      .opt_flag("CVwithCL", k.CVwithCL)
      .opt_str("CVcode", k.CVcode);
  if (ed.reports_fb_star_cl) v.opt("Fb_star_CL", k.Fb_star_CL);
  v.opt("KF", k.KF).opt("phi_b", k.phi_b).opt("lambda", k.lambda)
      .num("Fb_star", k.Fb_star).num("Fb_prime", k.Fb_prime).num("fb", k.fb).num("M_lbft", k.M_lbft)
      .num("lu_in", k.lu_in).num("Emin", k.Emin).num("RB", k.RB).num("le", k.le).num("FbE", k.FbE)
      .num("Emin_prime", k.Emin_prime)
      .opt_str("EminAxis", k.EminAxis).opt_str("EminCode", k.EminCode)
      .num("Sx", k.Sx).num("b", k.b).num("d", k.d);
  return v;
}

CheckResult not_made(const NdsEdition& ed, const BendingParams& p, Status status, std::string code_ref,
                     std::string note) {
  CheckResult r;
  r.channel = "momentPositive";
  r.available = false;
  r.demand = std::fabs(p.demand);
  r.capacity = 0.0;
  r.unit = "psi";
  r.unity = 0.0;
  r.combo = p.comboName;
  r.status = status;
  r.codeRef = std::move(code_ref);
  r.note = std::move(note);
  r.intermediates = intermediates_of(ed, Bits{});
  return r;
}

}  // namespace

std::optional<double> bending_size_factor(const BendingParams& p) {
  return size_factor(SizedMember{p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, SizedProperty::Fb);
}

WoodResult check_bending(const BendingParams& p, const NdsEdition& ed) {
  if (auto why = refused_input(p)) return not_made(ed, p, Status::NotApplicable, ed.ref("§3.3"), *why);
  if (!(p.fb > 0.0) || !(p.sx > 0.0) || !(p.b > 0.0) || !(p.d > 0.0)) {
    return not_made(ed, p, Status::Ok, ed.ref("§3.3"), "Insufficient section properties for bending check.");
  }
  Guard g{kNotMade};
  guard_member_type(g, p.memberType, p.sizeClass);
  guard_repetitive(g, p.overrides, p.memberType, p.sizeClass, p.b, p.d, ed);
  guard_section(g, p.b, p.d, p.sx, 0.0);
  if (!g.ok()) return not_made(ed, p, Status::NotApplicable, ed.ref("§3.3"), g.why());
  const std::optional<double> cf = bending_size_factor(p);
  if (!cf) {
    return not_made(ed, p, Status::NotApplicable, ed.ref("§4.3.6"),
                    light_framing_width_note({p.memberType, p.sizeClass, p.grade, p.species, p.b, p.d}, ed.year));
  }
  const auto& o = p.overrides;
  Bits k;
  k.Fb_tab = p.fb;
  k.CF = *cf;
  k.CM = factor_or(o, &WoodOverrides::cm, 1.0);
  k.Ct = factor_or(o, &WoodOverrides::ct, 1.0);
  k.Ci = factor_or(o, &WoodOverrides::ci, 1.0);
  k.Cr = factor_or(o, &WoodOverrides::cr, 1.0);
  k.Cfu = factor_or(o, &WoodOverrides::cfu, 1.0);
  k.CfuE = k.Cfu;
  const double cm_e = factor_or(o, &WoodOverrides::cmE, k.CM);
  const double ct_e = factor_or(o, &WoodOverrides::ctE, k.Ct);
  const double ci_e = factor_or(o, &WoodOverrides::ciE, k.Ci);
  k.CD = factor_or(o, &WoodOverrides::cdOverride, p.cd);

  const UnbracedLength lu = unbraced_length_in(p);
  k.lu_in = lu.in;
  const bool glulam = is_glulam(p.memberType);
  const bool sawn = is_sawn(p.memberType);
  // Only a member that can buckle laterally needs lu; CL = 1 would pass one that does.
  const bool can_buckle = p.d > p.b && !(sawn && p.d / p.b <= 2.0);
  if (lu.missing && can_buckle) {
    return not_made(ed, p, Status::NotApplicable, ed.ref("§3.3.3"),
                    *lu.missing + ". With d > b the beam needs the beam stability factor CL (" + ed.ref("§3.3.3") +
                        "), formed on the unbraced length lu, so the check is not made.");
  }

  const bool usable_eminy = p.eminY && std::isfinite(*p.eminY) && *p.eminY > 0.0;
  if (usable_eminy && glulam) {
    k.Emin = *p.eminY;
    k.EminAxis = "y-y";
    k.EminCode = ed.ref("§5.2.7");
  } else if (glulam) {
    if (k.lu_in > 0.0 && p.d > p.b) {
      return not_made(ed, p, Status::Pending, ed.ref("§5.2.7"),
                      "No Ey min was given for this glulam member. Bent about its x-x axis, it buckles "
                      "laterally about its y-y axis, and its beam stability factor is formed on Ey min (" +
                          ed.ref("§3.3.3.8") +
                          ", §5.2.7), never on Ex min, so the check is not made. Enter Ey min for it in the "
                          "Wood Grades library, or choose a glulam combination that publishes it.");
    }
    k.Emin = 0.0;
  } else {
    k.Emin = p.emin;
  }

  const bool lrfd = is_lrfd(p.methodology);
  if (lrfd) {
    const double lambda = time_effect_factor(o, k.CD);
    k.KF = kKfBending;
    k.phi_b = kPhiBending;
    k.lambda = lambda;
    k.Fb_star = p.fb * kKfBending * kPhiBending * lambda * k.CF * k.CM * k.Ct * k.Ci * k.Cr;
  } else {
    k.Fb_star = p.fb * k.CD * k.CM * k.Ct * k.CF * k.Ci * k.Cr;
  }

  k.Emin_prime = k.Emin * cm_e * ct_e * ci_e;
  if (ed.has_flat_use_e) k.Emin_prime *= k.CfuE;
  if (lrfd) k.Emin_prime *= 1.76 * 0.85;

  // Structural composite lumber carries its own volume factor.
  std::optional<double> scl_cv;
  if (!glulam && o && o->cvScl && std::isfinite(*o->cvScl) && *o->cvScl > 0.0) {
    scl_cv = *o->cvScl;
    k.CVcode = ed.ref(ed.scl_volume_ref);
  }
  double fb_for_stability = k.Fb_star;
  if (scl_cv && *scl_cv > 1.0) {
    fb_for_stability = k.Fb_star * *scl_cv;
    k.Fb_star_CL = fb_for_stability;
  }

  std::string note;
  k.CL = 1.0;
  const bool needs_stability = can_buckle && k.lu_in > 0.0 && fb_for_stability > 0.0;
  // Without Emin' the stability factor cannot be formed; CL = 1 would pass a beam that buckles.
  if (needs_stability && !(k.Emin_prime > 0.0)) {
    return not_made(ed, p, Status::NotApplicable, ed.ref("§3.3.3"),
                    "No usable Emin was given for this beam. With its compression edge unbraced over " +
                        shortest_decimal(k.lu_in) + " in and d > b it needs the beam stability factor CL (" +
                        ed.ref("§3.3.3") + "), which is formed on Emin', so the check is not made.");
  }
  if (needs_stability) {
    const double ratio = k.lu_in / p.d;
    if (ratio <= 7.0) {
      k.le = 2.06 * k.lu_in;
    } else if (ratio <= 14.3) {
      k.le = 1.63 * k.lu_in + 3.0 * p.d;
    } else {
      k.le = 1.84 * k.lu_in;
    }
    k.RB = std::sqrt(k.le * p.d / (p.b * p.b));
    if (k.RB > 50.0) {
      k.CL = 0.0;
      k.FbE = 0.0;
      note = "Slenderness ratio RB exceeds 50 — member is too slender (NDS §3.3.3).";
    } else {
      k.FbE = 1.20 * k.Emin_prime / (k.RB * k.RB);
      const double x = k.FbE / fb_for_stability;
      const double half = (1.0 + x) / 1.9;
      const double cl = half - std::sqrt(std::max(half * half - x / 0.95, 0.0));
      k.CL = std::clamp(cl, 0.0, 1.0);
    }
  }

  double combined = k.CL;
  if (glulam) {
    k.CV = glulam_volume_factor(p);
    combined = std::min(k.CL, k.CV);
  } else if (scl_cv && *scl_cv <= 1.0) {
    k.CV = *scl_cv;
    combined = std::min(k.CL, k.CV);
  } else if (scl_cv) {
    k.CV = *scl_cv;
    combined = k.CV * k.CL;
    k.CVwithCL = true;
  } else {
    k.CV = 1.0;
  }

  k.Fb_prime = k.Cfu * k.Fb_star * combined;
  k.M_lbft = std::fabs(p.demand);
  k.fb = 12.0 * k.M_lbft / p.sx;
  k.Sx = p.sx;
  k.b = p.b;
  k.d = p.d;

  CheckResult r;
  r.channel = "momentPositive";
  r.available = true;
  r.demand = k.fb;
  r.capacity = k.Fb_prime;
  r.unit = "psi";
  r.unity = reported_unity(unity_of(k.fb, k.Fb_prime));
  r.combo = p.comboName;
  r.status = status_from_unity(r.unity);
  r.codeRef = lrfd ? ed.ref("§3.3 + Appendix N") : ed.ref("§3.3");
  r.note = std::move(note);
  r.intermediates = intermediates_of(ed, k);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_bending, wood::check_bending, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_bending, wood::check_bending, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_bending, wood::check_bending, wood::nds2024)
