// Immediate deflection with the effective moment of inertia: Branson's expression (318-14
// §24.2.3.5) or Ie = Icr / (1 − ((2/3) Mcr/Ma)² (1 − Icr/Ig)) (318-19 Table 24.2.3.5), against the
// limit of Table 24.2.2 given as L / limitRatio.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/beam/records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cb_deflection_ie(const CbDeflectionInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("deflection", "in", in.comboName,
                         ed.ref(ed.ie_bischoff ? "§24.2.3.5, Table 24.2.3.5, Table 24.2.2" : "§24.2.3.5, Table 24.2.2"));
  const double as_prime = in.asPrimeIn2.value_or(0.0);
  const double d_prime = in.dPrimeIn.value_or(0.0);
  // Signs, ranges and d < h, As < b d, d' < d are the registry's rows.
  Guard g;
  g.require(as_prime == 0.0 || d_prime > 0.0, "compression steel needs `dPrimeIn`.");
  if (!g.ok()) return not_made(r, 0.0, g.why());

  const double lambda = lambda_of(in.lambda);
  const double es = in.esPsi.value_or(section::kEsDefault);
  const double ec = in.ecPsi.value_or(57000.0 * std::sqrt(in.fcPsi));
  const double n = es / ec;
  const double fr = 7.5 * lambda * std::sqrt(in.fcPsi);
  const double ig = in.bIn * std::pow(in.hIn, 3) / 12.0;
  const double mcr = fr * ig / (in.hIn / 2.0);  // lb-in
  // Cracked transformed section: the neutral axis from the first moments of the areas.
  const double qa = in.bIn / 2.0;
  const double qb = (n - 1.0) * as_prime + n * in.asIn2;
  const double qc = -((n - 1.0) * as_prime * d_prime + n * in.asIn2 * in.dIn);
  const double kd = (-qb + std::sqrt(qb * qb - 4.0 * qa * qc)) / (2.0 * qa);
  const double icr = in.bIn * std::pow(kd, 3) / 3.0 + n * in.asIn2 * std::pow(in.dIn - kd, 2) +
                     (n - 1.0) * as_prime * std::pow(kd - d_prime, 2);
  const double ma = std::fabs(in.maKipFt) * kLbInPerKipFt;
  double ie = ig;
  if (ed.ie_bischoff) {
    if (ma > 2.0 / 3.0 * mcr) ie = icr / (1.0 - std::pow(2.0 / 3.0 * mcr / ma, 2) * (1.0 - icr / ig));
  } else if (ma > mcr) {
    const double ratio = std::pow(mcr / ma, 3);
    ie = std::min(ratio * ig + (1.0 - ratio) * icr, ig);
  }
  const double span = in.spanFt * 12.0;
  const double k = in.deflectionCoefficient.value_or(5.0 / 48.0);
  const double delta = k * ma * span * span / (ec * ie);
  const double allowed = span / in.limitRatio;
  r.rate(delta, allowed);
  r.intermediates.num("Ec", ec).num("n", n).num("fr", fr).num("Ig", ig).num("kd", kd).num("Icr", icr)
      .num("Mcr", mcr / kLbInPerKipFt).num("Ma", ma / kLbInPerKipFt).num("Ie", ie).num("delta", delta)
      .num("deltaAllowed", allowed).str("note", "");
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cb_deflection_ie, concrete::check_cb_deflection_ie, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cb_deflection_ie, concrete::check_cb_deflection_ie, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cb_deflection_ie, concrete::check_cb_deflection_ie, concrete::aci318_25)
