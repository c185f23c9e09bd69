// Torsional strength of round and rectangular HSS (H3.1): Tn = Fcr C.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_torsion_hss(const TorsionHssInput& in, const Aisc360Edition& ed) {
  const char* channel = "torsion";
  const std::string ref = ed.ref("§H3.1");
  const SteelSection& s = in.section;
  const bool round = s.shape == "RoundHSS";
  if (!round && s.shape != "RectHSS") {
    return not_made(channel, "kip-ft", in.tuKipFt, in.comboName, ref,
                    "The HSS torsion check takes \"RectHSS\" or \"RoundHSS\", not \"" + s.shape + "\".");
  }
  std::vector<std::string> section, other;
  if (round) {
    if (!(s.D > 0.0)) section.emplace_back("D");
  } else {
    if (!(s.B > 0.0)) section.emplace_back("B");
    if (!(s.H > 0.0)) section.emplace_back("H");
  }
  if (!(s.t > 0.0)) section.emplace_back("t");
  if (!(in.fyKsi > 0.0)) other.emplace_back("fyKsi");
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "kip-ft", in.tuKipFt, in.comboName, ref, missing_note("HSS torsion", section, other));
  }
  const double Fy = in.fyKsi, E = modulus_or_default(in.eKsi), t = s.t;
  double C = 0.0, Fcr = 0.0, slender = 0.0;
  std::string note;
  if (round) {
    C = kPi * (s.D - t) * (s.D - t) * t / 2.0;
    slender = s.D / t;
    const double short_tube = 0.60 * E / std::pow(slender, 1.5);
    Fcr = short_tube;
    if (in.lengthFeet > 0.0) {
      Fcr = std::max(1.23 * E / (std::sqrt(in.lengthFeet * 12.0 / s.D) * std::pow(slender, 1.25)), short_tube);
    } else {
      note = "Without lengthFeet only the length-independent buckling stress 0.60E/(D/t)^1.5 is used.";
    }
    Fcr = std::min(Fcr, 0.6 * Fy);
  } else {
    C = 2.0 * (s.B - t) * (s.H - t) * t - 4.5 * (4.0 - kPi) * t * t * t;
    slender = (std::max(s.B, s.H) - 3.0 * t) / t;  // the longer wall's flat width
    const double rE = std::sqrt(E / Fy);
    if (slender <= 2.45 * rE) {
      Fcr = 0.6 * Fy;
    } else if (slender <= 3.07 * rE) {
      Fcr = 0.6 * Fy * (2.45 * rE) / slender;
    } else {
      Fcr = 0.458 * kPi * kPi * E / (slender * slender);
      if (slender > 260.0) note = "h/t exceeds 260, beyond the range of H3-5.";
    }
  }
  const double Tn = Fcr * C;  // kip-in
  const Resistance res = resistance(in.methodology, 0.90, 1.67);
  Intermediates v;
  v.opt("phi", res.phi_used()).opt("omega", res.omega_used()).num("C", C).num(round ? "D_t" : "h_t", slender).num("Fcr", Fcr).num("Tn", Tn / 12.0);
  return rated(channel, "kip-ft", std::fabs(in.tuKipFt), res.available(Tn) / 12.0, in.comboName, ref, std::move(v), note);
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_torsion_hss, steel::check_torsion_hss, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_torsion_hss, steel::check_torsion_hss, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_torsion_hss, steel::check_torsion_hss, steel::aisc360_22)
