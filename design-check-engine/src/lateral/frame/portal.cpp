#include "lateral/frame/portal.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/guard.hpp"
#include "lateral/steps/calc_step.hpp"
#include "solver/stiffness2d.hpp"
#include "steel/common.hpp"

namespace pv::calc::lateral::frame {
namespace {

namespace sk = solver::stiffness2d;
namespace st = steel::stability;
using steps::fmt;

// Nodes: 0 left base, 1 left top, 2 right top, 3 right base. Elements: 0 the left column
// (base to top), 1 the beam (left to right), 2 the right column (base to top).
constexpr std::size_t kLeftTop = 1, kRightTop = 2;
constexpr std::array<std::size_t, 2> kColumnElement = {0, 2};
constexpr std::array<std::string_view, 2> kColumnName = {"left", "right"};

// Below this fraction of the frame's own scale a force or moment is round-off of a quantity
// that is zero (the braced case of equal gravity loads, a pinned base): answer it as 0.
constexpr double kRoundOff = 1e-11;
double snap(double x, double scale) { return std::fabs(x) <= kRoundOff * scale ? 0.0 : x; }

// What the frame is built of and, in the direct variants, Fy for τb; signs, ranges and
// finiteness of the numbers are the registry's rows, and 0 is a property left out.
std::string fault(const PortalFrameInput& in, bool direct) {
  Guard g;
  g.positive("column.A", in.column.A).positive("column.Ix", in.column.Ix).positive("beam.A", in.beam.A)
      .positive("beam.Ix", in.beam.Ix);
  if (direct) g.positive("fyKsi", in.fyKsi);
  return g.why();
}

struct Frame {
  double h = 0, L = 0, E = 0;
  bool fixed = false;
  double Ac = 0, Ic = 0, Ab = 0, Ib = 0;
};

// The braced case (`restrained`: a horizontal restraint at the beam, gravity at the column
// tops) or the sway case (a unit push at the left column top), with the flexural stiffness of
// each column scaled by its own factor and every other stiffness by `ea_factor`.
std::optional<sk::Solution> solve(const Frame& f, std::array<double, 2> column_ei, double ea_factor,
                                  double beam_ei, bool restrained, double gravity_left, double gravity_right) {
  sk::Model m;
  m.nodes = {{0.0, 0.0}, {0.0, f.h}, {f.L, f.h}, {f.L, 0.0}};
  m.elements = {{0, 1, f.E, ea_factor * f.Ac, column_ei[0] * f.Ic, false, false},
                {1, 2, f.E, ea_factor * f.Ab, beam_ei * f.Ib, false, false},
                {3, 2, f.E, ea_factor * f.Ac, column_ei[1] * f.Ic, false, false}};
  m.supports = {{0, true, true, f.fixed}, {3, true, true, f.fixed}};
  if (restrained) {
    m.supports.push_back({kLeftTop, true, false, false});
    m.nodal_loads = {{kLeftTop, 0.0, -gravity_left, 0.0}, {kRightTop, 0.0, -gravity_right, 0.0}};
  } else {
    m.nodal_loads = {{kLeftTop, 1.0, 0.0, 0.0}};
  }
  return sk::analyze(m);
}

// Cm of A-8-4 from the braced case's end moments (forces on the element, counter-clockwise):
// end moments of one sign bend the column in reverse curvature, M1/M2 > 0.
double cm_of(double m_base, double m_top) {
  const double m2 = std::max(std::fabs(m_base), std::fabs(m_top));
  if (m2 == 0.0) return 1.0;
  const double m1 = std::min(std::fabs(m_base), std::fabs(m_top));
  const double ratio = (m_base * m_top > 0.0 ? 1.0 : -1.0) * m1 / m2;
  return 0.6 - 0.4 * ratio;
}

}  // namespace

PortalFrameResult analyze_portal(const PortalFrameInput& in, const PortalModel& model) {
  PortalFrameResult r;
  r.codeRef = model.code_ref;
  const double E = in.eKsi.value_or(steel::kE);
  if (std::string f = fault(in, model.direct); !f.empty()) {
    r.note = f;
    return r;
  }
  const bool lrfd = steel::is_lrfd(in.methodology);
  const double alpha = st::alpha(lrfd);
  Frame fr;
  fr.h = 12.0 * in.heightFt;
  fr.L = 12.0 * in.spanFt;
  fr.E = E;
  fr.fixed = in.base == PortalBase::Fixed;
  fr.Ac = in.column.A;
  fr.Ic = in.column.Ix;
  fr.Ab = in.beam.A;
  fr.Ib = in.beam.Ix;

  const double frame_gravity = in.gravityLeftKip + in.gravityRightKip;
  const double Pstory = frame_gravity + in.leaningGravityKip;
  const double N = model.direct ? st::notional_load(Pstory, lrfd) : 0.0;
  const double H = in.lateralKip + N;
  // Every column of the story below the frame's own: RM of A-8-8 (no leaning load: 0.85).
  const double RM = Pstory > 0.0 ? 1.0 - 0.15 * frame_gravity / Pstory : 0.85;
  const double Py = in.fyKsi * in.column.A;  // Py; also Pns, the section's slenderness being unknown here
  const double ea = model.direct ? 0.8 : 1.0;
  const double force_scale = frame_gravity + H;
  const double moment_scale = force_scale * std::max(fr.h, fr.L);

  std::array<double, 2> tau = {1.0, 1.0};
  std::array<double, 2> Pnt{}, Plt{}, Pr{}, mnt_base{}, mnt_top{}, mlt_base{}, mlt_top{}, shear{};
  double Hlt = 0.0, unit_drift = 0.0, Pe = 0.0, B2 = 1.0;
  bool settled = false;
  for (int pass = 0; pass < 1000 && !settled; ++pass) {
    const std::array<double, 2> ei = {ea * tau[0], ea * tau[1]};
    const auto nt = solve(fr, ei, ea, ea, true, in.gravityLeftKip, in.gravityRightKip);
    const auto lt = solve(fr, ei, ea, ea, false, 0.0, 0.0);
    if (!nt || !lt) {
      r.note = "The frame is unstable: its stiffness matrix is singular.";
      return r;
    }
    // The restraint of the braced case is released in the sway case.
    Hlt = H - snap(nt->reaction[3 * kLeftTop], force_scale);
    unit_drift = std::max(std::fabs(lt->u[3 * kLeftTop]), std::fabs(lt->u[3 * kRightTop]));
    Pe = RM * fr.h / unit_drift;  // RM H h / ΔH, with H / ΔH the story stiffness
    if (!(alpha * Pstory < Pe)) {
      r.note = "The story is unstable: αPstory = " + fmt(alpha * Pstory) + " kip reaches Pe,story = " + fmt(Pe) +
               " kip, so B2 is undefined. Stiffen the frame.";
      return r;
    }
    B2 = st::b2(Pstory, Pe, lrfd);
    for (std::size_t c = 0; c < 2; ++c) {
      const sk::Vec6& fn = nt->end_forces[kColumnElement[c]];
      const sk::Vec6& fl = lt->end_forces[kColumnElement[c]];
      Pnt[c] = snap(fn[0], force_scale);
      mnt_base[c] = fr.fixed ? snap(fn[2], moment_scale) : 0.0;  // a pin carries no moment
      mnt_top[c] = snap(fn[5], moment_scale);
      Plt[c] = Hlt * snap(fl[0], 1.0);
      shear[c] = std::fabs(Hlt * snap(fl[1], 1.0));
      mlt_base[c] = fr.fixed ? Hlt * snap(fl[2], fr.h) : 0.0;
      mlt_top[c] = Hlt * snap(fl[5], fr.h);
      Pr[c] = Pnt[c] + B2 * Plt[c];
    }
    if (!model.direct) break;
    std::array<double, 2> next{};
    for (std::size_t c = 0; c < 2; ++c) {
      next[c] = st::tau_b(Pr[c], Py, lrfd);
      if (!(next[c] > 0.0)) {
        r.note = "The " + std::string(kColumnName[c]) + " column yields: αPr = " + fmt(alpha * Pr[c]) +
                 " kip reaches " + std::string(model.tau_reference == st::TauReference::yield_load ? "Py" : "Pns") +
                 " = " + fmt(Py) + " kip, so τb = 0 and it has no flexural stiffness left.";
        return r;
      }
    }
    settled = std::fabs(next[0] - tau[0]) <= 1e-14 && std::fabs(next[1] - tau[1]) <= 1e-14;
    tau = next;
  }
  if (model.direct && !settled) {
    r.note = "τb of the columns did not settle: the frame is too close to instability to analyse.";
    return r;
  }

  r.columns.resize(2);
  for (std::size_t c = 0; c < 2; ++c) {
    PortalColumnResult& o = r.columns[c];
    // EI* of A-8-5: 0.8 τb EI under the direct analysis method, EI otherwise; Lc1 = h.
    const double ei_star = (model.direct ? 0.8 * tau[c] : 1.0) * E * fr.Ic;
    const double Pe1 = st::pe1(ei_star, fr.h);
    const double B1 = st::b1(cm_of(mnt_base[c], mnt_top[c]), Pr[c], Pe1, lrfd);
    if (!std::isfinite(B1)) {
      r.columns.clear();
      r.note = "The " + std::string(kColumnName[c]) + " column is unstable between its ends: αPr = " +
               fmt(alpha * Pr[c]) + " kip reaches Pe1 = " + fmt(Pe1) + " kip, so B1 is undefined.";
      return r;
    }
    const double mr_top = B1 * std::fabs(mnt_top[c]) + B2 * std::fabs(mlt_top[c]);
    const double mr_base = B1 * std::fabs(mnt_base[c]) + B2 * std::fabs(mlt_base[c]);
    o.name = std::string(kColumnName[c]);
    o.shearKip = shear[c];
    o.mTopKipFt = std::fabs(mlt_top[c]) / 12.0;
    o.mBaseKipFt = std::fabs(mlt_base[c]) / 12.0;
    o.axialKip = Plt[c];
    o.tauB = tau[c];
    o.B1 = B1;
    o.mrKipFt = std::max(mr_top, mr_base) / 12.0;
    o.prKip = Pr[c];
  }
  r.available = true;
  r.driftIn = std::fabs(Hlt) * unit_drift;
  r.notionalKip = N;
  r.RM = RM;
  r.PstoryKip = Pstory;
  r.PeStoryKip = Pe;
  r.B2 = B2;
  r.note = std::string(model.direct
                           ? "Direct analysis: notional load Ni = 0.002 α Yi added to the lateral load, column "
                             "stiffness 0.8 τb EI (τb per column, settled with its Pr), beam 0.8 EI, every member "
                             "0.8 EA; the drift is that of the reduced-stiffness model, for strength, not for "
                             "serviceability. "
                           : "First-order elastic analysis with axial and flexural deformation. ") +
           "The braced case carries the gravity loads with the beam held against sway (Mnt, Pnt); the sway case "
           "carries the lateral load and the released restraint (Mlt, Plt). Shears, moments and axialKip are those "
           "of the sway case; B1 with Cm of the braced-case end moments (1.0 where there are none) and Lc1 = h; "
           "Mr adds B1 Mnt and B2 Mlt as magnitudes at each end.";
  return r;
}

}  // namespace pv::calc::lateral::frame
