// Side-face blowout strength of headed anchors near an edge (hef > 2.5 ca1).
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "common/number_text.hpp"
#include "concrete/anchor/common.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_side_face_blowout(const SideFaceBlowoutInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.side_face);
  const char* channel = "sideFaceBlowout";
  if (auto bad = screen_lambda_a(in.lambdaA, ed)) return not_made(channel, in.nuaKip, in.comboName, ref, *bad);
  // ca1 is the smaller of the two edge distances; a ca2 given smaller than ca1 swaps them.
  Notes notes;
  double ca1 = in.ca1In;
  std::optional<double> ca2 = in.ca2In;
  if (ca2 && *ca2 < ca1) {
    std::swap(ca1, *ca2);
    notes.add("ca2 is the nearer edge: ca1 = " + shortest_decimal(ca1) + " in and ca2 = " + shortest_decimal(*ca2) +
              " in are used (ca1 is the smaller edge distance).");
  }
  if (ca1 == 0.0) {
    return not_made(channel, in.nuaKip, in.comboName, ref,
                    "The check is not made: an anchor on the edge (an edge distance of 0) has no side cover.");
  }
  if (std::isfinite(ca1) && in.hefIn <= 2.5 * ca1) {  // an edge distance that is no number is its row's
    Intermediates v;
    v.num("hef", in.hefIn).num("ca1", ca1);
    return not_made(channel, in.nuaKip, in.comboName, ref,
                    "Side-face blowout does not apply: hef is not greater than 2.5 ca1.", std::move(v));
  }
  if (in.abrgIn2 == 0.0) {
    return not_made(channel, in.nuaKip, in.comboName, ref,
                    "The check is not made: the bearing area of the head `abrgIn2` is needed.");
  }
  const double fc = std::min(in.fcPsi, fc_limit(true));
  if (fc < in.fcPsi) notes.add("f'c is limited to " + shortest_decimal(fc) + " psi (" + ed.ref(ed.fc_limit) + ").");
  const double lambda_a = lambda_a_of(in.lambdaA);
  const double Nsb1 = 160.0 * ca1 * std::sqrt(in.abrgIn2) * lambda_a * std::sqrt(fc) / 1000.0;
  // Near a corner (ca2 < 3 ca1) the strength falls by (1 + ca2/ca1)/4, with 1 <= ca2/ca1 <= 3.
  double corner = 1.0;
  if (ca2 && *ca2 < 3.0 * ca1) corner = (1.0 + *ca2 / ca1) / 4.0;
  const double Nsb = Nsb1 * corner;
  const std::size_t n = std::max<std::size_t>(in.nAlongEdge, 1);
  double group = 1.0;
  double s_outer = 0.0;
  if (n > 1) {
    if (in.sAlongEdgeIn < 6.0 * ca1) {
      s_outer = static_cast<double>(n - 1) * in.sAlongEdgeIn;
      group = 1.0 + s_outer / (6.0 * ca1);
    } else {
      group = static_cast<double>(n);  // far apart: each anchor on its own
      notes.add("Anchors spaced 6 ca1 or more along the edge act singly.");
    }
  }
  const double Nsbg = group * Nsb;
  const double phi = 0.70;  // Condition B: no supplementary reinforcement is described
  const double seismic = in.seismic ? kSeismicTensionFactor : 1.0;
  if (in.seismic) notes.add("Seismic design category C to F: 0.75 x the side-face blowout strength (" + ed.ref(ed.seismic_tension) + ").");
  Intermediates v;
  v.num("fc", fc).num("lambda_a", lambda_a).num("hef", in.hefIn).num("ca1", ca1).opt("ca2", ca2)
      .num("Abrg", in.abrgIn2).num("cornerFactor", corner).num("Nsb", Nsb).num("n", static_cast<double>(n))
      .num("s", s_outer).num("groupFactor", group).num("Nsbg", Nsbg).num("phi", phi).num("seismicFactor", seismic)
      .str("note", notes.text());
  return rated(channel, in.nuaKip, phi * seismic * Nsbg, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_side_face_blowout, concrete::anchor::check_side_face_blowout, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_side_face_blowout, concrete::anchor::check_side_face_blowout, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_side_face_blowout, concrete::anchor::check_side_face_blowout, concrete::anchor::aci318_25)
