// Chapter F: the nominal flexural strength by shape and element slenderness. Internally kip-in
// and in; the answer is written in kip-ft and ft.
#include "steel/member/flexure.hpp"

#include <algorithm>
#include <cmath>

#include "steel/ranges.hpp"

namespace pv::calc::steel {

namespace {

double clamp_kc(double h_tw) { return std::clamp(4.0 / std::sqrt(h_tw), 0.35, 0.76); }

// Linear transition between two strengths over a slenderness range.
double between(double upper, double lower, double x, double x1, double x2) {
  return upper - (upper - lower) * (x - x1) / (x2 - x1);
}

// F2.2: lateral-torsional buckling of a doubly symmetric I or a channel with compact elements.
void f2_ltb(const FlexContext& cx, FlexOutcome& o, bool channel, const char* provision) {
  const SteelSection& s = cx.s;
  const double Fy = cx.Fy, E = cx.E, Mp = *o.Mp;
  if (s.ry > 0.0) o.Lp = 1.76 * s.ry * std::sqrt(E / Fy);
  const double ho = s.ho > 0.0 ? s.ho : s.d - s.tf;
  double rts = s.rts;
  if (!(rts > 0.0) && s.Iy > 0.0 && s.Cw > 0.0) rts = std::sqrt(std::sqrt(s.Iy * s.Cw) / s.Sx);
  double c = 1.0;
  bool c_known = true;
  if (channel) {
    c_known = s.Iy > 0.0 && s.Cw > 0.0 && ho > 0.0;
    c = c_known ? ho / 2.0 * std::sqrt(s.Iy / s.Cw) : 0.0;
  }
  if (c_known) o.c = c;
  if (rts > 0.0) o.rts = rts;
  const bool lr_known = rts > 0.0 && s.J > 0.0 && ho > 0.0 && c_known;
  double Lr = 0.0;
  if (lr_known) {
    const double jc = s.J * c / (s.Sx * ho);
    const double k = 0.7 * Fy / E;
    Lr = 1.95 * rts * (E / (0.7 * Fy)) * std::sqrt(jc + std::sqrt(jc * jc + 6.76 * k * k));
    o.Lr = Lr;
  }
  if (!(cx.Lb > 0.0)) return;
  if (!o.Lp) {
    o.need("ry", s.ry);
    return;
  }
  if (cx.Lb <= *o.Lp) return;
  if (!lr_known) {
    if (!(rts > 0.0)) o.missing.emplace_back(s.Iy > 0.0 ? "rts (or Cw)" : "rts (or Iy and Cw)");
    o.need("J", s.J);
    if (channel) {
      o.need("Iy", s.Iy);
      o.need("Cw", s.Cw);
    }
    return;
  }
  const double Lp = *o.Lp;
  double Mn = 0.0;
  if (cx.Lb <= Lr) {
    Mn = cx.Cb * between(Mp, 0.7 * Fy * s.Sx, cx.Lb, Lp, Lr);
  } else {
    const double jc = s.J * c / (s.Sx * ho);
    const double sl = cx.Lb / rts;
    const double Fcr = cx.Cb * kPi * kPi * E / (sl * sl) * std::sqrt(1.0 + 0.078 * jc * sl * sl);
    o.Fcr = Fcr;
    Mn = Fcr * s.Sx;
  }
  o.consider(std::min(Mn, Mp), "lateral-torsional buckling", provision);
}

// rt of F4 and F5 for a doubly symmetric I: 360-10 keeps the full form, later editions the
// simplified one.
double rt_of(const FlexContext& cx, double aw, double h, double ho) {
  const SteelSection& s = cx.s;
  if (cx.ed.year == 2010) return s.bf / std::sqrt(12.0 * (ho / s.d + aw * h * h / (6.0 * ho * s.d)));
  return s.bf / std::sqrt(12.0 * (1.0 + aw / 6.0));
}

void i_major(const FlexContext& cx, FlexOutcome& o) {
  const SteelSection& s = cx.s;
  for (auto [k, v] : {std::pair{"Zx", s.Zx}, {"Sx", s.Sx}, {"d", s.d}, {"bf", s.bf}, {"tf", s.tf}, {"tw", s.tw}})
    o.need(k, v);
  if (!o.missing.empty()) return;
  const double h = web_height(s);
  if (!(h > 0.0)) {
    o.missing.emplace_back("h");
    return;
  }
  const double Fy = cx.Fy, E = cx.E, rE = std::sqrt(E / Fy);
  const double lf = s.bf / (2.0 * s.tf), lw = h / s.tw;
  const double kc = clamp_kc(lw);
  const double FL = 0.7 * Fy;
  const double lpf = 0.38 * rE;
  const double lrf = s.builtUp ? 0.95 * std::sqrt(kc * E / FL) : 1.0 * rE;
  const double lpw = 3.76 * rE, lrw = 5.70 * rE;
  o.lambda_f = lf, o.lambda_pf = lpf, o.lambda_rf = lrf, o.lambda_w = lw, o.lambda_pw = lpw, o.lambda_rw = lrw;
  o.kc = kc;
  const double Sx = s.Sx;
  o.My = Fy * Sx;
  if (lw <= lpw) {
    o.Mp = Fy * s.Zx;
    const bool flange_compact = lf <= lpf;
    o.consider(*o.Mp, "yielding", flange_compact ? "§F2.1" : "§F3.1");
    f2_ltb(cx, o, false, flange_compact ? "§F2.2" : "§F3.1");
    if (!flange_compact) {
      const double Mn = lf <= lrf ? between(*o.Mp, 0.7 * Fy * Sx, lf, lpf, lrf) : 0.9 * E * kc * Sx / (lf * lf);
      o.consider(Mn, "flange local buckling", "§F3.2");
    }
    return;
  }
  const double ho = s.ho > 0.0 ? s.ho : s.d - s.tf;
  const double Myc = Fy * Sx;
  if (lw <= lrw) {
    // F4, doubly symmetric: Sxc = Sxt = Sx, hc = h, Iyc/Iy = 0.5.
    o.Mp = std::min(Fy * s.Zx, 1.6 * Fy * Sx);
    const double ratio = *o.Mp / Myc;
    const double Rpc = std::min(ratio - (ratio - 1.0) * (lw - lpw) / (lrw - lpw), ratio);
    o.Rpc = Rpc;
    const double top = Rpc * Myc;
    o.consider(top, "compression flange yielding", "§F4.1");
    const double aw = h * s.tw / (s.bf * s.tf);
    const double rt = rt_of(cx, aw, h, ho);
    o.rt = rt;
    o.Lp = 1.1 * rt * rE;
    if (s.J > 0.0) {
      const double j = s.J / (Sx * ho);
      o.Lr = 1.95 * rt * (E / FL) * std::sqrt(j + std::sqrt(j * j + 6.76 * (FL / E) * (FL / E)));
    }
    if (cx.Lb > *o.Lp) {
      if (!o.Lr) {
        o.need("J", s.J);
        return;
      }
      double Mn = 0.0;
      if (cx.Lb <= *o.Lr) {
        Mn = cx.Cb * between(top, FL * Sx, cx.Lb, *o.Lp, *o.Lr);
      } else {
        const double sl = cx.Lb / rt;
        const double Fcr = cx.Cb * kPi * kPi * E / (sl * sl) * std::sqrt(1.0 + 0.078 * s.J / (Sx * ho) * sl * sl);
        o.Fcr = Fcr;
        Mn = Fcr * Sx;
      }
      o.consider(std::min(Mn, top), "lateral-torsional buckling", "§F4.2");
    }
    if (lf > lpf) {
      const double Mn = lf <= lrf ? between(top, FL * Sx, lf, lpf, lrf) : 0.9 * E * kc * Sx / (lf * lf);
      o.consider(Mn, "flange local buckling", "§F4.3");
    }
    return;
  }
  // F5: slender web.
  if (s.Zx > 0.0) o.Mp = Fy * s.Zx;
  const double aw = std::min(h * s.tw / (s.bf * s.tf), 10.0);
  const double Rpg = std::min(1.0 - aw / (1200.0 + 300.0 * aw) * (lw - 5.7 * rE), 1.0);
  o.Rpg = Rpg;
  o.consider(Rpg * Fy * Sx, "compression flange yielding", "§F5.1");
  const double rt = rt_of(cx, aw, h, ho);
  o.rt = rt;
  o.Lp = 1.1 * rt * rE;
  o.Lr = kPi * rt * std::sqrt(E / (0.7 * Fy));
  if (cx.Lb > *o.Lp) {
    double Fcr = 0.0;
    if (cx.Lb <= *o.Lr) {
      Fcr = std::min(cx.Cb * (Fy - 0.3 * Fy * (cx.Lb - *o.Lp) / (*o.Lr - *o.Lp)), Fy);
    } else {
      const double sl = cx.Lb / rt;
      Fcr = std::min(cx.Cb * kPi * kPi * E / (sl * sl), Fy);
    }
    o.Fcr = Fcr;
    o.consider(Rpg * Fcr * Sx, "lateral-torsional buckling", "§F5.2");
  }
  if (lf > lpf) {
    const double Fcr = lf <= lrf ? Fy - 0.3 * Fy * (lf - lpf) / (lrf - lpf) : 0.9 * E * kc / (lf * lf);
    o.consider(Rpg * Fcr * Sx, "flange local buckling", "§F5.3");
  }
}

void channel_major(const FlexContext& cx, FlexOutcome& o) {
  const SteelSection& s = cx.s;
  for (auto [k, v] : {std::pair{"Zx", s.Zx}, {"Sx", s.Sx}, {"d", s.d}, {"bf", s.bf}, {"tf", s.tf}, {"tw", s.tw}})
    o.need(k, v);
  if (!o.missing.empty()) return;
  const double h = web_height(s);
  const double rE = std::sqrt(cx.E / cx.Fy);
  o.lambda_f = s.bf / s.tf, o.lambda_pf = 0.38 * rE, o.lambda_rf = 1.0 * rE;
  o.lambda_w = h / s.tw, o.lambda_pw = 3.76 * rE, o.lambda_rw = 5.70 * rE;
  if (*o.lambda_f > *o.lambda_pf || *o.lambda_w > *o.lambda_pw) {
    o.not_covered = "A channel with noncompact or slender elements is not covered by this bending check.";
    return;
  }
  o.Mp = cx.Fy * s.Zx;
  o.My = cx.Fy * s.Sx;
  o.consider(*o.Mp, "yielding", "§F2.1");
  f2_ltb(cx, o, true, "§F2.2");
}

// F6: I-shapes and channels about the minor axis.
void ic_minor(const FlexContext& cx, FlexOutcome& o, bool channel) {
  const SteelSection& s = cx.s;
  for (auto [k, v] : {std::pair{"Zy", s.Zy}, {"Sy", s.Sy}, {"bf", s.bf}, {"tf", s.tf}}) o.need(k, v);
  if (!o.missing.empty()) return;
  const double Fy = cx.Fy, E = cx.E, rE = std::sqrt(E / Fy);
  const double lf = channel ? s.bf / s.tf : s.bf / (2.0 * s.tf);
  const double lpf = 0.38 * rE, lrf = 1.0 * rE;
  o.lambda_f = lf, o.lambda_pf = lpf, o.lambda_rf = lrf;
  o.My = Fy * s.Sy;
  o.Mp = std::min(Fy * s.Zy, 1.6 * Fy * s.Sy);
  o.consider(*o.Mp, "yielding", "§F6.1");
  if (lf > lpf) {
    double Mn = 0.0;
    if (lf <= lrf) {
      Mn = between(*o.Mp, 0.7 * Fy * s.Sy, lf, lpf, lrf);
    } else {
      o.Fcr = 0.69 * E / (lf * lf);
      Mn = *o.Fcr * s.Sy;
    }
    o.consider(Mn, "flange local buckling", "§F6.2");
  }
}

// F7: rectangular HSS; about the minor axis the walls swap roles.
void rect_hss(const FlexContext& cx, FlexOutcome& o, FlexAxis axis) {
  const SteelSection& s = cx.s;
  const bool major = axis == FlexAxis::major;
  const double Z = major ? s.Zx : s.Zy, S = major ? s.Sx : s.Sy, I = major ? s.Ix : s.Iy;
  for (auto [k, v] : {std::pair{"B", s.B}, {"H", s.H}, {"t", s.t}}) o.need(k, v);
  o.need(major ? "Zx" : "Zy", Z);
  o.need(major ? "Sx" : "Sy", S);
  if (!o.missing.empty()) return;
  const double Fy = cx.Fy, E = cx.E, rE = std::sqrt(E / Fy), t = s.t;
  const double depth = major ? s.H : s.B;
  const double b = (major ? s.B : s.H) - 3.0 * t, h = depth - 3.0 * t;
  const double lf = b / t, lw = h / t;
  const double lpf = 1.12 * rE, lrf = 1.40 * rE, lpw = 2.42 * rE, lrw = 5.70 * rE;
  o.lambda_f = lf, o.lambda_pf = lpf, o.lambda_rf = lrf, o.lambda_w = lw, o.lambda_pw = lpw, o.lambda_rw = lrw;
  if (lw > lrw) {
    o.not_covered = "A rectangular HSS with a slender web (h/t > λrw) is not covered by this bending check.";
    return;
  }
  o.Mp = Fy * Z;
  o.My = Fy * S;
  const double Mp = *o.Mp;
  o.consider(Mp, "yielding", "§F7.1");
  if (lf > lpf) {
    double Mn = 0.0;
    if (lf <= lrf) {
      Mn = std::min(Mp - (Mp - Fy * S) * (3.57 * lf * std::sqrt(Fy / E) - 4.0), Mp);
    } else {
      o.need("A", s.A);
      o.need(major ? "Ix" : "Iy", I);
      if (!o.missing.empty()) return;
      // Effective section: the compression flange keeps be of its flat width b.
      const double be = std::min(1.92 * t * rE * (1.0 - 0.38 / lf * rE), b);
      const double lost = (b - be) * t, arm = depth / 2.0 - t / 2.0;
      const double rest = s.A - lost, shift = lost * arm / rest;
      const double Ie = I - (b - be) * t * t * t / 12.0 - lost * arm * arm - rest * shift * shift;
      o.Se = Ie / (depth / 2.0 + shift);
      Mn = Fy * *o.Se;
    }
    o.consider(Mn, "flange local buckling", "§F7.2");
  }
  if (lw > lpw) {
    o.consider(std::min(Mp - (Mp - Fy * S) * (0.305 * lw * std::sqrt(Fy / E) - 0.738), Mp), "web local buckling",
               "§F7.3");
  }
  // Lateral-torsional buckling of rectangular HSS entered with 360-16.
  if (major && cx.ed.since_2016()) {
    if (s.ry > 0.0 && s.J > 0.0 && s.A > 0.0) {
      const double rootJA = std::sqrt(s.J * s.A);
      o.Lp = 0.13 * E * s.ry * rootJA / Mp;
      o.Lr = 2.0 * E * s.ry * rootJA / (0.7 * Fy * S);
    }
    if (cx.Lb > 0.0) {
      if (!o.Lp) {
        for (auto [k, v] : {std::pair{"ry", s.ry}, {"J", s.J}, {"A", s.A}}) o.need(k, v);
        return;
      }
      if (cx.Lb > *o.Lp) {
        const double Mn = cx.Lb <= *o.Lr ? cx.Cb * between(Mp, 0.7 * Fy * S, cx.Lb, *o.Lp, *o.Lr)
                                         : 2.0 * E * cx.Cb * std::sqrt(s.J * s.A) / (cx.Lb / s.ry);
        o.consider(std::min(Mn, Mp), "lateral-torsional buckling", "§F7.4");
      }
    }
  }
}

// F8: round HSS with D/t below 0.45 E/Fy.
void round_hss(const FlexContext& cx, FlexOutcome& o, FlexAxis axis) {
  const SteelSection& s = cx.s;
  double Z = axis == FlexAxis::major ? s.Zx : s.Zy, S = axis == FlexAxis::major ? s.Sx : s.Sy;
  if (!(Z > 0.0)) Z = axis == FlexAxis::major ? s.Zy : s.Zx;  // a round section has one modulus
  if (!(S > 0.0)) S = axis == FlexAxis::major ? s.Sy : s.Sx;
  o.need("D", s.D);
  o.need("t", s.t);
  o.need(axis == FlexAxis::major ? "Zx" : "Zy", Z);
  o.need(axis == FlexAxis::major ? "Sx" : "Sy", S);
  if (!o.missing.empty()) return;
  const double Fy = cx.Fy, E = cx.E, Dt = s.D / s.t;
  o.lambda_f = Dt, o.lambda_pf = 0.07 * E / Fy, o.lambda_rf = 0.31 * E / Fy;
  if (Dt >= 0.45 * E / Fy) {
    o.not_covered = "A round HSS with D/t of 0.45 E/Fy or more is not covered by this bending check.";
    return;
  }
  o.Mp = Fy * Z;
  o.My = Fy * S;
  o.consider(*o.Mp, "yielding", "§F8.1");
  if (Dt > *o.lambda_pf) {
    double Mn = 0.0;
    if (Dt <= *o.lambda_rf) {
      Mn = (0.021 * E / Dt + Fy) * S;
    } else {
      o.Fcr = 0.33 * E / Dt;
      Mn = *o.Fcr * S;
    }
    o.consider(Mn, "local buckling", "§F8.2");
  }
}

// F9: tees and double angles loaded in their plane of symmetry.
void tee_major(const FlexContext& cx, FlexOutcome& o, bool double_angle) {
  const SteelSection& s = cx.s;
  for (auto [k, v] : {std::pair{"Zx", s.Zx}, {"Sx", s.Sx}, {"Ix", s.Ix}, {"d", s.d}, {"tw", s.tw}}) o.need(k, v);
  if (!double_angle) o.need("tf", s.tf);
  o.need("bf", s.bf);
  if (!o.missing.empty()) return;
  const double Fy = cx.Fy, E = cx.E, rE = std::sqrt(E / Fy);
  const bool stem_comp = cx.stem_in_compression;
  const bool modern = cx.ed.since_2016();
  const double My = Fy * s.Sx;  // Sx to the stem tip, the smaller modulus
  o.My = My;
  const double y_flange = s.d - s.Ix / s.Sx;
  if (!(y_flange > 0.0)) {
    o.not_covered = "The section's Ix, Sx and d do not describe a tee or double angle (Ix/Sx is not less than d).";
    return;
  }
  const double Sxc_flange = s.Ix / y_flange;
  const double Mp = stem_comp ? My : std::min(Fy * s.Zx, 1.6 * My);
  o.Mp = Mp;
  o.consider(Mp, "yielding", "§F9.1");
  // Lateral-torsional buckling.
  if (cx.Lb > 0.0) {
    o.need("Iy", s.Iy);
    o.need("J", s.J);
    if (!o.missing.empty()) return;
    const double Bf = (stem_comp ? -2.3 : 2.3) * (s.d / cx.Lb) * std::sqrt(s.Iy / s.J);
    const double shape_term = Bf + std::sqrt(1.0 + Bf * Bf);
    if (!modern) {
      const double Mcr = kPi * std::sqrt(E * s.Iy * kG * s.J) / cx.Lb * shape_term;
      o.Mcr = Mcr;
      o.consider(Mcr, "lateral-torsional buckling", "§F9.2");
    } else {
      const double Mcr = 1.95 * E / cx.Lb * std::sqrt(s.Iy * s.J) * shape_term;
      o.Mcr = Mcr;
      if (stem_comp) {
        o.consider(std::min(Mcr, My), "lateral-torsional buckling", "§F9.2");
      } else {
        if (s.ry > 0.0) o.Lp = 1.76 * s.ry * rE;
        o.Lr = 1.95 * (E / Fy) * std::sqrt(s.Iy * s.J) / s.Sx * std::sqrt(2.36 * (Fy / E) * s.d * s.Sx / s.J + 1.0);
        if (!o.Lp) {
          o.need("ry", s.ry);
          return;
        }
        if (cx.Lb > *o.Lp) {
          const double Mn = cx.Lb <= *o.Lr ? between(Mp, My, cx.Lb, *o.Lp, *o.Lr) : Mcr;
          o.consider(Mn, "lateral-torsional buckling", "§F9.2");
        }
      }
    }
  }
  const double t_leg = s.tw;
  if (double_angle) {
    // Leg local buckling of the legs in compression (F10.3 with Sc to the toe in compression).
    const double b = stem_comp ? s.d : s.bf;
    const double Sc = stem_comp ? s.Sx : Sxc_flange;
    const double l = b / t_leg, lp = 0.54 * rE, lr = 0.91 * rE;
    if (stem_comp) {
      o.lambda_w = l, o.lambda_pw = lp, o.lambda_rw = lr;
    } else {
      o.lambda_f = l, o.lambda_pf = lp, o.lambda_rf = lr;
    }
    if (l > lp) {
      double Mn = 0.0;
      if (l <= lr) {
        Mn = Fy * Sc * (2.43 - 1.72 * l * std::sqrt(Fy / E));
      } else {
        o.Fcr = 0.71 * E / (l * l);
        Mn = *o.Fcr * Sc;
      }
      o.consider(Mn, "leg local buckling", "§F10.3");
    }
    return;
  }
  const double lf = s.bf / (2.0 * s.tf), lpf = 0.38 * rE, lrf = 1.0 * rE;
  o.lambda_f = lf, o.lambda_pf = lpf, o.lambda_rf = lrf;
  if (!stem_comp && lf > lpf) {
    double Mn = 0.0;
    if (!modern) {
      const double Fcr = lf <= lrf ? Fy * (1.19 - 0.50 * lf * std::sqrt(Fy / E)) : 0.69 * E / (lf * lf);
      o.Fcr = Fcr;
      Mn = Fcr * Sxc_flange;
    } else {
      Mn = lf <= lrf ? std::min(between(Mp, 0.7 * Fy * Sxc_flange, lf, lpf, lrf), 1.6 * My)
                     : 0.7 * E * Sxc_flange / (lf * lf);
    }
    o.consider(Mn, "flange local buckling", "§F9.3");
  }
  // Tee stems in flexural compression: Fcr = Fy up to 0.84 √(E/Fy) in every edition; the inelastic
  // range ends at 1.03 √(E/Fy) in 360-10 (F9-17) and at 1.52 √(E/Fy) from 360-16 (F9-18). 360-10's
  // F9-17 opens 0.4% above Fy at its lower limit, so Fcr is held at Fy (Mn is held at My anyway).
  const double lw = s.d / s.tw;
  const double lpw = 0.84 * rE, lrw = (modern ? 1.52 : 1.03) * rE;
  o.lambda_w = lw, o.lambda_pw = lpw, o.lambda_rw = lrw;
  if (stem_comp) {
    double Fcr = Fy;
    if (lw > lpw) {
      if (lw <= lrw) {
        Fcr = std::min(Fy, modern ? (1.43 - 0.515 * lw * std::sqrt(Fy / E)) * Fy
                                  : (2.55 - 1.84 * lw * std::sqrt(Fy / E)) * Fy);
      } else {
        Fcr = (modern ? 1.52 : 0.69) * E / (lw * lw);
      }
    }
    o.Fcr = Fcr;
    o.consider(Fcr * s.Sx, "local buckling", "§F9.4");
  }
}

// F11: rectangular and round bars.
void bar(const FlexContext& cx, FlexOutcome& o, FlexAxis axis, bool round) {
  const SteelSection& s = cx.s;
  const bool major = axis == FlexAxis::major;
  double Z = major ? s.Zx : s.Zy, S = major ? s.Sx : s.Sy;
  if (round) {
    if (!(Z > 0.0)) Z = major ? s.Zy : s.Zx;
    if (!(S > 0.0)) S = major ? s.Sy : s.Sx;
  }
  o.need(major ? "Zx" : "Zy", Z);
  o.need(major ? "Sx" : "Sy", S);
  const bool ltb = !round && major;
  if (ltb) {
    o.need("d", s.d);
    o.need("t", s.t);
  }
  if (!o.missing.empty()) return;
  const double Fy = cx.Fy, E = cx.E;
  const double My = Fy * S;
  o.My = My;
  o.Mp = std::min(Fy * Z, 1.6 * My);
  o.consider(*o.Mp, "yielding", "§F11.1");
  if (ltb && cx.Lb > 0.0) {
    const double x = cx.Lb * s.d / (s.t * s.t);
    if (x > 0.08 * E / Fy) {
      double Mn = 0.0;
      if (x <= 1.9 * E / Fy) {
        Mn = cx.Cb * (1.52 - 0.274 * x * Fy / E) * My;
      } else {
        o.Fcr = 1.9 * E * cx.Cb / x;
        Mn = *o.Fcr * S;
      }
      o.consider(std::min(Mn, *o.Mp), "lateral-torsional buckling", "§F11.2");
    }
  }
}

}  // namespace

FlexOutcome nominal_flexure(const FlexContext& cx, FlexAxis axis) {
  FlexOutcome o;
  const std::string& shape = cx.s.shape;
  const bool major = axis == FlexAxis::major;
  if (shape == "I") {
    major ? i_major(cx, o) : ic_minor(cx, o, false);
  } else if (shape == "C") {
    major ? channel_major(cx, o) : ic_minor(cx, o, true);
  } else if (shape == "RectHSS") {
    rect_hss(cx, o, axis);
  } else if (shape == "RoundHSS") {
    round_hss(cx, o, axis);
  } else if (shape == "Tee" || shape == "DoubleAngle") {
    if (major) {
      tee_major(cx, o, shape == "DoubleAngle");
    } else {
      o.not_covered = "Minor-axis flexure of tees and double angles is not covered by this bending check.";
    }
  } else if (shape == "RectBar" || shape == "RoundBar") {
    bar(cx, o, axis, shape == "RoundBar");
  } else if (shape == "Angle") {
    o.not_covered = "Single-angle flexure (§F10) and unsymmetrical shapes (§F12) are not covered by this bending check.";
  } else {
    o.not_covered = "Shape \"" + shape + "\" is not taken by the bending check.";
  }
  return o;
}

namespace {

const char* general_provision(const std::string& shape, FlexAxis axis) {
  const bool major = axis == FlexAxis::major;
  if (shape == "I" || shape == "C") return major ? "§F2" : "§F6";
  if (shape == "RectHSS") return "§F7";
  if (shape == "RoundHSS") return "§F8";
  if (shape == "Tee" || shape == "DoubleAngle") return "§F9";
  if (shape == "RectBar" || shape == "RoundBar") return "§F11";
  if (shape == "Angle") return "§F10";
  return "§F1";
}

// Shapes and axes whose strength depends on the unbraced length.
bool has_ltb(const std::string& shape, FlexAxis axis, const Aisc360Edition& ed) {
  if (axis != FlexAxis::major) return false;
  if (shape == "RectHSS") return ed.since_2016();
  return shape == "I" || shape == "C" || shape == "Tee" || shape == "DoubleAngle" || shape == "RectBar";
}

std::optional<double> per_ft(const std::optional<double>& x) {
  return x ? std::optional<double>(*x / 12.0) : std::nullopt;
}

}  // namespace

SteelResult check_flexure(const SteelBendingInput& in, const Aisc360Edition& ed, FlexAxis axis,
                          const char* channel) {
  const SteelSection& s = in.section;
  const std::string fallback_ref = ed.ref(general_provision(s.shape, axis));
  auto refused = [&](const std::string& note) {
    return not_made(channel, "kip-ft", in.muKipFt, in.comboName, fallback_ref, note);
  };
  if (auto bad = unknown_shape("section.shape", s.shape)) return refused(*bad);
  if (auto bad = bad_overrides(in.overrides, ed)) return refused(*bad);
  const double Lb_ft = in.unbracedLengthFt.value_or(0.0);

  double Cb = in.cb.value_or(1.0);
  if (in.overrides && in.overrides->cb) Cb = *in.overrides->cb;
  const double E = modulus_or_default(in.eKsi);
  const Resistance res = resistance(in.methodology, 0.90, 1.67, in.overrides);
  const FlexContext cx{s, ed, in.fyKsi, E, Lb_ft * 12.0, Cb, in.stemInCompression};

  FlexOutcome o;
  if (in.fyKsi > 0.0) o = nominal_flexure(cx, axis);
  if (!o.not_covered.empty())
    return not_made(channel, "kip-ft", in.muKipFt, in.comboName, fallback_ref, o.not_covered);
  if (!(in.fyKsi > 0.0) || !o.missing.empty()) {
    std::vector<std::string> other;
    if (!(in.fyKsi > 0.0)) other.emplace_back("fyKsi");
    return not_made(channel, "kip-ft", in.muKipFt, in.comboName, fallback_ref, missing_note("bending", o.missing, other));
  }
  // A left-out unbraced length is not a braced flange; only an explicit 0 is.
  if (!in.unbracedLengthFt && has_ltb(s.shape, axis, ed)) {
    return refused(std::string(kNotMade) +
                   "`unbracedLengthFt` is left out and sets lateral-torsional buckling; give 0 where the compression "
                   "flange is braced throughout.");
  }

  const double demand = std::fabs(in.muKipFt);
  const double capacity = res.available(o.Mn) / 12.0;
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .opt("Mp", per_ft(o.Mp))
      .num("Mn", o.Mn / 12.0)
      .opt("Lp", per_ft(o.Lp))
      .opt("Lr", per_ft(o.Lr))
      .num("Lb", Lb_ft)
      .num("Cb", Cb)
      .opt("rts", o.rts)
      .opt("c", o.c)
      .opt("lambda_f", o.lambda_f)
      .opt("lambda_pf", o.lambda_pf)
      .opt("lambda_rf", o.lambda_rf)
      .opt("lambda_w", o.lambda_w)
      .opt("lambda_pw", o.lambda_pw)
      .opt("lambda_rw", o.lambda_rw)
      .str("limitState", o.limit)
      .opt("My", per_ft(o.My))
      .opt("Mcr", per_ft(o.Mcr))
      .opt("Fcr", o.Fcr)
      .opt("Rpc", o.Rpc)
      .opt("Rpg", o.Rpg)
      .opt("kc", o.kc)
      .opt("rt", o.rt)
      .opt("Se", o.Se);
  return rated(channel, "kip-ft", demand, capacity, in.comboName, ed.ref(o.ref), std::move(v));
}

}  // namespace pv::calc::steel
