// Stirrup design: the spacing a chosen stirrup needs for strength (§22.5), the spacing limits of
// §9.7.6.2.2 (d/2 or 24 in, halved above Vs = 4√f'c bw d) and Av,min (§9.6.3.3 / §9.6.3.4).
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/export.hpp"
#include "concrete/beam/shear.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cb_stirrup_design(const CbStirrupInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("stirrupSpacing", "in", in.comboName,
                         ed.ref(ed.vc_size_effect ? "§22.5, §9.6.3.4, §9.7.6.2.2" : "§22.5, §9.6.3.3, §9.7.6.2.2"));
  const ShearInputs s = shear_inputs(in);
  const std::string why = shear_guard(s);
  if (!why.empty()) return not_made(r, std::max(in.sIn, 0.0), why);

  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double phi = phi_or(in.overrides, 0.75);
  const double vu = std::fabs(in.vuKip) * kLbPerKip;
  const ShearStrength st = shear_strength(s, vu, phi, ed);
  const double rt = sqrt_fc_limited(in.fcPsi);
  const double bwd = in.bwIn * in.dIn;
  const double fyt = shear_fyt(in.fytPsi);
  const double vs_req = std::max(0.0, vu / phi - st.Vc);
  std::string note = in.fytPsi > kShearFytMaxPsi ? kShearFytNote : "";
  double s_strength = vs_req > 0.0 ? in.avIn2 * fyt * in.dIn / vs_req : kInf;
  const double s_max = vs_req > 4.0 * rt * bwd ? std::min(in.dIn / 4.0, 12.0) : std::min(in.dIn / 2.0, 24.0);
  // Av,min/s is formed only on a positive fyt; the check also runs on a record its rows refused.
  const double av_min_over_s = st.av_min_required ? st.AvMinOverS.value_or(0.0) : 0.0;
  const double s_av_min = av_min_over_s > 0.0 ? in.avIn2 / av_min_over_s : kInf;
  double allowed = std::min({s_strength, s_max, s_av_min});
  if (vs_req > 8.0 * rt * bwd) {
    allowed = 0.0;
    add_note(note, "The required Vs exceeds 8√f'c bw d (§22.5.1.2): enlarge the section.");
  }
  r.rate(in.sIn, allowed);
  const double av_over_s = std::max(vs_req / (fyt * in.dIn), av_min_over_s);
  r.intermediates.num("Vc", st.Vc / kLbPerKip).num("VsRequired", vs_req / kLbPerKip).num("AvOverSRequired", av_over_s)
      .opt("sStrength", finite_or_empty(s_strength)).num("sMax", s_max).opt("sAvMin", finite_or_empty(s_av_min)).flag("AvMinRequired", st.av_min_required)
      .opt("AvMin", st.AvMin).num("phi", phi).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cb_stirrup_design, concrete::check_cb_stirrup_design, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cb_stirrup_design, concrete::check_cb_stirrup_design, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cb_stirrup_design, concrete::check_cb_stirrup_design, concrete::aci318_25)
