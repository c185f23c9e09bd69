// J10.4 (web sidesway buckling) needs the restraint and unbraced length of the loaded member,
// which the record does not carry: it is left to the caller and said so in the note.
#include "steel/connection/flange_forces.hpp"

#include <cmath>
#include <vector>

#include "steel/ranges.hpp"

namespace pv::calc::steel {

std::optional<std::string> flange_force_problem(const FlangeForceInput& in, bool plates) {
  const SteelSection& c = in.column;
  if (auto bad = unknown_shape("column.shape", c.shape)) return bad;
  if (c.shape != "I") return "Concentrated flange forces are checked for I-shaped columns only, not \"" + c.shape + "\".";
  std::vector<std::string> section, other;
  for (auto [k, v] : {std::pair{"d", c.d}, {"tw", c.tw}, {"tf", c.tf}}) {
    if (!(v > 0.0)) section.emplace_back(k);
  }
  if (!(web_height(c) > 0.0)) section.emplace_back("h");
  if (!(in.fyKsi > 0.0)) other.emplace_back("fyKsi");
  if (plates && (in.plateWidthIn > 0.0 || in.plateThicknessIn > 0.0) && !(in.plateFyKsi > 0.0))
    other.emplace_back("plateFyKsi");
  if (!section.empty() || !other.empty()) {
    return missing_note(plates ? "continuity plate" : "flange force", section, other);
  }
  return std::nullopt;
}

FlangeForceStrengths flange_force_strengths(const FlangeForceInput& in, const Aisc360Edition& ed) {
  const SteelSection& c = in.column;
  const double Fy = in.fyKsi, E = kE, tw = c.tw, tf = c.tf, d = c.d, lb = in.lbIn, h = web_height(c);
  const double at = in.distanceFromEndIn;
  const bool lrfd = is_lrfd(in.methodology);
  const auto avail = [&](double Rn, double phi, double omega) { return lrfd ? phi * Rn : Rn / omega; };
  FlangeForceStrengths s;
  const double Qf = 1.0;  // W-shapes; the HSS rules do not arise for an I-shaped column
  if (ed.since_2016()) s.Qf = Qf;
  const auto consider = [&](FlangeLimit& l, double Rn, double phi, double omega, const char* name, const char* ref) {
    l.Rn = Rn;
    l.available = avail(Rn, phi, omega);
    if (!s.any || *l.available < s.governing) {
      s.governing = *l.available;
      s.limit = name;
      s.ref = ref;
      s.any = true;
    }
  };
  // J10.1: under a tensile force; half within 10 tf of the member end.
  if (in.tension) {
    const double Rn = 6.25 * Fy * tf * tf * (at < 10.0 * tf ? 0.5 : 1.0);
    consider(s.flb, Rn, 0.90, 1.67, "flange local bending", "§J10.1");
  }
  // J10.2: k from h of h/tw (h = d − 2k for rolled shapes), else tf.
  const double k = c.h > 0.0 && d > c.h ? (d - c.h) / 2.0 : tf;
  s.k = k;
  {
    const double Rn = Fy * tw * ((at > d ? 5.0 : 2.5) * k + lb);
    consider(s.wly, Rn, 1.00, 1.50, "web local yielding", "§J10.2");
  }
  if (!in.tension) {
    // J10.3.
    const double root = std::sqrt(E * Fy * tf / tw), ratio = std::pow(tw / tf, 1.5);
    double Rn = 0.0;
    if (at >= d / 2.0) {
      Rn = 0.80 * tw * tw * (1.0 + 3.0 * (lb / d) * ratio) * root;
    } else if (lb / d <= 0.2) {
      Rn = 0.40 * tw * tw * (1.0 + 3.0 * (lb / d) * ratio) * root;
    } else {
      Rn = 0.40 * tw * tw * (1.0 + (4.0 * lb / d - 0.2) * ratio) * root;
    }
    consider(s.crippling, Rn * Qf, 0.75, 2.00, "web crippling", "§J10.3");
    // J10.5: a pair of compressive forces on both flanges.
    if (in.pairedForces) {
      const double Rn5 = 24.0 * tw * tw * tw * std::sqrt(E * Fy) * Qf / h * (at < d / 2.0 ? 0.5 : 1.0);
      consider(s.compression_buckling, Rn5, 0.90, 1.67, "web compression buckling", "§J10.5");
    }
  }
  return s;
}

}  // namespace pv::calc::steel
