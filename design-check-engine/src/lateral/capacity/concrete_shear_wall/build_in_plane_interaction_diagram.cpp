// The wall's in-plane interaction diagram (§22.4), φ by Table 21.2.2; the value is φMn at Pu.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"
#include "lateral/capacity/concrete_shear_wall/wall_section.hpp"

namespace pv::calc::lateral::capacity::csw {

namespace {
Object point_object(const concrete::section::Point& p) {
  Object o;
  o.opt("c", p.c).num("Pn", p.Pn / kLbPerKip).num("Mn", p.Mn / kLbInPerKipFt)
      .opt("epsilon_t", std::isfinite(p.eps_t) ? std::optional<double>(p.eps_t) : std::nullopt).num("phi", p.phi)
      .num("phiPn", p.phiPn / kLbPerKip).num("phiMn", p.phiMn / kLbInPerKipFt);
  return o;
}
}  // namespace

CswValue build_in_plane_interaction_diagram(const CswDiagramInput& in, const Aci318Edition& ed) {
  CswValue v = make("kip-ft", ed.ref("§22.4, Table 21.2.2"));
  const WallSection w = wall_section(in.lwIn, in.twIn, in.fcPsi, in.fyPsi, in.esPsi, in.bars);
  if (!w.why.empty()) return v.null(w.why);
  const std::size_t asked = in.nPoints.value == 0 ? 40 : in.nPoints.value;
  if (asked < 3 || asked > 2000) return v.null("The check is not made: `nPoints` must be 0 (for 40) or between 3 and 2000.");
  namespace sec = concrete::section;
  const sec::Diagram d = sec::diagram(w.section, concrete::Confinement::Tied, ed, asked);
  std::vector<Object> points;
  points.reserve(d.points.size());
  for (const sec::Point& p : d.points) points.push_back(point_object(p));
  const DesignMoment m = design_moment(w.section, in.puKip, ed);
  v.intermediates.list("points", std::move(points)).num("Po", d.Po / kLbPerKip).num("PnMax", d.PnMax / kLbPerKip)
      .num("phiPnMax", d.phiPnMax / kLbPerKip).num("Pnt", d.Pnt / kLbPerKip).num("phiPnt", d.phiPnt / kLbPerKip)
      .set("balanced", point_object(d.balanced)).num("Pu", in.puKip);
  if (!m.ok) return v.null(m.why);
  v.intermediates.num("c_at_Pu", m.c).num("phi_at_Pu", m.phi).num("Mn_at_Pu", m.mn_kip_ft);
  return v.set(m.phi * m.mn_kip_ft);
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_build_in_plane_interaction_diagram_aci318_19, lateral::capacity::csw::build_in_plane_interaction_diagram, concrete::aci318_19)
