// Out-of-plane design of a slender reinforced masonry wall under strength design: the factored
// moment with the second-order moment of the deflection, iterated, against the flexural strength.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

namespace {

// Mid-height deflection of a simply supported wall under moment M: uncracked up to Mcr, then
// the cracked stiffness on the excess.
double deflection(double M, double Mcr, double h, double Em, double In, double Icr) {
  const double kg = 5.0 * h * h / (48.0 * Em * In);
  if (M < Mcr) return kg * M;
  return kg * Mcr + 5.0 * h * h / (48.0 * Em * Icr) * (M - Mcr);
}

struct Converged {
  double M = 0, delta = 0;
  int iterations = 0;
  bool stable = true;
};

// M = M0 + P delta(M), iterated until M changes by less than 0.01 %. Stable only while the
// second-order term grows more slowly than M (1 - P dDelta/dM > 0).
Converged iterate(double M0, double P, double Mcr, double h, double Em, double In, double Icr) {
  Converged c;
  const double k_cr = 5.0 * h * h / (48.0 * Em * Icr);
  const double k_g = 5.0 * h * h / (48.0 * Em * In);
  if (P > 0.0 && (1.0 - P * std::max(k_cr, k_g) <= 0.0)) {
    c.stable = false;
    return c;
  }
  double M = M0;
  for (int i = 0; i < 500; ++i) {
    const double delta = deflection(M, Mcr, h, Em, In, Icr);
    const double next = M0 + P * delta;
    c.iterations = i + 1;
    const bool done = std::fabs(next - M) <= 1e-4 * std::fabs(next);
    M = next;
    if (done) break;
  }
  c.M = M;
  c.delta = deflection(M, Mcr, h, Em, In, Icr);
  return c;
}

}  // namespace

