// Axial load with flexure under allowable stress design: the unreinforced unity equation and
// flexural tension, or the stresses of the cracked reinforced section.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

namespace {

struct CrackedStresses {
  double kd = 0, fm = 0, fs = 0;
  bool cracked = false;
};

// Stresses of a rectangular section (steel at d, in tension only) under a compression P > 0 and a
// moment M >= 0 about the mid-thickness. Uncracked while e <= t/6.
CrackedStresses cracked_stresses(const Section& s, double P, double M) {
  CrackedStresses c;
  const double e = M / P;
  if (e <= s.t / 6.0 || !(s.As > 0.0) || !(s.d > 0.0)) {
    c.kd = s.t;
    c.fm = P / s.An + M / (2.0 * s.In / s.t);
    return c;
  }
  // Per unit of extreme masonry stress: Pc = C - T, Mc = C (t/2 - kd/3) + T (d - t/2);
  // equilibrium at the kd where M Pc - P Mc = 0 (negative near kd = 0, positive at kd = t).
  auto per_unit = [&](double kd, double& Pc, double& Mc) {
    const double C = 0.5 * s.b * kd;
    const double T = kd < s.d ? s.As * s.n * (s.d - kd) / kd : 0.0;
    Pc = C - T;
    Mc = C * (s.t / 2.0 - kd / 3.0) + T * (s.d - s.t / 2.0);
  };
  double lo = 1e-9 * s.t, hi = s.t;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    double Pc = 0, Mc = 0;
    per_unit(mid, Pc, Mc);
    if (M * Pc - P * Mc < 0.0) lo = mid; else hi = mid;
  }
  double Pc = 0, Mc = 0;
  c.kd = 0.5 * (lo + hi);
  per_unit(c.kd, Pc, Mc);
  c.cracked = true;
  c.fm = P / Pc;
  c.fs = c.kd < s.d ? s.n * c.fm * (s.d - c.kd) / c.kd : 0.0;
  return c;
}

}  // namespace

CheckResult asd_interaction(const MasonryInteractionInput& in, const TmsEdition& ed) {
  const bool reinf = in.reinforced;
  CheckResult r = start("interaction", "", in.comboName, ed.ref(reinf ? "§8.3.4.2" : "§8.2.4.1"));
  if (reinf) {
    if (auto problem = steel_stress_problem(in.fsPsi, in.fyPsi, ed); !problem.empty()) return not_made(r, problem);
  }
  const Section s = resolve_section(in);
  if (!s.problem.empty()) return not_made(r, s.problem);
  if (!(s.b > 0.0) || !(s.t > 0.0) || !(s.An > 0.0) || !(s.r > 0.0)) {
    return not_made(r, "No width or thickness (bIn, tIn); the check is not made.");
  }
  if (!(in.heightIn > 0.0)) return not_made(r, std::string(kNoHeight));
  const double P = in.pLb, M = std::fabs(in.mLbIn);
  const double h_r = in.heightIn / s.r;
  const double R = slenderness_factor(h_r);
  const double Fa = 0.25 * s.fm * R;
  const double Fb = (reinf ? 0.45 : 1.0 / 3.0) * s.fm;
  if (!reinf) {
    if (P < 0.0) return not_made(r, "The axial load is tension; unreinforced masonry in net tension is not checked here.");
    const double S = 2.0 * s.In / s.t;
    const double fa = P / s.An, fb = M / S;
    const double sum = fa / Fa + fb / Fb;
    double governing = sum;
    std::string governs = "compression";
    const double tension = fb - fa;
    if (in.ftPsi > 0.0 && tension > 0.0 && tension / in.ftPsi > governing) {
      governing = tension / in.ftPsi;
      governs = "flexuralTension";
    }
    r.rate(governing, 1.0);
    r.intermediates.num("fa", fa).num("fb", fb).num("Fa", Fa).num("Fb", Fb).num("Ft", in.ftPsi).num("hOverR", h_r)
        .num("S", S).num("compressionRatio", sum).num("tensionRatio", in.ftPsi > 0.0 ? std::max(tension, 0.0) / in.ftPsi : 0.0)
        .str("governs", governs);
    if (!(in.ftPsi > 0.0) && tension > 0.0) {
      r.note = "The section is in net flexural tension and no allowable flexural tension (ftPsi) was given; the "
               "tension is not checked.";
      if (r.status == Status::Ok || r.status == Status::Warn) r.status = Status::NotApplicable;
    }
    return r;
  }
  if (!(s.d > 0.0)) return not_made(r, "No effective depth (dIn); the check is not made.");
  if (P < 0.0) return not_made(r, "The axial load is tension; this check covers compression with flexure only.");
  const double Pa = 0.25 * s.fm * s.An * R;
  CrackedStresses c;
  if (P > 0.0) {
    c = cracked_stresses(s, P, M);
  } else if (s.As > 0.0) {
    // Flexure alone: the cracked elastic section.
    const double rn = s.As / (s.b * s.d) * s.n;
    const double k = std::sqrt(2.0 * rn + rn * rn) - rn;
    const double j = 1.0 - k / 3.0;
    c.kd = k * s.d;
    c.fm = 2.0 * M / (k * j * s.b * s.d * s.d);
    c.fs = M / (s.As * j * s.d);
    c.cracked = true;
  } else {
    c.fm = M > 0.0 ? kUnreportableUnity : 0.0;
  }
  const double uM = c.fm / Fb, uS = c.fs / s.Fs, uP = P / Pa;
  double d = c.fm, cap = Fb;
  std::string governs = "masonry";
  std::string unit = "psi";
  if (uS > uM && uS >= uP) {
    d = c.fs, cap = s.Fs, governs = "steel";
  } else if (uP > uM && uP > uS) {
    d = P, cap = Pa, governs = "axial", unit = "lb";
  }
  if (M > 0.0 && !(s.As > 0.0) && P <= 0.0) {
    r.rate(M, 0.0);
    r.note = "No reinforcement and no compression: the section has no moment capacity.";
  } else {
    r.rate(d, cap);
  }
  r.unit = unit;
  r.intermediates.num("n", s.n).num("kd", c.kd).flag("cracked", c.cracked).num("fb", c.fm).num("Fb", Fb)
      .num("fs", c.fs).num("Fs", s.Fs).num("Pa", Pa).num("hOverR", h_r).num("masonryRatio", uM)
      .num("steelRatio", uS).num("axialRatio", uP).str("governs", governs);
  return r;
}

template <class E>
typename E::Result check_asd_interaction(const MasonryInteractionInput& in, const E& ed) {
  return asd_interaction(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_asd_interaction, masonry::check_asd_interaction<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_asd_interaction, masonry::check_asd_interaction<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_asd_interaction, masonry::check_asd_interaction<masonry::Ed>, masonry::tms402_22)
