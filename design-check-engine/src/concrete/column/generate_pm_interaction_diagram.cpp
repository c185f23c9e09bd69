// The P-M interaction diagram of a rectangular section with bar layers (§22.4).
#include <algorithm>

#include "common/export.hpp"
#include "concrete/column/pm.hpp"

namespace pv::calc::concrete {

namespace {
constexpr std::size_t kDefaultPoints = 40;
}  // namespace

value::Result<PmDiagram> generate_pm_interaction_diagram(const PmInput& in, const Aci318Edition& ed) {
  const std::string why = pm_guard(in.bIn, in.hIn, in.bars);
  if (!why.empty()) return value::Error{"No interaction diagram. " + why.substr(why.find(':') + 2)};
  // nPoints within 3–2000 is its row's.
  const std::size_t asked = in.nPoints.value == 0 ? kDefaultPoints : in.nPoints.value;
  const section::Section s = pm_section(in.bIn, in.hIn, in.fcPsi, in.fyPsi, in.esPsi, in.bars);
  const section::Diagram d = section::diagram(s, in.confinement, ed, asked);
  PmDiagram out;
  out.points.reserve(d.points.size());
  for (const section::Point& p : d.points) out.points.push_back(to_record(p));
  out.Po = d.Po / kLbPerKip;
  out.PnMax = d.PnMax / kLbPerKip;
  out.phiPnMax = d.phiPnMax / kLbPerKip;
  out.Pnt = d.Pnt / kLbPerKip;
  out.phiPnt = d.phiPnt / kLbPerKip;
  out.balanced = to_record(d.balanced);
  out.codeRef = ed.ref("§22.4");
  return out;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_generate_pm_interaction_diagram, concrete::generate_pm_interaction_diagram, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_generate_pm_interaction_diagram, concrete::generate_pm_interaction_diagram, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_generate_pm_interaction_diagram, concrete::generate_pm_interaction_diagram, concrete::aci318_25)
