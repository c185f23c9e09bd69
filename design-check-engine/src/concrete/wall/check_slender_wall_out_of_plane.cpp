// Slender walls out of plane by the alternative method (§11.8): Mu = Mua + Pu Δu with
// Δu = 5 Mu lc² / (0.75 · 48 Ec Icr), φMn of the effective steel As + Pu h/(2 fy d), and the
// service deflection Δs (with its own P-Δ, found by iteration) against lc/150.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/export.hpp"
#include "concrete/wall/records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_slender_wall_out_of_plane(const SlenderWallInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("slenderWall", "kip-ft", in.comboName, ed.ref("§11.8"));
  Guard g;
  g.require(in.puKip >= 0.0 && in.psKip >= 0.0, "the method is for walls in axial compression.");
  const double demand0 = std::fabs(in.muaKipFt);
  if (!g.ok()) return not_made(r, demand0, g.why());
  const double ag = in.hIn * in.lwIn;
  const double pu = in.puKip * kLbPerKip;
  if (pu > 0.06 * in.fcPsi * ag)
    return not_made(r, demand0, "The check is not made: Pu exceeds 0.06 f'c Ag, so the alternative method of §11.8 does not apply.");

  const double es = in.esPsi.value_or(section::kEsDefault);
  const double ec = in.ecPsi.value_or(57000.0 * std::sqrt(in.fcPsi));
  const double n = std::max(es / ec, 6.0);
  const double beta1 = section::beta1_for(in.fcPsi);
  const double ase = in.asIn2 + pu / in.fyPsi * in.hIn / (2.0 * in.dIn);
  const double a = ase * in.fyPsi / (0.85 * in.fcPsi * in.lwIn);
  const double c = a / beta1;
  const double mn = ase * in.fyPsi * (in.dIn - a / 2.0);  // lb-in
  const double eps_t = section::kEpsCu * (in.dIn - c) / c;
  const double phi = section::phi_for_strain(eps_t, in.fyPsi / es, Confinement::Tied, ed);
  const double icr = n * ase * std::pow(in.dIn - c, 2) + in.lwIn * std::pow(c, 3) / 3.0;
  const double lc2 = in.lcIn * in.lcIn;
  const double amplifier = 1.0 - 5.0 * pu * lc2 / (0.75 * 48.0 * ec * icr);
  const double lambda = lambda_of(in.lambda);
  const double ig = in.lwIn * std::pow(in.hIn, 3) / 12.0;
  const double mcr = 7.5 * lambda * std::sqrt(in.fcPsi) * ig / (in.hIn / 2.0);
  std::string note;

  double mu = std::numeric_limits<double>::infinity();
  if (amplifier > 0.0) mu = std::fabs(in.muaKipFt) * kLbInPerKipFt / amplifier;
  const double delta_u = std::isfinite(mu) ? 5.0 * mu * lc2 / (0.75 * 48.0 * ec * icr) : mu;
  if (std::isfinite(mu)) {
    r.rate(mu / kLbInPerKipFt, phi * mn / kLbInPerKipFt);
  } else {
    r.demand = std::fabs(in.muaKipFt);
    r.capacity = phi * mn / kLbInPerKipFt;
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
  }

  // Service deflection: Δs from Ma = Msa + Ps Δs (§11.8.4), by fixed-point iteration.
  const double delta_cr = 5.0 * mcr * lc2 / (48.0 * ec * ig);
  const double delta_n = 5.0 * mn * lc2 / (48.0 * ec * icr);
  auto service = [&](double ma) {
    if (ma <= 2.0 / 3.0 * mcr) return ma / mcr * delta_cr;
    return 2.0 / 3.0 * delta_cr + (ma - 2.0 / 3.0 * mcr) / (mn - 2.0 / 3.0 * mcr) * (delta_n - 2.0 / 3.0 * delta_cr);
  };
  double delta_s = 0.0;
  bool converged = false;
  for (int i = 0; i < 200; ++i) {
    const double next = service(std::fabs(in.msaKipFt) * kLbInPerKipFt + in.psKip * kLbPerKip * delta_s);
    if (std::fabs(next - delta_s) <= 1e-12 * std::max(1.0, next)) {
      delta_s = next;
      converged = true;
      break;
    }
    delta_s = next;
    if (!std::isfinite(delta_s) || delta_s > in.lcIn) break;
  }
  const double allowed = in.lcIn / 150.0;
  if (!converged || !(delta_s <= allowed)) {
    r.status = Status::Fail;
    add_note(note, converged ? "The service deflection exceeds lc/150 (§11.8.1.1)."
                             : "The service deflection does not settle: the wall is unstable under service loads.");
  }
  if (eps_t < section::tension_controlled_strain(in.fyPsi / es, ed)) {
    r.status = Status::Fail;
    add_note(note, "The section is not tension-controlled, as §11.8.1.1 requires.");
  }
  if (phi * mn < mcr) {
    r.status = Status::Fail;
    add_note(note, "φMn is less than Mcr, as §11.8.1.1 does not allow.");
  }
  if (!(amplifier > 0.0)) add_note(note, "Pu reaches the wall's buckling load: the P-Δ moment has no bound.");
  r.intermediates.num("Ec", ec).num("n", n).num("Ase", ase).num("a", a).num("c", c).num("epsilon_t", eps_t)
      .num("phi", phi).num("Mn", mn / kLbInPerKipFt).num("Icr", icr).num("Mcr", mcr / kLbInPerKipFt)
      .opt("Mu", finite_or_empty(mu / kLbInPerKipFt)).opt("deltaU", finite_or_empty(delta_u))
      .opt("deltaS", finite_or_empty(delta_s)).num("deltaSAllowed", allowed)
      .str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_slender_wall_out_of_plane, concrete::check_slender_wall_out_of_plane, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_slender_wall_out_of_plane, concrete::check_slender_wall_out_of_plane, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_slender_wall_out_of_plane, concrete::check_slender_wall_out_of_plane, concrete::aci318_25)
