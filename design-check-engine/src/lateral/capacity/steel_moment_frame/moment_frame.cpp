// A beam-to-column joint of a special, intermediate or ordinary moment frame: the beams'
// probable moments and hinge shears, the strong-column / weak-beam ratio and the
// width-to-thickness limits of the beams and columns.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/export.hpp"
#include "common/guard.hpp"
#include "lateral/capacity/steel_braced_frame/checks.hpp"
#include "lateral/capacity/steel_moment_frame/aisc341.hpp"
#include "lateral/capacity/steel_moment_frame/capacity_result.hpp"
#include "lateral/capacity/steel_moment_frame/probable_moment.hpp"
#include "lateral/capacity/steel_moment_frame/records.hpp"
#include "lateral/capacity/steel_moment_frame/width_thickness.hpp"
#include "steel/common.hpp"

namespace pv::calc::lateral::capacity {
namespace {

// The column depth dc: d, else the HSS depth H or diameter D.
double depth_of(const steel::SteelSection& s) { return s.d > 0.0 ? s.d : s.H > 0.0 ? s.H : s.D; }

// What a column is divided by: its area and plastic modulus (0 is a property left out).
Guard& column_given(Guard& g, const steel::SteelSection& c, const std::string& key) {
  return g.positive(key + ".A", c.A).positive(key + ".Zx", c.Zx);
}

}  // namespace

SteelFrameCapacityResult moment_frame(const MomentFrameInput& in, const Aisc341Edition& ed) {
  const bool lrfd = steel::is_lrfd(in.methodology);
  const bool since_2016 = ed.year >= 2016;
  SteelFrameCapacityResult r;
  r.frame = FrameKind::moment;
  r.edition = std::string(ed.name);
  r.system = in.system == MomentSystem::SMF ? "SMF" : in.system == MomentSystem::IMF ? "IMF" : "OMF";
  r.codeRef = ed.ref(in.system == MomentSystem::SMF ? "§E3.4a" : in.system == MomentSystem::IMF ? "§E2" : "§E1");

  // Signs, ranges and finiteness are the registry's rows.
  Guard g;
  column_given(g, in.columnBelow, "columnBelow");
  if (in.columnAbove) column_given(g, *in.columnAbove, "columnAbove");
  if (!g.ok()) return frame_not_made(r, g.why());
  const double dc = depth_of(in.columnBelow);
  if (!(dc > 0.0)) return frame_not_made(r, std::string(kNotMade) + "columnBelow.d (its depth dc) must be greater than 0.");
  if (in.beams.empty()) return frame_not_made(r, std::string(kNotMade) + "`beams` is empty; a joint needs at least one beam.");

  // Beams: Mpr at the hinge, Vh from the two hinges and gravity, Mv carrying Vh to the column
  // centreline.
  std::vector<Object> beams;
  double sum_pb = 0.0, ry_max = 0.0;
  for (std::size_t i = 0; i < in.beams.size(); ++i) {
    const MomentFrameBeam& b = in.beams[i];
    const std::string at = "beams[" + std::to_string(i) + "]";
    const ProbableMoment p = probable_moment(b, at);
    if (!p.fault.empty()) return frame_not_made(r, std::string(kNotMade) + p.fault);
    const double vh = 2.0 * p.mprKipFt / b.lhFt + b.gravityShearKip;
    const double mv = vh * (b.shIn + dc / 2.0) / 12.0;
    sum_pb += p.mprKipFt + mv;
    ry_max = std::max(ry_max, b.Ry);
    Object o;
    o.num("Cpr", p.Cpr).num("mprKipFt", p.mprKipFt).num("vhKip", vh).num("mvKipFt", mv);
    beams.push_back(std::move(o));
  }
  // 341-10 writes the ASD form with Fyc/1.5 and the beams' side over 1.5; 341-16 lifts an ASD
  // column force to the strength level with αs = 1.5. Both give the same ratio.
  const double alpha_s = lrfd ? 1.0 : 1.5;
  if (!since_2016 && !lrfd) sum_pb /= 1.5;
  const auto mpc = [&](const steel::SteelSection& c, double puc) {
    // Axial force of either sign lowers the column's plastic moment.
    const double stress = since_2016 ? in.fycKsi - alpha_s * std::fabs(puc) / c.A
                                     : (lrfd ? in.fycKsi : in.fycKsi / 1.5) - std::fabs(puc) / c.A;
    return c.Zx * std::max(0.0, stress) / 12.0;
  };
  const double mpc_below = mpc(in.columnBelow, in.pucBelowKip);
  const double mpc_above = in.columnAbove ? mpc(*in.columnAbove, in.pucAboveKip) : 0.0;
  const double sum_pc = mpc_below + mpc_above;
  r.expected.list("beams", std::move(beams)).num("sumMpcKipFt", sum_pc).num("sumMpbKipFt", sum_pb);

  // Strong column / weak beam, SMF only; the ratio must exceed 1.0, so a unity of 1.0 fails.
  const std::string scwb_ref = ed.ref("§E3.4a");
  if (in.system == MomentSystem::SMF) {
    Intermediates v;
    v.num("McBelowKipFt", mpc_below);
    if (in.columnAbove) v.num("McAboveKipFt", mpc_above);
    if (since_2016) v.num("alphaS", alpha_s);
    v.num("ratio", sum_pb > 0.0 ? sum_pc / sum_pb : std::numeric_limits<double>::infinity());
    SteelResult c = steel::rated("strongColumnWeakBeam", "kip-ft", sum_pb, sum_pc, in.comboName, scwb_ref, std::move(v),
                                 "ΣM*pc / ΣM*pb must exceed 1.0.");
    if (c.unity >= 1.0) c.status = Status::Fail;
    r.checks.push_back(std::move(c));
  } else {
    r.checks.push_back(steel::not_made("strongColumnWeakBeam", "kip-ft", sum_pb, in.comboName, scwb_ref,
                                       "The strong-column / weak-beam ratio is required of SMF joints only."));
  }

  // Width-to-thickness: SMF highly, IMF moderately ductile; OMF members only as AISC 360 has them.
  const char* hss_note = "Rectangular HSS walls are held to the table's HSS wall limit.";
  if (in.system == MomentSystem::OMF) {
    const std::string ref = ed.ref("§E1.5");
    const char* why = "OMF members have no seismic width-to-thickness limit beyond AISC 360.";
    r.checks.push_back(steel::not_made("beamWidthThickness", "", 0.0, in.comboName, ref, why));
    r.checks.push_back(steel::not_made("columnWidthThickness", "", 0.0, in.comboName, ref, why));
  } else {
    const bool smf = in.system == MomentSystem::SMF;
    WidthThicknessInput wt;
    wt.use = MemberUse::BeamOrColumn;
    wt.ductility = smf ? Ductility::High : Ductility::Moderate;
    wt.e = steel::kE;
    wt.combo = in.comboName;
    wt.codeRef = ed.ref(smf ? "§E3.5a" : "§E2.5a");
    for (std::size_t i = 0; i < in.beams.size(); ++i) {
      const MomentFrameBeam& b = in.beams[i];
      wt.channel = "beamWidthThickness";
      wt.member = "beams[" + std::to_string(i) + "]";
      wt.fy = b.fyKsi;
      wt.ry = b.Ry;
      wt.ca = 0.0;  // the beams carry no axial force in this record
      wt.note = b.section.shape == "RectHSS" ? hss_note : "";
      r.checks.push_back(width_thickness(b.section, wt, ed));
    }
    // The record gives no Ry of the columns: the largest of the beams' stands in (one grade in a
    // frame is usual, and the larger Ry gives the stricter limit).
    const double phi_c = 0.90, omega_c = 1.67;
    auto column = [&](const steel::SteelSection& c, double puc, const char* key) {
      wt.channel = "columnWidthThickness";
      wt.member = key;
      wt.fy = in.fycKsi;
      wt.ry = ry_max;
      const double py = in.fycKsi * c.A;
      wt.ca = lrfd ? std::fabs(puc) / (phi_c * py) : omega_c * std::fabs(puc) / py;
      wt.note = c.shape == "RectHSS" ? hss_note : "";
      if (since_2016) wt.note = (wt.note.empty() ? "" : wt.note + " ") + "Ry of the column taken as the beams' largest.";
      r.checks.push_back(width_thickness(c, wt, ed));
    };
    column(in.columnBelow, in.pucBelowKip, "columnBelow");
    if (in.columnAbove) column(*in.columnAbove, in.pucAboveKip, "columnAbove");
  }

  r.available = true;
  r.note = "Probable moments Mpr = Cpr Ry Fy Ze at the hinges; Mv = Vh (sh + dc/2) with dc = " + steps_fmt(dc) +
           " in; ΣM*pc without the projection of the column moments to the beam centreline.";
  return r;
}

}  // namespace pv::calc::lateral::capacity

PV_CALC_EXPORT(lateral_moment_frame_aisc341_10, lateral::capacity::moment_frame, lateral::capacity::aisc341_10)
PV_CALC_EXPORT(lateral_moment_frame_aisc341_16, lateral::capacity::moment_frame, lateral::capacity::aisc341_16)
