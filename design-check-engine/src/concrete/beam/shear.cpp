#include "concrete/beam/shear.hpp"

#include <algorithm>
#include <cmath>

namespace pv::calc::concrete {

double av_min_over_s(double fc, double bw, double fyt) {
  return std::max(0.75 * std::sqrt(fc), 50.0) * bw / shear_fyt(fyt);
}

double av_min_threshold(const ShearInputs& in, double vc, double phi, const Aci318Edition& ed) {
  if (ed.vc_size_effect) return phi * in.lambda * sqrt_fc_limited(in.fc) * in.bw * in.d;
  return 0.5 * phi * vc;
}

namespace {

// The shear check and the stirrup design read the same keys.
template <class In>
ShearInputs inputs_of(const In& in) {
  ShearInputs s;
  s.bw = in.bwIn;
  s.d = in.dIn;
  s.fc = in.fcPsi;
  s.lambda = lambda_of(in.lambda);
  s.fyt = in.fytPsi;
  s.av = in.avIn2;
  s.s = in.sIn;
  s.as = in.asIn2;
  s.ag = in.agIn2;
  s.nu_lb = in.nuKip * kLbPerKip;
  return s;
}

}  // namespace

ShearInputs shear_inputs(const CbShearInput& in) { return inputs_of(in); }
ShearInputs shear_inputs(const CbStirrupInput& in) { return inputs_of(in); }

std::string shear_guard(const ShearInputs& in) {
  // Signs, ranges, As < bw d and Ag ≥ bw d are the registry's rows.
  Guard g;
  const bool stirrups = in.av.value_or(0.0) > 0.0;
  // No stirrups (avIn2 absent or 0) need neither a spacing nor a yield strength.
  g.require(!stirrups || (in.s.value_or(0.0) > 0.0 && in.fyt.value_or(0.0) > 0.0),
            "shear reinforcement needs `sIn` and `fytPsi`.")
      .require(in.nu_lb == 0.0 || in.ag.has_value(), "an axial load needs the gross area `agIn2`.");
  return g.why();
}

ShearStrength shear_strength(const ShearInputs& in, double vu_lb, double phi, const Aci318Edition& ed) {
  ShearStrength r;
  r.phi = phi;
  const double rt = sqrt_fc_limited(in.fc);
  const double bwd = in.bw * in.d;
  if (in.as && *in.as > 0.0) r.rho_w = *in.as / bwd;
  if (in.fyt && *in.fyt > kShearFytMaxPsi) add_note(r.note, kShearFytNote);
  if (in.fyt && *in.fyt > 0.0) {
    r.AvMinOverS = av_min_over_s(in.fc, in.bw, *in.fyt);
    if (in.s && *in.s > 0.0) r.AvMin = *r.AvMinOverS * *in.s;
  }
  const double av = in.av.value_or(0.0);
  r.av_min_met = av > 0.0 && r.AvMin && av >= *r.AvMin;

  if (ed.vc_size_effect) {
    r.lambda_s = in.foundation ? 1.0 : std::min(1.0, std::sqrt(2.0 / (1.0 + in.d / 10.0)));
    const double axial = in.ag ? std::min(in.nu_lb / (6.0 * *in.ag), 0.05 * in.fc) : 0.0;
    double vc_stress = 0.0;
    if (r.av_min_met && !in.no_stirrups) {
      vc_stress = 2.0 * in.lambda * rt + axial;  // Table 22.5.5.1(a)
      if (r.rho_w) vc_stress = std::max(vc_stress, 8.0 * in.lambda * std::cbrt(*r.rho_w) * rt + axial);  // (b)
    } else {
      const double rho = r.rho_w.value_or(0.0);
      vc_stress = 8.0 * r.lambda_s * in.lambda * std::cbrt(rho) * rt + axial;  // (c)
    }
    r.Vc = std::clamp(vc_stress, 0.0, 5.0 * in.lambda * rt) * bwd;
  } else {
    double factor = 1.0;
    if (in.ag && in.nu_lb > 0.0) factor = 1.0 + in.nu_lb / (2000.0 * *in.ag);  // §22.5.6.1
    if (in.ag && in.nu_lb < 0.0) factor = std::max(0.0, 1.0 + in.nu_lb / (500.0 * *in.ag));  // §22.5.7.1
    r.Vc = 2.0 * factor * in.lambda * rt * bwd;
  }

  r.VsMax = 8.0 * rt * bwd;
  if (av > 0.0 && in.s && in.fyt) r.Vs = av * shear_fyt(*in.fyt) * in.d / *in.s;
  const double vs_used = std::min(r.Vs, r.VsMax);
  if (r.Vs > r.VsMax)
    add_note(r.note, "Vs is limited to 8√f'c bw d (§22.5.1.2): the section is too small for more shear reinforcement.");
  r.Vn = r.Vc + vs_used;
  r.sMax = r.Vs > 4.0 * rt * bwd ? std::min(in.d / 4.0, 12.0) : std::min(in.d / 2.0, 24.0);
  r.av_min_required = vu_lb > av_min_threshold(in, r.Vc, phi, ed);
  return r;
}

CheckResult shear_answer(const ShearInputs& in, double vu_kip, const std::string& combo,
                         const std::optional<PhiOverride>& overrides, const Aci318Edition& ed) {
  CheckResult r = answer("shear", "kip", combo, ed.ref(ed.vc_size_effect ? "§22.5, Table 22.5.5.1" : "§22.5.5.1"));
  const double demand = std::fabs(vu_kip);
  const std::string why = shear_guard(in);
  if (!why.empty()) return not_made(r, demand, why);
  const double phi = phi_or(overrides, 0.75);
  ShearStrength s = shear_strength(in, demand * kLbPerKip, phi, ed);
  if (s.av_min_required && !s.av_min_met && !in.no_stirrups)
    add_note(s.note, ed.vc_size_effect ? "Vu exceeds φλ√f'c bw d, so at least Av,min is required (§9.6.3.1)."
                                       : "Vu exceeds 0.5φVc, so at least Av,min is required (§9.6.3.1).");
  r.rate(demand, phi * s.Vn / kLbPerKip);
  r.intermediates.num("Vc", s.Vc / kLbPerKip).num("Vs", s.Vs / kLbPerKip).num("Vn", s.Vn / kLbPerKip)
      .num("phi", phi).num("lambda_s", s.lambda_s).opt("rho_w", s.rho_w).opt("AvMin", s.AvMin)
      .num("VsMax", s.VsMax / kLbPerKip).num("sMax", s.sMax).str("note", s.note);
  return r;
}

}  // namespace pv::calc::concrete
