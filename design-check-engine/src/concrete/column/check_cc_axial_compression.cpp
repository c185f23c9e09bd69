// Column axial strength: Pn,max of §22.4.2 (0.80 Po tied, 0.85 Po spiral), φ 0.65 / 0.75.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/export.hpp"
#include "concrete/column/records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cc_axial_compression(const CcAxialInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("axialCompression", "kip", in.comboName, ed.ref("§22.4.2"));
  const bool circular = in.shape == ColumnShape::Circular;
  // Signs, ranges and Ast < Ag are the registry's rows.
  Guard g;
  if (circular) {
    g.require(in.diameterIn.has_value(), "a circular column needs `diameterIn`.");
  } else {
    g.require(in.bIn && in.hIn, "a rectangular column needs `bIn` and `hIn`.");
  }
  const double ag = circular ? (g.ok() ? std::numbers::pi * *in.diameterIn * *in.diameterIn / 4.0 : 0.0)
                             : (g.ok() ? *in.bIn * *in.hIn : 0.0);
  const double demand = std::max(in.puKip, 0.0);
  if (!g.ok()) return not_made(r, demand, g.why());
  const double fy = std::min(in.fyPsi, section::kFyCompressionMax);
  const double po = (0.85 * in.fcPsi * (ag - in.astIn2) + fy * in.astIn2) / kLbPerKip;
  const double pn_max = section::pn_max_factor(in.confinement) * po;
  const double phi = section::phi_compression(in.confinement);
  r.rate(demand, phi * pn_max);
  std::string note;
  if (in.puKip < 0.0) note = "The axial force is tension; this check rates compression only.";
  if (in.fyPsi > section::kFyCompressionMax) add_note(note, "fy above 80,000 psi is taken as 80,000 psi in compression.");
  r.intermediates.num("Ag", ag).num("Po", po).num("PnMax", pn_max).num("phi", phi).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cc_axial_compression, concrete::check_cc_axial_compression, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cc_axial_compression, concrete::check_cc_axial_compression, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cc_axial_compression, concrete::check_cc_axial_compression, concrete::aci318_25)
