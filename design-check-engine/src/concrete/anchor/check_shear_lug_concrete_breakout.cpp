// Concrete breakout strength in shear of a plate shear lug toward an edge: Vcb of the anchor
// breakout with ca1 from the lug's bearing face, Vb = 9 λa √f'c ca1^1.5, and the projected
// area on the edge face reaching 1.5 ca1 beyond the lug's sides and bottom.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "common/number_text.hpp"
#include "concrete/anchor/common.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_shear_lug_concrete_breakout(const ShearLugInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.lug_breakout);
  const char* channel = "shearLugBreakout";
  // Signs and ranges (every dimension of the lug, lugThicknessIn among them) are the registry's rows.
  if (!in.ca1In) {
    return not_made(channel, in.vuaKip, in.comboName, ref,
                    "No edge lies ahead of the lug (`ca1In` not given): breakout toward an edge is not checked.");
  }
  const double ca1 = *in.ca1In;
  const double ca2 = edge_or_none(in.ca2In);
  const double ha = edge_or_none(in.haIn);
  const double reach = 1.5 * ca1;
  const double width = std::min(ca2, reach) + in.lugWidthIn + reach;
  const double height = std::min(ha, in.lugEmbedIn + reach);
  // The lug's own projection is left out of the failure surface (conservative where the rule is read either way).
  const double AVc = width * height - in.lugWidthIn * std::min(in.lugEmbedIn, height);
  const double AVco = 4.5 * ca1 * ca1;
  const double lambda_a = 1.0;
  const double fc = std::min(in.fcPsi, fc_limit(true));
  std::string note = "AVc leaves out the lug's own projected area; Vb by 9 λa √f'c ca1^1.5; Condition B.";
  if (fc < in.fcPsi) note += " f'c is limited to " + shortest_decimal(fc) + " psi (" + ed.ref(ed.fc_limit) + ").";
  const double Vb = 9.0 * lambda_a * std::sqrt(fc) * std::pow(ca1, 1.5) / 1000.0;
  const double psi_ed_V = ca2 >= reach ? 1.0 : 0.7 + 0.3 * ca2 / reach;
  double psi_c_V = 1.0;
  if (in.uncracked) {
    psi_c_V = 1.4;
  } else if (in.edgeReinforcement == EdgeReinforcement::Bar) {
    psi_c_V = 1.2;
  } else if (in.edgeReinforcement == EdgeReinforcement::BarAndStirrups) {
    psi_c_V = 1.4;
  }
  const double psi_h_V = ha < reach ? std::sqrt(reach / ha) : 1.0;
  const double Vcb = AVc / AVco * psi_ed_V * psi_c_V * psi_h_V * Vb;
  const double phi = kPhiBreakoutShearB;
  Intermediates v;
  v.num("Vb", Vb).num("lambda_a", lambda_a).num("fc", fc).num("ca1", ca1).num("AVc", AVc).num("AVco", AVco)
      .num("psi_ed_V", psi_ed_V).num("psi_c_V", psi_c_V).num("psi_h_V", psi_h_V).num("Vcb", Vcb).num("phi", phi)
      .str("note", note);
  return rated(channel, in.vuaKip, phi * Vcb, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_19_check_shear_lug_concrete_breakout, concrete::anchor::check_shear_lug_concrete_breakout, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_shear_lug_concrete_breakout, concrete::anchor::check_shear_lug_concrete_breakout, concrete::anchor::aci318_25)
