// Axial load with flexure under strength design: the moment strength at the factored axial
// load by strain compatibility (one layer of steel; bars in compression are not counted).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

namespace {

struct PmPoint {
  double c = 0, a = 0, fs = 0, eps_s = 0, Pn = 0, Mn = 0;
};

PmPoint at_depth(const Section& s, double c) {
  PmPoint p;
  p.c = c;
  p.a = std::min(0.80 * c, s.t);
  const double C = 0.80 * s.fm * s.b * p.a;
  p.eps_s = epsilon_mu(s) * (s.d - c) / c;
  p.fs = p.eps_s > 0.0 ? std::min(s.Es * p.eps_s, s.fy) : 0.0;
  const double T = s.As * p.fs;
  p.Pn = C - T;
  p.Mn = C * (s.t / 2.0 - p.a / 2.0) + T * (s.d - s.t / 2.0);
  return p;
}

}  // namespace

CheckResult lrfd_interaction(const MasonryInteractionInput& in, const TmsEdition& ed) {
  CheckResult r = start("interaction", "", in.comboName, ed.ref("§9.3.4.1.1"));
  Section s = resolve_section(in);
  if (!s.problem.empty()) return not_made(r, s.problem);
  if (!in.reinforced) {
    r.codeRef = ed.ref("§9.2");
    return not_made(r, "Unreinforced masonry under strength design is governed by its modulus of rupture, which this "
                       "record does not carry; the check is not made.");
  }
  if (!(s.b > 0.0) || !(s.t > 0.0) || !(s.d > 0.0) || !(s.An > 0.0) || !(s.r > 0.0)) {
    return not_made(r, "No width, thickness or effective depth (bIn, tIn, dIn); the check is not made.");
  }
  if (!(in.heightIn > 0.0)) return not_made(r, std::string(kNoHeight));
  if (s.As > 0.0 && !(s.fy > 0.0)) return not_made(r, "Reinforcement is given without fy; the check is not made.");
  std::string limits;
  if (auto problem = apply_strength_limits(s, s.As > 0.0, ed, limits); !problem.empty()) return not_made(r, problem);
  const double phi = 0.90;
  const double Pu = in.pLb, Mu = std::fabs(in.mLbIn);
  const double h_r = in.heightIn / s.r;
  const double R = slenderness_factor(h_r);
  const double Pn_axial = 0.80 * 0.80 * s.fm * s.An * R;
  const double target = Pu / phi;
  // Pn grows with c from -As fy (c -> 0) to the whole block (a = t).
  double lo = 1e-9 * s.t, hi = s.t / 0.80;
  PmPoint p;
  bool reached = true;
  if (target >= at_depth(s, hi).Pn || target <= at_depth(s, lo).Pn) {
    reached = false;
  } else {
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      if (at_depth(s, mid).Pn < target) lo = mid; else hi = mid;
    }
    p = at_depth(s, 0.5 * (lo + hi));
  }
  const double uM = reached ? (p.Mn > 0.0 ? Mu / (phi * p.Mn) : (Mu > 0.0 ? kUnreportableUnity : 0.0))
                            : kUnreportableUnity;
  const double uP = Pu > 0.0 ? Pu / (phi * Pn_axial) : 0.0;
  r.intermediates.num("phi", phi).num("c", p.c).num("a", p.a).num("fs", p.fs).num("epsilonS", p.eps_s)
      .num("Mn", p.Mn).num("phiMn", phi * p.Mn).num("Pn", Pn_axial).num("phiPn", phi * Pn_axial).num("hOverR", h_r)
      .num("momentRatio", uM).num("axialRatio", uP);
  if (!reached) {
    r.rate(Mu > 0.0 ? Mu : std::fabs(Pu), 0.0);
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    r.note = "The factored axial load is outside the section's axial strength range; it has no moment strength there.";
    add_note(r, limits);
    return r;
  }
  if (ed.compression_controlled && Mu > 0.0) {
    const double limit = tension_controlled_strain(s);
    r.intermediates.num("epsilonTensionControlled", limit);
    if (p.eps_s < limit) {
      r.codeRef = ed.ref("§9.3.3.5");
      return not_made(r, "The extreme steel strain is below the tension-controlled strain; the strength reduction "
                         "factor of a compression-controlled or transition section is not built here.");
    }
  }
  if (uP > uM) {
    r.rate(Pu, phi * Pn_axial);
    r.unit = "lb";
    r.intermediates.str("governs", "axial");
  } else {
    r.rate(Mu, phi * p.Mn);
    r.unity = uM;
    r.status = status_from_unity(uM);
    r.unit = "lb-in";
    r.intermediates.str("governs", "flexure");
  }
  add_note(r, limits);
  return r;
}

template <class E>
typename E::Result check_lrfd_interaction(const MasonryInteractionInput& in, const E& ed) {
  return lrfd_interaction(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_lrfd_interaction, masonry::check_lrfd_interaction<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_lrfd_interaction, masonry::check_lrfd_interaction<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_lrfd_interaction, masonry::check_lrfd_interaction<masonry::Ed>, masonry::tms402_22)
