#include "concrete/anchor/breakout_tension.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"

namespace pv::calc::concrete::anchor {

namespace {

// Length of the projected failure area along one axis: 1.5 hef beyond the outer anchors or up
// to the edge, and between neighbours at most 3 hef (cones that do not overlap add no area).
double projected_length(double c_neg, double c_pos, std::size_t count, double s, double h) {
  const double reach = 1.5 * h;
  return std::min(c_neg, reach) + static_cast<double>(count - 1) * std::min(s, 2.0 * reach) + std::min(c_pos, reach);
}

}  // namespace

template <int Tag>
TensionBreakout tension_breakout(const BreakoutRecord<Tag>& in, const AnchorEdition& ed) {
  TensionBreakout b;
  // Signs and ranges are the registry's rows; λa keeps its edition's provision here.
  if (auto bad = screen_lambda_a(in.lambdaA, ed)) {
    b.refusal = *bad;
    return b;
  }
  // An edge distance is measured from the anchor's axis: 0 puts the anchor on the edge, with no
  // concrete on that side to break out (the projected area and psi_ed,N are formed on it).
  for (const auto& [key, v] : {std::pair{"edgeXNegIn", &in.edgeXNegIn}, std::pair{"edgeXPosIn", &in.edgeXPosIn},
                               std::pair{"edgeYNegIn", &in.edgeYNegIn}, std::pair{"edgeYPosIn", &in.edgeYPosIn}}) {
    if (*v && **v == 0.0) {
      b.refusal = std::string("The check is not made: `") + key +
                  "` = 0 puts the anchor on the edge; give the distance from the anchor's axis to the edge, or "
                  "leave the key out where no edge is near.";
      return b;
    }
  }
  const bool cast_in = is_cast_in(in.anchorType);
  const auto category = category_of(in.anchorType, in.category, b.notes);
  if (!category) {
    b.refusal = "The check is not made: the post-installed anchor category must be 1, 2 or 3.";
    return b;
  }
  b.category = *category;
  const std::size_t nx = std::max<std::size_t>(in.nX, 1);
  const std::size_t ny = std::max<std::size_t>(in.nY, 1);
  b.n = static_cast<double>(nx * ny);
  b.fc = std::min(in.fcPsi, fc_limit(cast_in));
  if (b.fc < in.fcPsi) {
    b.notes.add("f'c is limited to " + shortest_decimal(b.fc) + " psi (" + ed.ref(ed.fc_limit) + ").");
  }
  b.lambda_a = lambda_a_of(in.lambdaA);

  const double cxn = edge_or_none(in.edgeXNegIn), cxp = edge_or_none(in.edgeXPosIn);
  const double cyn = edge_or_none(in.edgeYNegIn), cyp = edge_or_none(in.edgeYPosIn);
  const double edges[] = {cxn, cxp, cyn, cyp};
  b.hef_actual = in.hefIn;
  double h = in.hefIn;
  // Three or more edges within 1.5 hef: the failure cone is cut on three sides, so hef is
  // reduced to the larger of ca,max / 1.5 and a third of the largest spacing.
  int near = 0;
  double ca_max = 0.0;
  for (double c : edges) {
    if (c < 1.5 * in.hefIn) ++near;
    if (c <= 1.5 * in.hefIn) ca_max = std::max(ca_max, c);  // the influencing edges, up to 1.5 hef
  }
  if (near >= 3) {
    double s_max = 0.0;
    if (nx > 1) s_max = std::max(s_max, in.sXIn);
    if (ny > 1) s_max = std::max(s_max, in.sYIn);
    const double reduced = std::max(ca_max / 1.5, s_max / 3.0);
    if (reduced < h) {
      h = reduced;
      b.notes.add("Three or more edges lie within 1.5 hef: hef = " + shortest_decimal(h) + " in is used (" +
                  ed.ref(ed.reduced_hef) + ").");
    }
  }
  b.hef = h;
  if (h == 0.0) {
    b.refusal = "The check is not made: the anchors stand on the edges of the member (the reduced hef is 0).";
    return b;
  }

  b.ANco = 9.0 * h * h;
  b.ANc = projected_length(cxn, cxp, nx, in.sXIn, h) * projected_length(cyn, cyp, ny, in.sYIn, h);

  if (b.n > 1.0) {
    b.psi_ec_N = 1.0 / (1.0 + 2.0 * std::fabs(in.eNxIn) / (3.0 * h)) * (1.0 / (1.0 + 2.0 * std::fabs(in.eNyIn) / (3.0 * h)));
  } else if (in.eNxIn != 0.0 || in.eNyIn != 0.0) {
    b.notes.add("A single anchor has no group eccentricity: psi_ec,N = 1.0.");
  }
  b.ca_min = std::min(std::min(cxn, cxp), std::min(cyn, cyp));
  b.psi_ed_N = b.ca_min >= 1.5 * h ? 1.0 : 0.7 + 0.3 * b.ca_min / (1.5 * h);

  if (cast_in) {
    b.kc = 24.0;
    if (in.kc) b.notes.add("kc = 24 for cast-in anchors; the given kc is not used.");
  } else if (in.kc) {
    b.kc = std::min(*in.kc, 24.0);
    if (*in.kc > 24.0) b.notes.add("kc is limited to 24.");
  } else {
    b.kc = 17.0;
  }
  if (in.uncracked) {
    if (cast_in) {
      b.psi_c_N = 1.25;
    } else if (in.kc) {
      b.psi_c_N = 1.0;
      b.notes.add("The product's kc is taken to include the uncracked-concrete gain: psi_c,N = 1.0.");
    } else {
      b.psi_c_N = 1.4;
    }
  }
  // Splitting of post-installed anchors in uncracked concrete without reinforcement against it.
  if (!cast_in && in.uncracked && !in.supplementaryReinforcement) {
    double cac = 0.0;
    if (in.cacIn && *in.cacIn > 0.0) {
      cac = *in.cacIn;
    } else {
      cac = 4.0 * in.hefIn;
      b.notes.add("No cac was given: cac = 4 hef, the largest value for anchors without product tests (" +
                  ed.ref(ed.cac_default) + ").");
    }
    b.cac = cac;
    b.psi_cp_N = b.ca_min >= cac ? 1.0 : std::max(b.ca_min, 1.5 * in.hefIn) / cac;
  }

  const double root_fc = std::sqrt(b.fc);
  if (in.anchorType == AnchorType::CastInHeaded && h >= 11.0 && h <= 25.0) {
    b.Nb = 16.0 * b.lambda_a * root_fc * std::pow(h, 5.0 / 3.0) / 1000.0;
    b.nb_equation = "16 λa √f'c hef^(5/3)";
  } else {
    b.Nb = b.kc * b.lambda_a * root_fc * std::pow(h, 1.5) / 1000.0;
    b.nb_equation = "kc λa √f'c hef^1.5";
  }
  b.Ncbg = b.ANc / b.ANco * b.psi_ec_N * b.psi_ed_N * b.psi_c_N * b.psi_cp_N * b.Nb;
  return b;
}

template TensionBreakout tension_breakout<0>(const BreakoutRecord<0>&, const AnchorEdition&);
template TensionBreakout tension_breakout<1>(const BreakoutRecord<1>&, const AnchorEdition&);

Intermediates breakout_intermediates(const TensionBreakout& b) {
  Intermediates v;
  v.num("Nb", b.Nb).str("NbEquation", b.nb_equation).num("kc", b.kc).num("lambda_a", b.lambda_a).num("fc", b.fc)
      .num("hef", b.hef).num("hefActual", b.hef_actual).num("n", b.n).num("ANc", b.ANc).num("ANco", b.ANco)
      .num("psi_ec_N", b.psi_ec_N).num("psi_ed_N", b.psi_ed_N).num("psi_c_N", b.psi_c_N).num("psi_cp_N", b.psi_cp_N)
      .opt("cac", b.cac).opt("ca_min", std::isfinite(b.ca_min) ? std::optional<double>(b.ca_min) : std::nullopt)
      .num("Ncbg", b.Ncbg);
  return v;
}

}  // namespace pv::calc::concrete::anchor
