// Wall flexure at Pu, in plane or out of plane (§11.5.2), by strain compatibility (§22.2).
#include <cmath>

#include "common/export.hpp"
#include "concrete/column/pm.hpp"
#include "concrete/wall/records.hpp"

namespace pv::calc::concrete {

namespace {
constexpr std::size_t kInPlaneLayers = 20;
}

ConcreteResult check_wall_flexure(const WallFlexureInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("flexure", "kip-ft", in.comboName, ed.ref("§22.2, §11.5.2, Table 21.2.2"));
  const bool in_plane = in.direction == WallBending::InPlane;
  // Signs, ranges (ρl up to 0.1, one or two curtains) and d < h are the registry's rows; its
  // range takes a ratio of 0, which leaves a wall of plain concrete this check does not design.
  Guard g;
  g.require(in.rhoL > 0.0, "`rhoL` must be greater than 0: the check designs reinforced walls.");
  if (!in_plane) {
    g.require(in.curtains.value == 1 || (in.dIn && *in.dIn > in.hIn / 2.0),
              "two curtains need `dIn`, the depth of the far curtain, beyond mid-thickness.");
  }
  if (!g.ok()) return not_made(r, std::fabs(in.muKipFt), g.why());
  const double as_total = in.rhoL * in.hIn * in.lwIn;
  std::vector<BarLayer> bars;
  double width = in.lwIn, depth = in.hIn;
  if (in_plane) {
    width = in.hIn;
    depth = in.lwIn;
    for (std::size_t i = 0; i < kInPlaneLayers; ++i)
      bars.push_back({as_total / kInPlaneLayers, (static_cast<double>(i) + 0.5) * in.lwIn / kInPlaneLayers});
  } else if (in.curtains.value == 1) {
    bars.push_back({as_total, in.dIn.value_or(in.hIn / 2.0)});
  } else {
    bars.push_back({as_total / 2.0, in.hIn - *in.dIn});
    bars.push_back({as_total / 2.0, *in.dIn});
  }
  const section::Section s = pm_section(width, depth, in.fcPsi, in.fyPsi, in.esPsi, bars);
  CheckResult out = pm_check(s, Confinement::Tied, in.puKip, in.muKipFt, in.comboName, ed);
  out.channel = "flexure";
  out.codeRef = r.codeRef;
  return out;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_wall_flexure, concrete::check_wall_flexure, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_wall_flexure, concrete::check_wall_flexure, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_wall_flexure, concrete::check_wall_flexure, concrete::aci318_25)
