// Chapter G. 360-10 numbers webs G2, tension fields G3, single angles G4, rectangular HSS G5,
// round HSS G6 and weak-axis shear G7; 360-16 and -22 fold tension fields into G2.2 and
// renumber the rest one down, with Cv1 (two ranges) for webs and Cv2 (three ranges) elsewhere.
#include "steel/member/shear.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "steel/ranges.hpp"

namespace pv::calc::steel {

double cv_three_range(double h_tw, double kv, double E, double Fy) {
  const double root = std::sqrt(kv * E / Fy);
  if (h_tw <= 1.10 * root) return 1.0;
  if (h_tw <= 1.37 * root) return 1.10 * root / h_tw;
  return 1.51 * kv * E / (h_tw * h_tw * Fy);
}

namespace {

double cv1_two_range(double h_tw, double kv, double E, double Fy) {
  const double root = std::sqrt(kv * E / Fy);
  return h_tw <= 1.10 * root ? 1.0 : 1.10 * root / h_tw;
}

struct Shear {
  double Vn = 0.0;
  double phi = 0.90, omega = 1.67;
  std::string ref;
  std::vector<std::pair<std::string, std::optional<double>>> extra;  // after phi and omega
  std::optional<bool> tension_field;
  void num(std::string k, std::optional<double> x) { extra.emplace_back(std::move(k), x); }
  std::string note;
};

}  // namespace

SteelResult shear_check(const SteelShearInput& in, const Aisc360Edition& ed, const char* channel) {
  const SteelSection& s = in.section;
  const std::string general = ed.ref("§G1");
  if (auto bad = unknown_shape("section.shape", s.shape))
    return not_made(channel, "kip", in.vuKip, in.comboName, general, *bad);
  if (auto bad = bad_overrides(in.overrides, ed)) return not_made(channel, "kip", in.vuKip, in.comboName, general, *bad);
  if (!in.axis.empty() && in.axis != "x" && in.axis != "y") {
    return not_made(channel, "kip", in.vuKip, in.comboName, general,
                    "The shear axis must be \"x\" or \"y\", not \"" + in.axis + "\".");
  }
  const bool y_axis = in.axis == "y";
  const std::string& shape = s.shape;
  const bool modern = ed.since_2016();
  const double Fy = in.fyKsi, E = modulus_or_default(in.eKsi);

  std::vector<std::string> missing, other;
  auto need = [&](const char* k, double v) {
    if (!(v > 0.0)) missing.emplace_back(k);
  };
  if (!(Fy > 0.0)) other.emplace_back("fyKsi");
  const double t_leg = s.tw > 0.0 ? s.tw : s.t;

  enum class Path { web, weak, rect, round, tee, angle, double_angle } path;
  if ((shape == "I" || shape == "C") && !y_axis) {
    path = Path::web;
    need("d", s.d);
    need("tw", s.tw);
    if (!(s.h > 0.0)) need("tf", s.tf);
    if (in.tensionField) {
      need("bf", s.bf);
      need("tf", s.tf);
    }
  } else if (shape == "I" || shape == "C") {
    path = Path::weak;
    need("bf", s.bf);
    need("tf", s.tf);
  } else if (shape == "RectHSS") {
    path = Path::rect;
    need("B", s.B);
    need("H", s.H);
    need("t", s.t);
  } else if (shape == "RoundHSS") {
    path = Path::round;
    need("A", s.A);
    need("D", s.D);
    need("t", s.t);
  } else if ((shape == "Tee" || shape == "Angle" || shape == "DoubleAngle") && !y_axis) {
    path = shape == "Tee" ? Path::tee : shape == "Angle" ? Path::angle : Path::double_angle;
    need("d", s.d);
    if (!(t_leg > 0.0)) missing.emplace_back("tw");
  } else if (shape == "Tee" || shape == "Angle" || shape == "DoubleAngle") {
    return not_made(channel, "kip", in.vuKip, in.comboName, general,
                    "Shear along the y axis of tees and angles is not covered by this shear check.");
  } else {
    return not_made(channel, "kip", in.vuKip, in.comboName, general,
                    "Shape \"" + shape + "\" is not taken by the shear check.");
  }
  if (!missing.empty() || !other.empty()) {
    return not_made(channel, "kip", in.vuKip, in.comboName, general, missing_note("shear", missing, other));
  }

  Shear g;
  const double rE = std::sqrt(E / Fy);
  switch (path) {
    case Path::web: {
      const double h = web_height(s), h_tw = h / s.tw, Aw = s.d * s.tw;
      const double a = in.stiffenerSpacingIn, a_h = a > 0.0 ? a / h : 0.0;
      double kv = modern ? 5.34 : 5.0;
      if (a > 0.0) {
        const bool wide = modern ? a_h > 3.0 : (a_h > 3.0 || a_h > std::pow(260.0 / h_tw, 2.0));
        if (!wide) kv = 5.0 + 5.0 / (a_h * a_h);
      }
      const bool rolled_stocky = shape == "I" && !s.builtUp && h_tw <= 2.24 * rE;
      double Cv = 1.0;
      if (rolled_stocky) {
        g.phi = 1.00, g.omega = 1.50;
      } else {
        Cv = modern ? cv1_two_range(h_tw, kv, E, Fy) : cv_three_range(h_tw, kv, E, Fy);
      }
      g.Vn = 0.6 * Fy * Aw * Cv;
      g.ref = "§G2.1";
      const double Cv2 = cv_three_range(h_tw, kv, E, Fy);
      bool tfa_used = false;
      if (in.tensionField) {
        std::string why;
        const double flanges = 2.0 * s.bf * s.tf;
        const bool proportion_ok = 2.0 * Aw / flanges <= 2.5 && h / s.bf <= 6.0;
        if (!(a > 0.0)) why = "the web has no transverse stiffeners";
        else if (in.endPanel) why = "end panels do not take it";
        else if (a_h > 3.0) why = "a/h exceeds 3.0";
        else if (!modern && a_h > std::pow(260.0 / h_tw, 2.0)) why = "a/h exceeds (260/(h/tw))²";
        else if (!modern && !proportion_ok) why = "2Aw/(Afc + Aft) exceeds 2.5 or h/bf exceeds 6.0";
        if (!why.empty()) {
          g.note = "Tension-field action is not permitted (" + why + "); " + std::string(g.ref) + " applied.";
        } else {
          const double root = std::sqrt(1.0 + a_h * a_h);
          double Vt = 0.0;
          const double C = modern ? Cv2 : Cv;
          if (h_tw <= 1.10 * std::sqrt(kv * E / Fy)) {
            Vt = 0.6 * Fy * Aw;
          } else if (!modern || proportion_ok) {
            Vt = 0.6 * Fy * Aw * (C + (1.0 - C) / (1.15 * root));
          } else {
            Vt = 0.6 * Fy * Aw * (C + (1.0 - C) / (1.15 * (a_h + root)));
          }
          // G2.1 stays permitted; the tension field governs only where it gives more.
          const bool lrfd = is_lrfd(in.methodology);
          const double here = lrfd ? g.phi * g.Vn : g.Vn / g.omega;
          const double there = lrfd ? 0.90 * Vt : Vt / 1.67;
          if (there > here) {
            g.Vn = Vt, g.phi = 0.90, g.omega = 1.67;
            g.ref = std::string(ed.tension_field_ref);
            tfa_used = true;
          }
        }
      }
      g.num("Aw", Aw), g.num("h_tw", h_tw), g.num("kv", kv);
      if (modern) {
        g.num("Cv1", Cv), g.num("Cv2", Cv2);
      } else {
        g.num("Cv", Cv);
      }
      g.num("a_h", a > 0.0 ? std::optional<double>(a_h) : std::nullopt);
      g.tension_field = tfa_used;
      break;
    }
    case Path::weak: {
      const double b = shape == "I" ? s.bf / 2.0 : s.bf;
      const double b_t = b / s.tf, Aw = 2.0 * s.bf * s.tf;
      const double Cv = cv_three_range(b_t, 1.2, E, Fy);
      g.Vn = 0.6 * Fy * Aw * Cv;
      g.ref = std::string(ed.weak_axis_shear_ref);
      g.num("Aw", Aw), g.num("h_tw", b_t), g.num("kv", 1.2), g.num(modern ? "Cv2" : "Cv", Cv);
      break;
    }
    case Path::rect: {
      const double h = (y_axis ? s.B : s.H) - 3.0 * s.t, h_t = h / s.t, Aw = 2.0 * h * s.t;
      const double Cv = cv_three_range(h_t, 5.0, E, Fy);
      g.Vn = 0.6 * Fy * Aw * Cv;
      g.ref = std::string(ed.rect_hss_shear_ref);
      g.num("Aw", Aw), g.num("h_tw", h_t), g.num("kv", 5.0), g.num(modern ? "Cv2" : "Cv", Cv);
      break;
    }
    case Path::round: {
      const double Dt = s.D / s.t;
      const double buckling_short = 0.78 * E / std::pow(Dt, 1.5);
      double Fcr = buckling_short;
      if (in.lvFt > 0.0) {
        Fcr = std::max(1.60 * E / (std::sqrt(in.lvFt * 12.0 / s.D) * std::pow(Dt, 1.25)), buckling_short);
      } else {
        g.note = "Without lvFt only the length-independent buckling stress 0.78E/(D/t)^1.5 is used.";
      }
      Fcr = std::min(Fcr, 0.6 * Fy);
      g.Vn = Fcr * s.A / 2.0;
      g.ref = std::string(ed.round_hss_shear_ref);
      g.num("Fcr", Fcr), g.num("D_t", Dt);
      break;
    }
    case Path::tee:
    case Path::angle:
    case Path::double_angle: {
      const double legs = path == Path::double_angle ? 2.0 : 1.0;
      const double tt = path == Path::tee ? s.tw : t_leg;
      const double b_t = s.d / tt, Aw = legs * s.d * tt;
      const double Cv = cv_three_range(b_t, 1.2, E, Fy);
      g.Vn = 0.6 * Fy * Aw * Cv;
      // 360-10 takes tee stems under G2.1 (kv 1.2) and angles under G4; 360-16 both under G3.
      g.ref = !modern && path == Path::tee ? "§G2.1" : std::string(ed.tee_angle_shear_ref);
      g.num("Aw", Aw), g.num("h_tw", b_t), g.num("kv", 1.2), g.num(modern ? "Cv2" : "Cv", Cv);
      break;
    }
  }

  const Resistance res = resistance(in.methodology, g.phi, g.omega, in.overrides);
  Intermediates v;
  v.opt("phi", res.phi_used()).opt("omega", res.omega_used());
  for (const auto& [k, x] : g.extra) v.opt(k, x);
  if (g.tension_field) v.flag("tensionField", *g.tension_field);
  v.num("Vn", g.Vn);
  return rated(channel, "kip", std::fabs(in.vuKip), res.available(g.Vn), in.comboName, ed.ref(g.ref), std::move(v),
               g.note);
}

}  // namespace pv::calc::steel
