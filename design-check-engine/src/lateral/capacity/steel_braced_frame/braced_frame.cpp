// A brace of a special or ordinary concentrically braced frame: its expected strengths in
// tension, compression and after buckling, its slenderness and width-to-thickness limits, and
// its design strengths under the paired AISC 360 edition.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/export.hpp"
#include "common/guard.hpp"
#include "lateral/capacity/steel_braced_frame/checks.hpp"
#include "lateral/capacity/steel_moment_frame/aisc341.hpp"
#include "lateral/capacity/steel_moment_frame/capacity_result.hpp"
#include "lateral/capacity/steel_moment_frame/width_thickness.hpp"
#include "lateral/steps/calc_step.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::lateral::capacity {
namespace {

bool chevron_or_v(BraceConfiguration c) { return c == BraceConfiguration::Chevron || c == BraceConfiguration::V; }

}  // namespace

SteelFrameCapacityResult braced_frame(const BracedFrameInput& in, const Aisc341Edition& ed) {
  const bool scbf = in.system == BracedSystem::SCBF;
  SteelFrameCapacityResult r;
  r.frame = FrameKind::braced;
  r.edition = std::string(ed.name);
  r.system = scbf ? "SCBF" : "OCBF";
  r.codeRef = ed.ref(scbf ? "§F2.3" : "§F1.6a");
  const steel::SteelSection& s = in.brace;

  // Signs, ranges and finiteness are the registry's rows; what is divided by must be given.
  const double rmin = s.rx > 0.0 && s.ry > 0.0 ? std::min(s.rx, s.ry) : std::max(s.rx, s.ry);
  Guard g;
  g.positive("brace.A", s.A).require(rmin > 0.0, "`brace.rx` or `brace.ry` must be greater than 0.");
  if (!g.ok()) return frame_not_made(r, g.why());

  // Expected strengths: E3 with Ry Fy in place of Fy, the brace buckling about its weaker axis.
  const double E = steel::modulus_or_default(in.eKsi), A = s.A, RyFy = in.Ry * in.fyKsi;
  const double Lc_r = in.braceLcFt * 12.0 / rmin;
  const double Fe = steel::kPi * steel::kPi * E / (Lc_r * Lc_r);
  const double Fcre = steel::critical_stress(RyFy, Fe);
  // 341-10 rounds the 1/0.877 that undoes E3-3's reduction to 1.14; 341-16 writes it exactly.
  const double lift = ed.year >= 2016 ? 1.0 / 0.877 : 1.14;
  const double T = RyFy * A, C = std::min(RyFy * A, lift * Fcre * A), Cpb = 0.3 * C;
  r.expected.num("tensionKip", T)
      .num("compressionKip", C)
      .num("postBucklingKip", Cpb)
      .num("Fe", Fe)
      .num("Fcre", Fcre)
      .num("Lc_r", Lc_r)
      .num("RyFy", RyFy);

  // Slenderness: every SCBF brace; of an OCBF only the V and inverted-V braces.
  const std::string slender_ref = ed.ref(scbf ? "§F2.5b" : "§F1.5b");
  if (scbf || chevron_or_v(in.configuration)) {
    const double limit = scbf ? 200.0 : 4.0 * std::sqrt(E / in.fyKsi);
    Intermediates v;
    v.num("r", rmin).num("Lc_r", Lc_r).num("limit", limit);
    r.checks.push_back(steel::rated("braceSlenderness", "", Lc_r, limit, in.comboName, slender_ref, std::move(v)));
  } else {
    r.checks.push_back(steel::not_made("braceSlenderness", "", Lc_r, in.comboName, slender_ref,
                                       "No slenderness limit applies to the X and diagonal braces of an OCBF."));
  }

  WidthThicknessInput wt;
  wt.channel = "braceWidthThickness";
  wt.member = "brace";
  wt.use = MemberUse::Brace;
  wt.ductility = scbf ? Ductility::High : Ductility::Moderate;
  wt.fy = in.fyKsi;
  wt.ry = in.Ry;
  wt.e = E;
  wt.combo = in.comboName;
  wt.codeRef = ed.ref(scbf ? "§F2.5a" : "§F1.5a");
  r.checks.push_back(width_thickness(s, wt, ed));

  // Design strengths of the paired AISC 360 edition: E3/E4/E7 by the steel family's own check;
  // tension yielding of the gross section (D2(a)).
  steel::SteelCompressionInput cin;
  cin.puKip = in.puBraceKip;
  cin.comboName = in.comboName;
  cin.methodology = in.methodology;
  cin.section = s;
  cin.fyKsi = in.fyKsi;
  cin.eKsi = in.eKsi;
  cin.lcxFt = in.braceLcFt;
  cin.lcyFt = in.braceLcFt;
  SteelResult comp = steel::check_compression(cin, *ed.aisc360);
  comp.channel = "braceCompression";
  r.checks.push_back(std::move(comp));

  const steel::Resistance res = steel::resistance(in.methodology, 0.90, 1.67);
  const double Pn = in.fyKsi * A;
  Intermediates v;
  v.opt("phi", res.phi_used()).opt("omega", res.omega_used()).num("Fy", in.fyKsi).num("Ag", A).num("Pn", Pn);
  r.checks.push_back(steel::rated("braceTension", "kip", std::fabs(in.tuBraceKip), res.available(Pn), in.comboName,
                                  ed.aisc360->ref("§D2"), std::move(v),
                                  "Yielding of the gross section; rupture of the net section (Rt Fu Ae) belongs "
                                  "to the brace connection and is not checked here."));

  r.available = true;
  r.note = std::string("Expected strengths with Ry Fy = ") + steps::fmt(RyFy) +
           " ksi; post-buckling strength 0.3 times the expected compression.";
  return r;
}

}  // namespace pv::calc::lateral::capacity

PV_CALC_EXPORT(lateral_braced_frame_aisc341_10, lateral::capacity::braced_frame, lateral::capacity::aisc341_10)
PV_CALC_EXPORT(lateral_braced_frame_aisc341_16, lateral::capacity::braced_frame, lateral::capacity::aisc341_16)
