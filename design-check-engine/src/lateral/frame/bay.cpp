#include "lateral/frame/bay.hpp"

#include <cmath>
#include <string_view>

#include "lateral/steps/calc_step.hpp"
#include "steel/common.hpp"
#include "steel/stability/stability.hpp"

namespace pv::calc::lateral::frame {
namespace {

using steps::fmt;

// What the statics cannot carry; signs and finiteness of the numbers are the registry's rows.
std::string fault(const BracedBayInput& in) {
  if (in.stories.empty()) return "`stories` is empty: there is no bay to analyse.";
  for (std::size_t i = 0; i < in.stories.size(); ++i) {
    const BracedStory& s = in.stories[i];
    if (s.configuration == BayConfiguration::Chevron && s.tensionOnly)
      return "Story " + std::to_string(i + 1) +
             " is a chevron with tension-only braces: the beam would carry the whole unbalanced brace force, "
             "which the statics of a braced bay cannot; a chevron needs braces that take compression.";
  }
  return {};
}

}  // namespace

BracedBayResult analyze_bay(const BracedBayInput& in, const BayModel& model) {
  BracedBayResult r;
  r.codeRef = model.code_ref;
  const double E = in.eKsi.value_or(steel::kE);
  if (std::string f = fault(in); !f.empty()) {
    r.note = f;
    return r;
  }
  const bool lrfd = steel::is_lrfd(in.methodology);
  const double alpha = steel::stability::alpha(lrfd);
  const double L = 12.0 * in.bayWidthFt;
  const std::size_t n = in.stories.size();

  // Level forces and elevations (in); level i is the top of story i.
  std::vector<double> force(n), notional(n), elevation(n);
  double y = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const BracedStory& s = in.stories[i];
    notional[i] = model.notional_loads ? steel::stability::notional_load(s.gravityKip, lrfd) : 0.0;
    force[i] = s.lateralKip + notional[i];
    y += 12.0 * s.heightFt;
    elevation[i] = y;
  }

  r.stories.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const BracedStory& s = in.stories[i];
    BracedBayStoryResult& o = r.stories[i];
    const double h = 12.0 * s.heightFt;
    double V = 0.0, P = 0.0, Nsum = 0.0, Mtop = 0.0;  // shear, gravity, notional, overturning at the top level
    for (std::size_t j = i; j < n; ++j) {
      V += force[j];
      P += in.stories[j].gravityKip;
      Nsum += notional[j];
      Mtop += force[j] * (elevation[j] - elevation[i]);
    }
    const double Mbot = Mtop + V * h;
    // Chevron braces run from the lower corners to mid-span of the beam above.
    const double run = s.configuration == BayConfiguration::Chevron ? L / 2.0 : L;
    const double Lbr = std::hypot(run, h);
    const double cos_t = run / Lbr;
    const double active = (s.configuration == BayConfiguration::Diagonal ||
                           (s.configuration == BayConfiguration::X && s.tensionOnly))
                              ? 1.0
                              : 2.0;
    const double k = active * s.braceAreaIn2 * model.stiffness_factor * E * cos_t * cos_t / Lbr;  // kip/in
    const double brace = V / (active * cos_t);
    double column = 0.0;  // the larger column force of the story from the lateral loads
    if (s.configuration == BayConfiguration::Chevron) {
      column = Mtop / L;
    } else if (active == 2.0) {
      column = (Mtop + Mbot) / (2.0 * L);
    } else {
      column = Mbot / L;
    }
    const double drift = V / k;
    // Pe story = RM H L / ΔH with RM = 1 for a braced story; H/ΔH is the story stiffness.
    const double Pe = k * h;
    if (!(alpha * P < Pe)) {
      r.stories.clear();
      r.note = "Story " + std::to_string(i + 1) + " is unstable: αPstory = " + fmt(alpha * P) +
               " kip reaches Pe,story = " + fmt(Pe) + " kip, so B2 is undefined. Stiffen its bracing.";
      return r;
    }
    const double B2 = steel::stability::b2(P, Pe, lrfd);
    o.shearKip = V;
    o.notionalKip = Nsum;
    o.braceForceKip = brace;
    o.braceForceAmplifiedKip = B2 * brace;
    o.columnAxialKip = column;
    o.columnAxialAmplifiedKip = B2 * column;
    o.driftIn = drift;
    o.driftRatio = drift / h;
    o.PstoryKip = P;
    o.PeStoryKip = Pe;
    o.B2 = B2;
  }
  r.available = true;
  r.note = model.model_note +
           " Columns and beams are taken as axially rigid: the drift is the braces' axial deformation alone. "
           "Column forces are those of the lateral loads (Plt), the larger of the two columns.";
  return r;
}

}  // namespace pv::calc::lateral::frame
