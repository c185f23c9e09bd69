#include "concrete/beam/flexure.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pv::calc::concrete {

double beam_min_steel(double fc, double fy, double bw, double d) {
  return std::max(3.0 * std::sqrt(fc), 200.0) / fy * bw * d;
}

double slab_min_steel(double fy, double ag, const Aci318Edition& ed) {
  // 318-19 set 0.0018 Ag for every grade; 318-14 still scaled it with fy.
  if (ed.year >= 2019) return 0.0018 * ag;
  if (fy < 60000.0) return 0.0020 * ag;
  return std::max(0.0018 * 60000.0 / fy, 0.0014) * ag;
}

CheckResult flexure(const CbFlexureInput& in, const Aci318Edition& ed, FlexureMember member) {
  const bool slab = member == FlexureMember::slab;
  CheckResult r = answer("flexure", "kip-ft", in.comboName, ed.ref("§22.2, Table 21.2.2"));
  const double demand = std::fabs(in.muKipFt);
  const double as_prime = in.asPrimeIn2.value_or(0.0);
  const double d_prime = in.dPrimeIn.value_or(0.0);
  const double bf = in.bfIn.value_or(0.0);
  const double hf = in.hfIn.value_or(0.0);
  const auto& ov = in.overrides;

  // Signs, ranges and d < h, As < b d, d' < d, hf ≤ h, bf ≥ bw are the registry's rows.
  Guard g;
  g.require(as_prime == 0.0 || d_prime > 0.0, "compression steel needs `dPrimeIn`.")
      .require(bf == 0.0 || hf > 0.0, "a flange needs `hfIn` greater than 0.")
      .require(in.puKip == 0.0 || in.hIn.has_value(),
               "an axial load needs the overall depth `hIn` (moments are taken about mid-depth).")
      .require(!slab || in.hIn.has_value(),
               "`hIn` is needed for the minimum reinforcement of a slab or footing.");
  if (!g.ok()) return not_made(r, demand, g.why());

  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double h = in.hIn.value_or(kInf);
  std::string note;
  section::Section s;
  if (bf > in.bwIn) {
    s.concrete = {section::Strip{0.0, hf, bf}, section::Strip{hf, h, in.bwIn}};
  } else {
    s.concrete = {section::Strip{0.0, h, in.bwIn}};
  }
  s.bars = {section::Bar{in.asIn2, in.dIn}};
  if (as_prime > 0.0) s.bars.push_back(section::Bar{as_prime, d_prime});
  s.fc = in.fcPsi;
  s.fy = design_fy(in.fyPsi, ed, note);
  s.es = in.esPsi.value_or(section::kEsDefault);
  s.beta1 = (ov && ov->beta1) ? *ov->beta1 : section::beta1_for(in.fcPsi);
  // Without an axial load the moment is a couple; with one it is taken about mid-depth.
  s.ref_depth = in.hIn ? 0.5 * *in.hIn : in.dIn;

  const double eps_ty = s.fy / s.es;
  const double as_min = slab ? slab_min_steel(s.fy, in.bwIn * h + (bf > in.bwIn ? (bf - in.bwIn) * hf : 0.0), ed)
                             : beam_min_steel(in.fcPsi, s.fy, in.bwIn, in.dIn);

  const auto c = section::depth_for_axial(s, in.puKip * kLbPerKip);
  if (!c) {
    r.rate(demand, 0.0);
    add_note(note, "The axial load lies outside the section's axial strength, so it has no flexural strength under it.");
    r.intermediates.num("beta1", s.beta1).nul("a").nul("c").nul("epsilon_t").num("epsilon_ty", eps_ty).nul("phi")
        .nul("Mn").num("AsMin", as_min).nul("fsPrime").str("note", note);
    return r;
  }
  const section::State st = section::at_depth(s, *c);
  const double code_phi = section::phi_for_strain(st.eps_t, eps_ty, Confinement::Tied, ed);
  const double phi = (ov && ov->phi) ? *ov->phi : code_phi;
  const double mn = st.Mn / kLbInPerKipFt;
  r.rate(demand, phi * mn);

  // §9.3.3.1 (beams), §7.3.3.1 (slabs): a flexural member with little axial load must reach
  // εt of 0.004. Without hIn the gross area is unknown and the limit is applied.
  const double ag = std::isfinite(h) ? in.bwIn * h + (bf > in.bwIn ? (bf - in.bwIn) * hf : 0.0) : kInf;
  const bool flexural_member = !std::isfinite(ag) || in.puKip * kLbPerKip < 0.1 * in.fcPsi * ag;
  if (flexural_member && st.eps_t < 0.004) {
    force_fail(r, note,
               slab ? "The net tensile strain is below 0.004, the least §7.3.3.1 allows: the section is over-reinforced."
                    : "The net tensile strain is below 0.004, the least §9.3.3.1 allows for a beam: the section is "
                      "over-reinforced.");
  }
  if (slab && in.asIn2 < as_min) {
    force_fail(r, note, ed.year >= 2019 ? "As is below the minimum of Table 7.6.1.1 (0.0018 Ag)."
                                        : "As is below the minimum of Table 7.6.1.1.");
  } else if (!slab && in.asIn2 < as_min) {
    add_note(note, "As is below As,min of §9.6.1.2; see the minimum reinforcement check (§9.6.1.3).");
  }

  r.intermediates.num("beta1", s.beta1).num("a", st.a).num("c", *c).num("epsilon_t", st.eps_t)
      .num("epsilon_ty", eps_ty).num("phi", phi).num("Mn", mn).num("AsMin", as_min);
  if (as_prime > 0.0) {
    r.intermediates.num("fsPrime", st.bar_stress[1]);
  } else {
    r.intermediates.nul("fsPrime");
  }
  r.intermediates.str("note", note);
  return r;
}

}  // namespace pv::calc::concrete
