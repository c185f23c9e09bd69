// Biaxial bending of a column: the reciprocal load method, 1/Pn = 1/Pnx + 1/Pny − 1/Po, for
// Pu ≥ 0.1 f'c Ag; below it the moment ratios Mux/φMnx + Muy/φMny ≤ 1 (φMn at Pu).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/column/column_section.hpp"

namespace pv::calc::concrete {

namespace {

// φPn (lb) where the section's strength lies on the ray M/P = e (in), at φ of that depth.
double design_axial_at_eccentricity(const section::Section& s, double e, Confinement conf, const Aci318Edition& ed) {
  const double po = section::uniform_compression(s).Pn;
  if (e <= 0.0) return section::phi_compression(conf) * po;
  const auto c0 = section::depth_for_axial(s, 0.0);
  double lo = c0 ? *c0 : 1e-9;  // Mn − e Pn > 0 here (Pn = 0)
  double hi = lo;
  for (int i = 0; i < 200; ++i) {
    hi *= 2.0;
    const section::State st = section::at_depth(s, hi);
    if (st.Mn - e * st.Pn < 0.0) break;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-13 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    const section::State st = section::at_depth(s, mid);
    if (st.Mn - e * st.Pn > 0.0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const section::State st = section::at_depth(s, 0.5 * (lo + hi));
  return section::phi_for_strain(st.eps_t, section::yield_strain(s), conf, ed) * st.Pn;
}

}  // namespace

ConcreteResult check_cc_biaxial_interaction(const CcSectionInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("biaxialInteraction", "kip", in.comboName, ed.ref("§22.4, R22.4 (reciprocal load method)"));
  const std::string why = column_guard(in);
  if (!why.empty()) return not_made(r, std::max(in.puKip, 0.0), why);
  const section::Section sx = column_section(in, Axis::x);
  const section::Section sy = column_section(in, Axis::y);
  const double ag = in.bIn * in.hIn;
  const double mux = std::fabs(in.muKipFt);
  const double muy = std::fabs(in.muyKipFt);
  if (in.puKip >= 0.1 * in.fcPsi * ag / kLbPerKip) {
    const double pu = in.puKip * kLbPerKip;
    const double phi_c = section::phi_compression(in.confinement);
    const double phi_po = phi_c * section::uniform_compression(sx).Pn;
    const double pnx = design_axial_at_eccentricity(sx, mux * kLbInPerKipFt / pu, in.confinement, ed);
    const double pny = design_axial_at_eccentricity(sy, muy * kLbInPerKipFt / pu, in.confinement, ed);
    double pni = 1.0 / (1.0 / pnx + 1.0 / pny - 1.0 / phi_po);
    const double phi_pn_max = section::pn_max_factor(in.confinement) * phi_po;
    if (!(pni > 0.0)) pni = 0.0;
    pni = std::min(pni, phi_pn_max);
    r.rate(in.puKip, pni / kLbPerKip);
    r.intermediates.str("method", "reciprocal load").num("phiPnx", pnx / kLbPerKip).num("phiPny", pny / kLbPerKip)
        .num("phiPo", phi_po / kLbPerKip).num("phiPn", pni / kLbPerKip).num("phiPnMax", phi_pn_max / kLbPerKip)
        .nul("phiMnx").nul("phiMny").str("note", "");
    return r;
  }
  CheckResult cx = pm_check(sx, in.confinement, in.puKip, mux, in.comboName, ed);
  CheckResult cy = pm_check(sy, in.confinement, in.puKip, muy, in.comboName, ed);
  r.codeRef = ed.ref("§22.4, R22.4 (moment ratios)");
  r.unit = "ratio";
  // Each axis's unity as the P-M check rates it: 999 where Pu lies beyond the section, whatever the moment.
  const double sum = std::min(cx.unity + cy.unity, kUnreportableUnity);
  r.demand = sum;
  r.capacity = 1.0;
  r.unity = sum;
  r.status = status_from_unity(r.unity);
  r.intermediates.str("method", "moment ratios").nul("phiPnx").nul("phiPny").nul("phiPo").nul("phiPn").nul("phiPnMax")
      .num("phiMnx", cx.capacity).num("phiMny", cy.capacity).str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cc_biaxial_interaction, concrete::check_cc_biaxial_interaction, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cc_biaxial_interaction, concrete::check_cc_biaxial_interaction, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cc_biaxial_interaction, concrete::check_cc_biaxial_interaction, concrete::aci318_25)
