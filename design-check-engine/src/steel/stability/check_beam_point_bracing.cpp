// Point (nodal) lateral bracing of a beam (Appendix 6): required brace strength and stiffness.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_beam_point_bracing(const BeamBracingInput& in, const Aisc360Edition& ed) {
  const char* channel = "braceStrength";
  const std::string ref = ed.ref("Appendix 6 §6.3.1b");
  std::vector<std::string> missing;
  for (auto [k, v] : {std::pair{"hoIn", in.hoIn}, {"lbrFt", in.lbrFt}, {"braceStrengthKip", in.braceStrengthKip},
                      {"braceStiffnessKipPerIn", in.braceStiffnessKipPerIn}}) {
    if (!(v > 0.0)) missing.emplace_back(k);
  }
  const double Mr = std::fabs(in.mrKipFt) * 12.0;  // kip-in
  const double Cd = in.cd > 0.0 ? in.cd : 1.0;
  if (!missing.empty()) {
    const double Prb = in.hoIn > 0.0 ? 0.02 * Mr * Cd / in.hoIn : 0.0;
    return not_made(channel, "kip", Prb, in.comboName, ref, missing_note("point bracing", {}, missing));
  }
  const Resistance res = resistance(in.methodology, 0.75, 2.00);
  const double Lbr = in.lbrFt * 12.0;
  const double Prb = 0.02 * Mr * Cd / in.hoIn;
  const double base = 10.0 * Mr * Cd / (Lbr * in.hoIn);
  const double beta = res.lrfd ? base / res.phi : res.omega * base;
  const double u_strength = Prb / in.braceStrengthKip, u_stiffness = beta / in.braceStiffnessKipPerIn;
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("Mr", Mr / 12.0)
      .num("Cd", Cd)
      .num("ho", in.hoIn)
      .num("Lbr", in.lbrFt)
      .num("Prb", Prb)
      .num("betaBr", beta)
      .num("betaProvided", in.braceStiffnessKipPerIn)
      .num("unityStrength", u_strength)
      .num("unityStiffness", u_stiffness)
      .str("governs", u_stiffness > u_strength ? "stiffness" : "strength");
  SteelResult r = rated(channel, "kip", Prb, in.braceStrengthKip, in.comboName, ref, std::move(v));
  // A brace that is strong enough but too soft does not brace: the stiffness ratio can govern.
  if (u_stiffness > u_strength) {
    r.unity = unity_or_999(beta, in.braceStiffnessKipPerIn);
    r.status = status_from_unity(r.unity);
    r.note = "The brace stiffness governs the unity (required βbr against the given stiffness, kip/in).";
  }
  return r;
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_beam_point_bracing, steel::check_beam_point_bracing, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_beam_point_bracing, steel::check_beam_point_bracing, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_beam_point_bracing, steel::check_beam_point_bracing, steel::aisc360_22)
