// Compression members (Chapter E): flexural buckling (E3), torsional and flexural-torsional
// buckling (E4), slender elements (E7: Qs Qa in 360-10, the effective area from 360-16 on).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "common/number_text.hpp"
#include "steel/common.hpp"
#include "steel/ranges.hpp"

namespace pv::calc::steel {

namespace {

enum class Kind { rolled_outstand, built_up_outstand, angle_leg, tee_stem, stiffened, hss_wall };

struct Element {
  Kind kind;
  double b, t;
  double count;
};

// Limiting ratio λr of Table B4.1a and, from 360-16, the c1, c2 of Table E7.1.
double lambda_r(Kind k, double E, double Fy, double kc) {
  switch (k) {
    case Kind::rolled_outstand: return 0.56 * std::sqrt(E / Fy);
    case Kind::built_up_outstand: return 0.64 * std::sqrt(kc * E / Fy);
    case Kind::angle_leg: return 0.45 * std::sqrt(E / Fy);
    case Kind::tee_stem: return 0.75 * std::sqrt(E / Fy);
    case Kind::stiffened: return 1.49 * std::sqrt(E / Fy);
    case Kind::hss_wall: return 1.40 * std::sqrt(E / Fy);
  }
  return 0.0;
}

bool unstiffened(Kind k) { return k != Kind::stiffened && k != Kind::hss_wall; }

// 360-10 E7.1: Qs of a slender unstiffened element.
double qs_2010(Kind k, double l, double E, double Fy, double kc) {
  const double r = std::sqrt(E / Fy);
  switch (k) {
    case Kind::rolled_outstand:
      if (l <= 0.56 * r) return 1.0;
      if (l < 1.03 * r) return 1.415 - 0.74 * l * std::sqrt(Fy / E);
      return 0.69 * E / (Fy * l * l);
    case Kind::built_up_outstand: {
      const double rk = std::sqrt(E * kc / Fy);
      if (l <= 0.64 * rk) return 1.0;
      if (l <= 1.17 * rk) return 1.415 - 0.65 * l * std::sqrt(Fy / (E * kc));
      return 0.90 * E * kc / (Fy * l * l);
    }
    case Kind::angle_leg:
      if (l <= 0.45 * r) return 1.0;
      if (l <= 0.91 * r) return 1.34 - 0.76 * l * std::sqrt(Fy / E);
      return 0.53 * E / (Fy * l * l);
    case Kind::tee_stem:
      if (l <= 0.75 * r) return 1.0;
      if (l <= 1.03 * r) return 1.908 - 1.22 * l * std::sqrt(Fy / E);
      return 0.69 * E / (Fy * l * l);
    default: return 1.0;
  }
}

std::vector<Element> elements_of(const SteelSection& s) {
  const double h = web_height(s);
  if (s.shape == "I") {
    return {{s.builtUp ? Kind::built_up_outstand : Kind::rolled_outstand, s.bf / 2.0, s.tf, 4.0},
            {Kind::stiffened, h, s.tw, 1.0}};
  }
  if (s.shape == "C") return {{Kind::rolled_outstand, s.bf, s.tf, 2.0}, {Kind::stiffened, h, s.tw, 1.0}};
  if (s.shape == "Tee") return {{Kind::rolled_outstand, s.bf / 2.0, s.tf, 2.0}, {Kind::tee_stem, s.d, s.tw, 1.0}};
  if (s.shape == "DoubleAngle") return {{Kind::angle_leg, s.d, s.tw, 2.0}, {Kind::angle_leg, s.bf, s.tw, 2.0}};
  if (s.shape == "RectHSS") return {{Kind::hss_wall, s.B - 3.0 * s.t, s.t, 2.0}, {Kind::hss_wall, s.H - 3.0 * s.t, s.t, 2.0}};
  return {};
}

// Flexural-torsional buckling about the axis of symmetry (E4-5 of 360-10, E4-3 of 360-16).
double flexural_torsional(double Fsym, double Fez, double H) {
  const double sum = Fsym + Fez;
  return sum / (2.0 * H) * (1.0 - std::sqrt(std::max(0.0, 1.0 - 4.0 * Fsym * Fez * H / (sum * sum))));
}

}  // namespace

SteelResult check_compression(const SteelCompressionInput& in, const Aisc360Edition& ed) {
  const SteelSection& s = in.section;
  const char* channel = "compression";
  const std::string general = ed.ref("§E3");
  if (auto bad = unknown_shape("section.shape", s.shape))
    return not_made(channel, "kip", in.puKip, in.comboName, general, *bad);
  if (auto bad = bad_overrides(in.overrides, ed)) return not_made(channel, "kip", in.puKip, in.comboName, general, *bad);
  // A length left out is not a braced axis: it takes the other axis's length (an explicit 0 is
  // braced); with neither there is no length to buckle over.
  const bool no_length = !in.lcxFt && !in.lcyFt;
  const double lcx_ft = in.lcxFt ? *in.lcxFt : in.lcyFt.value_or(0.0);
  const double lcy_ft = in.lcyFt ? *in.lcyFt : in.lcxFt.value_or(0.0);
  std::string length_note;
  if (!in.lcxFt) length_note = "`lcxFt` is left out: taken as `lcyFt` = " + shortest_decimal(lcy_ft) + " ft.";
  if (!in.lcyFt) length_note = "`lcyFt` is left out: taken as `lcxFt` = " + shortest_decimal(lcx_ft) + " ft.";

  const std::string& shape = s.shape;
  if (shape == "Angle") {
    return not_made(channel, "kip", in.puKip, in.comboName, ed.ref("§E5"),
                    "Single-angle compression members (§E5) are not covered by this compression check.");
  }

  const double Fy = in.fyKsi, E = modulus_or_default(in.eKsi), G = shear_modulus_or_default(in.gKsi);
  const double Lcx = lcx_ft * 12.0, Lcy = lcy_ft * 12.0;
  const double Lcz = in.lczFt.value_or(lcy_ft) * 12.0;
  const bool symmetric_about_x = shape == "C";
  const bool symmetric_about_y = shape == "Tee" || shape == "DoubleAngle";
  const bool torsion_of_i = shape == "I" && Lcz > Lcy;
  const bool torsional = torsion_of_i || symmetric_about_x || symmetric_about_y;

  std::vector<std::string> missing, other;
  auto need = [&](const char* k, double v) {
    if (!(v > 0.0)) missing.emplace_back(k);
  };
  need("A", s.A);
  if (Lcx > 0.0) need("rx", s.rx);
  if (Lcy > 0.0) need("ry", s.ry);
  if (torsional && Lcz > 0.0) {
    need("J", s.J);
    if (shape == "I" || shape == "C") need("Cw", s.Cw);
    if (shape == "I") {
      need("Ix", s.Ix);
      need("Iy", s.Iy);
    } else {
      need("roBar", s.roBar);
      need("hFlex", s.hFlex);
    }
  }
  if (shape == "I" || shape == "C" || shape == "Tee") {
    need("bf", s.bf);
    need("tf", s.tf);
    need("tw", s.tw);
    if (shape != "Tee" && !(web_height(s) > 0.0)) need("h", 0.0);
    if (shape == "Tee") need("d", s.d);
  } else if (shape == "DoubleAngle") {
    need("d", s.d);
    need("bf", s.bf);
    need("tw", s.tw);
  } else if (shape == "RectHSS") {
    need("B", s.B);
    need("H", s.H);
    need("t", s.t);
  } else if (shape == "RoundHSS") {
    need("D", s.D);
    need("t", s.t);
  }
  if (!(Fy > 0.0)) other.emplace_back("fyKsi");
  if (!missing.empty() || !other.empty()) {
    return not_made(channel, "kip", in.puKip, in.comboName, general, missing_note("compression", missing, other));
  }

  // E3: the larger slenderness of the two axes.
  const double slx = Lcx > 0.0 ? Lcx / s.rx : 0.0, sly = Lcy > 0.0 ? Lcy / s.ry : 0.0;
  const double Lc_r = std::max(slx, sly);
  const auto euler = [&](double sl) { return sl > 0.0 ? kPi * kPi * E / (sl * sl) : std::numeric_limits<double>::infinity(); };
  double Fe = euler(Lc_r);
  std::string axis = slx > sly ? "x" : "y";
  std::string provision = "§E3";

  // E4.
  std::optional<double> Fez;
  bool tee_2010 = false;  // 360-10 E4(a): tees and double angles through Fcry and Fcrz
  if (torsional && Lcz > 0.0) {
    double Fet = std::numeric_limits<double>::infinity();
    if (shape == "I") {
      Fet = (kPi * kPi * E * s.Cw / (Lcz * Lcz) + G * s.J) / (s.Ix + s.Iy);
      if (Fet < Fe) axis = "torsional";
    } else {
      const double ro2 = s.roBar * s.roBar;
      const double cw = symmetric_about_x ? s.Cw : (ed.year == 2010 ? 0.0 : s.Cw);
      Fez = (kPi * kPi * E * cw / (Lcz * Lcz) + G * s.J) / (s.A * ro2);
      const double Fsym = euler(symmetric_about_x ? slx : sly);
      Fet = std::isfinite(Fsym) ? flexural_torsional(Fsym, *Fez, s.hFlex) : *Fez;
      if (Fet < Fe) axis = "flexural-torsional";
      tee_2010 = symmetric_about_y && ed.year == 2010;
    }
    if (Fet < Fe) {
      Fe = Fet;
      provision = "§E4";
    }
  }

  const double A = s.A;
  double Fcr = critical_stress(Fy, Fe);
  if (tee_2010) {
    // 360-10 E4-2: Fcry by E3 about the axis of symmetry, Fcrz = GJ/(A ro²) (no Cw term).
    const double Fcry = critical_stress(Fy, euler(sly));
    const double Fcr_t = flexural_torsional(Fcry, *Fez, s.hFlex);
    const double Fcr_flex = critical_stress(Fy, euler(Lc_r));
    if (Fcr_t < Fcr_flex) {
      Fcr = Fcr_t;
      axis = "flexural-torsional";
      provision = "§E4";
    } else {
      Fcr = Fcr_flex;
      axis = slx > sly ? "x" : "y";
      provision = "§E3";
    }
  }

  // E7: slender elements.
  std::optional<double> Ae, Q, Qs, Qa;
  double Pn = 0.0;
  const double kc = shape == "I" && s.tw > 0.0 ? std::clamp(4.0 / std::sqrt(web_height(s) / s.tw), 0.35, 0.76) : 0.76;
  if (shape == "RoundHSS") {
    const double Dt = s.D / s.t;
    if (Dt >= 0.45 * E / Fy) {
      return not_made(channel, "kip", in.puKip, in.comboName, ed.ref("§E7"),
                      "A round HSS with D/t of 0.45 E/Fy or more is not covered by this compression check.");
    }
    const double factor = Dt <= 0.11 * E / Fy ? 1.0 : 0.038 * E / (Fy * Dt) + 2.0 / 3.0;
    if (factor < 1.0) provision = "§E7";
    if (ed.since_2016()) {
      Ae = factor * A;
      Pn = Fcr * *Ae;
    } else {
      Qs = 1.0, Qa = factor, Q = factor;
      if (factor < 1.0) Fcr = critical_stress(Fy, Fe, factor);
      Pn = Fcr * A;
    }
  } else if (ed.since_2016()) {
    double lost = 0.0;
    for (const Element& el : elements_of(s)) {
      const double l = el.b / el.t, lr = lambda_r(el.kind, E, Fy, kc);
      if (l <= lr * std::sqrt(Fy / Fcr)) continue;
      const double c1 = el.kind == Kind::stiffened ? 0.18 : el.kind == Kind::hss_wall ? 0.20 : 0.22;
      const double c2 = el.kind == Kind::stiffened ? 1.31 : el.kind == Kind::hss_wall ? 1.38 : 1.49;
      const double Fel = (c2 * lr / l) * (c2 * lr / l) * Fy;
      const double root = std::sqrt(Fel / Fcr);
      const double be = std::min(el.b * (1.0 - c1 * root) * root, el.b);
      lost += el.count * (el.b - be) * el.t;
    }
    Ae = A - lost;
    if (lost > 0.0) provision = "§E7";
    Pn = Fcr * *Ae;
  } else {
    double qs = 1.0, lost = 0.0;
    const double f = Fcr;  // Fcr with Q = 1
    for (const Element& el : elements_of(s)) {
      const double l = el.b / el.t;
      if (unstiffened(el.kind)) {
        qs = std::min(qs, qs_2010(el.kind, l, E, Fy, kc));
      } else {
        const double k = el.kind == Kind::hss_wall ? 0.38 : 0.34;
        const double limit = (el.kind == Kind::hss_wall ? 1.40 : 1.49) * std::sqrt(E / f);
        if (l < limit) continue;
        const double be = std::min(1.92 * el.t * std::sqrt(E / f) * (1.0 - k / l * std::sqrt(E / f)), el.b);
        lost += el.count * (el.b - be) * el.t;
      }
    }
    Qs = qs;
    Qa = (A - lost) / A;
    Q = *Qs * *Qa;
    if (*Q < 1.0) {
      provision = "§E7";
      if (tee_2010) {
        // E7 with Fe of the flexural-torsional mode (E4-5) when the tee or double angle is slender.
        const double Fsym = euler(sly);
        const double Fet = std::isfinite(Fsym) ? flexural_torsional(Fsym, *Fez, s.hFlex) : *Fez;
        Fe = std::min(euler(Lc_r), Fet);
      }
      Fcr = critical_stress(Fy, Fe, *Q);
    }
    Pn = Fcr * A;
  }

  if (no_length) {
    return not_made(channel, "kip", in.puKip, in.comboName, general,
                    std::string(kNotMade) +
                        "`lcxFt` and `lcyFt` are left out; give the effective lengths (0 where the axis is braced).");
  }
  const Resistance res = resistance(in.methodology, 0.90, 1.67, in.overrides);
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("Lc_r", Lc_r)
      .str("axis", axis)
      .num("Fe", Fe)
      .num("Fcr", Fcr)
      .num("Pn", Pn)
      .num("Ag", A);
  if (ed.since_2016()) {
    v.opt("Ae", Ae);
  } else {
    v.opt("Q", Q).opt("Qs", Qs).opt("Qa", Qa);
  }
  v.opt("Fez", Fez);
  return rated(channel, "kip", std::fabs(in.puKip), res.available(Pn), in.comboName, ed.ref(provision), std::move(v),
               length_note);
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_compression, steel::check_compression, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_compression, steel::check_compression, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_compression, steel::check_compression, steel::aisc360_22)