CheckResult lrfd_slender_wall(const MasonrySlenderWallInput& in, const TmsEdition& ed) {
  CheckResult r = start("outOfPlaneFlexure", "lb-in", in.comboName, ed.ref("§9.3.5.4"));
  Section s = resolve_section(in);
  if (!s.problem.empty()) return not_made(r, s.problem);
  if (!(s.b > 0.0) || !(s.t > 0.0) || !(s.d > 0.0) || !(s.In > 0.0)) {
    return not_made(r, "No width, thickness or effective depth (bIn, tIn, dIn); the check is not made.");
  }
  if (!(in.heightFt > 0.0)) return not_made(r, "No wall height (heightFt is 0); the check is not made.");
  if (!(s.As > 0.0) || !(s.fy > 0.0)) {
    return not_made(r, "No reinforcement or no fy: the slender wall procedure is for reinforced walls; the check is not made.");
  }
  std::string limits;
  if (auto problem = apply_strength_limits(s, true, ed, limits); !problem.empty()) return not_made(r, problem);
  const double h = 12.0 * in.heightFt;
  const double w = in.wuPsf * s.b / 144.0;  // lb/in over the strip width
  const double e = std::fabs(in.eIn);
  const double Pu = in.puwLb + in.pufLb;
  const double Ag = s.b * s.t;
  const double h_t = h / s.t;
  const double stress_limit = (h_t > 30.0 ? 0.05 : 0.20) * s.fm;
  const double Sn = 2.0 * s.In / s.t;
  const double Mcr = Sn * in.frPsi;
  const double c = (s.As * s.fy + Pu) / (0.64 * s.fm * s.b);
  const double Icr_raw = s.n * (s.As + Pu / s.fy * (s.t / (2.0 * s.d))) * (s.d - c) * (s.d - c) + s.b * c * c * c / 3.0;
  const double Icr = std::min(Icr_raw, s.In);
  const double a = (s.As * s.fy + Pu) / (0.80 * s.fm * s.b);
  // Mu is a moment about the wall's centreline, so Mn is taken about it too: the steel force
  // at d - a/2 and the axial load at t/2 - a/2 from the compression resultant.
  const double Mn = s.As * s.fy * (s.d - a / 2.0) + Pu * (s.t / 2.0 - a / 2.0);
  const double phi = 0.90;
  const double M0 = w * h * h / 8.0 + in.pufLb * e / 2.0;
  const Converged u = iterate(M0, Pu, Mcr, h, s.Em, s.In, Icr);
  const double eps_t = epsilon_mu(s) * (s.d - c) / c;
  r.intermediates.num("Pu", Pu).num("PuOverAg", Pu / Ag).num("axialStressLimit", stress_limit).num("hOverT", h_t)
      .num("fr", in.frPsi).num("Sn", Sn).num("Mcr", Mcr).num("c", c).num("Icr", Icr).num("a", a).num("Mn", Mn)
      .num("phi", phi).num("phiMn", phi * Mn).num("M0", M0).num("Mu", u.M).num("deltaU", u.delta)
      .num("iterations", u.iterations).num("epsilonT", eps_t);
  if (Pu / Ag > stress_limit) {
    r.rate(Pu / Ag, stress_limit);
    r.unity = std::max(r.unity, 1.0 + 1e-12);
    r.status = Status::Fail;
    r.note = h_t > 30.0 ? "Pu/Ag exceeds 0.05 f'm, the limit for a wall with h/t above 30."
                        : "Pu/Ag exceeds 0.20 f'm, the limit of the slender wall procedure.";
    add_note(r, limits);
    return r;
  }
  if (!u.stable) {
    r.rate(M0, 0.0);
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    r.note = "The axial load exceeds the wall's buckling resistance: the second-order moment does not converge.";
    add_note(r, limits);
    return r;
  }
  if (ed.compression_controlled) {
    const double limit = tension_controlled_strain(s);
    r.intermediates.num("epsilonTensionControlled", limit);
    if (eps_t < limit) {
      r.codeRef = ed.ref("§9.3.3.5");
      return not_made(r, "The extreme steel strain is below the tension-controlled strain; the strength reduction "
                         "factor of a compression-controlled or transition section is not built here.");
    }
  } else {
    // The axial load on the section is taken as the factored load, which can only lower the limit.
    const double rmax = rho_max(s, 1.5, Pu);
    const double rho = s.As / (s.b * s.d);
    r.intermediates.num("rho", rho).num("rhoMax", rmax);
    if (rho > rmax) {
      r.codeRef = ed.ref("§9.3.3.5");
      r.rate(u.M, phi * Mn);
      r.unity = std::max(r.unity, kUnreportableUnity);
      r.status = Status::Fail;
      r.note = "The reinforcement ratio exceeds the maximum of the edition (rho > rhoMax).";
      add_note(r, limits);
      return r;
    }
  }
  r.rate(u.M, phi * Mn);
  const bool service = in.wsPsf > 0.0 || in.pswLb > 0.0 || in.psfLb > 0.0;
  if (service) {
    const double Ps = in.pswLb + in.psfLb;
    const double Ms0 = in.wsPsf * s.b / 144.0 * h * h / 8.0 + in.psfLb * e / 2.0;
    const Converged sv = iterate(Ms0, Ps, Mcr, h, s.Em, s.In, Icr);
    const double limit = 0.007 * h;
    r.intermediates.num("Ms", sv.M).num("deltaS", sv.delta).num("deltaSLimit", limit);
    if (!sv.stable) {
      r.unity = kUnreportableUnity;
      r.status = Status::Fail;
      r.note = "Under the service loads the second-order moment does not converge.";
      add_note(r, limits);
      return r;
    }
    const double uD = sv.delta / limit;
    r.intermediates.num("deflectionRatio", uD);
    if (uD > r.unity) {
      r.codeRef = ed.ref("§9.3.5.5");
      r.unity = uD;
      r.status = status_from_unity(uD);
      r.note = "The service deflection governs (deltaS against 0.007 h).";
    }
  }
  if (!(in.frPsi > 0.0)) {
    r.note += std::string(r.note.empty() ? "" : " ") +
              "No modulus of rupture was given: the wall is taken as cracked under the whole moment (Mcr 0).";
  }
  add_note(r, limits);
  return r;
}

template <class E>
typename E::Result check_lrfd_slender_wall(const MasonrySlenderWallInput& in, const E& ed) {
  return lrfd_slender_wall(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_lrfd_slender_wall, masonry::check_lrfd_slender_wall<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_lrfd_slender_wall, masonry::check_lrfd_slender_wall<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_lrfd_slender_wall, masonry::check_lrfd_slender_wall<masonry::Ed>, masonry::tms402_22)
