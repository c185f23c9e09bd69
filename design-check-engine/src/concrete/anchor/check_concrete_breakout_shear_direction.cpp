// Concrete breakout strength in shear of an anchor or a row of anchors along an edge, with the
// shear perpendicular or parallel to that edge.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "common/number_text.hpp"
#include "concrete/anchor/common.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_concrete_breakout_shear_direction(const BreakoutShearInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.breakout_shear);
  const char* channel = "concreteBreakoutShear";
  // Signs and ranges (da, ca1 and ha greater than 0) are the registry's rows.
  if (auto bad = screen_lambda_a(in.lambdaA, ed)) return not_made(channel, in.vuaKip, in.comboName, ref, *bad);
  Notes notes;
  const bool parallel = in.direction == ShearDirection::Parallel;
  const double fc = std::min(in.fcPsi, fc_limit(is_cast_in(in.anchorType)));
  if (fc < in.fcPsi) notes.add("f'c is limited to " + shortest_decimal(fc) + " psi (" + ed.ref(ed.fc_limit) + ").");
  const double lambda_a = lambda_a_of(in.lambdaA);
  const std::size_t n = std::max<std::size_t>(in.nAlongEdge, 1);
  const double ca2 = edge_or_none(in.ca2In);
  const double ca2o = edge_or_none(in.ca2OtherIn);
  const double ha = edge_or_none(in.haIn);

  double ca1 = in.ca1In;
  // A narrow, thin member (both side edges and the thickness within 1.5 ca1) cannot develop the
  // full half-cone: ca1 is limited to the largest of ca2,max/1.5, ha/1.5 and s/3.
  if (ca2 < 1.5 * ca1 && ca2o < 1.5 * ca1 && ha < 1.5 * ca1) {
    const double s_max = n > 1 ? in.sAlongEdgeIn : 0.0;
    const double reduced = std::max({std::max(ca2, ca2o) / 1.5, ha / 1.5, s_max / 3.0});
    if (reduced < ca1) {
      ca1 = reduced;
      notes.add("Narrow thin member: ca1 = " + shortest_decimal(ca1) + " in is used (" + ed.ref(ed.reduced_ca1) + ").");
    }
  }

  const double le = std::min(in.hefIn, 8.0 * in.daIn);
  const double root_fc = std::sqrt(fc);
  const double ca1_15 = std::pow(ca1, 1.5);
  const double Vb_a = 7.0 * std::pow(le / in.daIn, 0.2) * std::sqrt(in.daIn) * lambda_a * root_fc * ca1_15 / 1000.0;
  const double Vb_b = 9.0 * lambda_a * root_fc * ca1_15 / 1000.0;
  const double Vb = std::min(Vb_a, Vb_b);

  const double AVco = 4.5 * ca1 * ca1;
  const double reach = 1.5 * ca1;
  const double width =
      std::min(ca2, reach) + static_cast<double>(n - 1) * std::min(in.sAlongEdgeIn, 2.0 * reach) + std::min(ca2o, reach);
  const double AVc = width * std::min(ha, reach);

  double psi_ec_V = 1.0;
  if (n > 1) {
    psi_ec_V = std::min(1.0, 1.0 / (1.0 + 2.0 * std::fabs(in.eVIn) / (3.0 * ca1)));
  } else if (in.eVIn != 0.0) {
    notes.add("A single anchor has no group eccentricity: psi_ec,V = 1.0.");
  }
  const double ca2_min = std::min(ca2, ca2o);
  double psi_ed_V = ca2_min >= reach ? 1.0 : 0.7 + 0.3 * ca2_min / reach;
  if (parallel) {
    psi_ed_V = 1.0;
    notes.add("Shear parallel to the edge: twice the perpendicular strength with psi_ed,V = 1.0 (" +
              ed.ref(ed.parallel_shear) + ").");
  }
  double psi_c_V = 1.0;
  if (in.uncracked) {
    psi_c_V = 1.4;
  } else if (in.edgeReinforcement == EdgeReinforcement::Bar) {
    psi_c_V = 1.2;
  } else if (in.edgeReinforcement == EdgeReinforcement::BarAndStirrups) {
    psi_c_V = 1.4;
  }
  const double psi_h_V = ha < reach ? std::sqrt(reach / ha) : 1.0;
  const double direction_factor = parallel ? 2.0 : 1.0;
  const double Vcbg = direction_factor * AVc / AVco * psi_ec_V * psi_ed_V * psi_c_V * psi_h_V * Vb;
  const double phi = in.supplementaryReinforcement ? kPhiBreakoutShearA : kPhiBreakoutShearB;

  Intermediates v;
  v.num("Vb", Vb).num("VbA", Vb_a).num("VbB", Vb_b).num("le", le).num("da", in.daIn).num("lambda_a", lambda_a)
      .num("fc", fc).num("ca1", ca1).num("ca1Actual", in.ca1In).num("n", static_cast<double>(n)).num("AVc", AVc)
      .num("AVco", AVco).num("psi_ec_V", psi_ec_V).num("psi_ed_V", psi_ed_V).num("psi_c_V", psi_c_V)
      .num("psi_h_V", psi_h_V).num("directionFactor", direction_factor).num("Vcbg", Vcbg).num("phi", phi)
      .str("note", notes.text());
  return rated(channel, in.vuaKip, phi * Vcbg, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_concrete_breakout_shear_direction, concrete::anchor::check_concrete_breakout_shear_direction, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_concrete_breakout_shear_direction, concrete::anchor::check_concrete_breakout_shear_direction, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_concrete_breakout_shear_direction, concrete::anchor::check_concrete_breakout_shear_direction, concrete::anchor::aci318_25)
