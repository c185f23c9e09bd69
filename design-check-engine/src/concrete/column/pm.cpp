#include "concrete/column/pm.hpp"

#include <cmath>

namespace pv::calc::concrete {

std::string pm_guard(double b, double h, const std::vector<BarLayer>& bars) {
  Guard g;
  // A section refused by its rows is not measured against its bars: the refusal names the key.
  if (!(std::isfinite(b) && b > 0.0 && std::isfinite(h) && h > 0.0)) return {};
  double total = 0.0;
  for (const BarLayer& bar : bars) {
    g.require(!(bar.depthIn > h), "a bar layer lies below the section (`depthIn` greater than `hIn`).");
    if (std::isfinite(bar.areaIn2)) total += bar.areaIn2;
  }
  g.require(total > 0.0, "the section has no reinforcement (`bars`).")
      .require(!g.ok() || total < b * h, "the bars' area is not less than b h: more steel than the section has area.");
  return g.why();
}

section::Section pm_section(double b, double h, double fc, double fy, const std::optional<double>& es,
                            const std::vector<BarLayer>& bars) {
  std::vector<section::Bar> layers;
  layers.reserve(bars.size());
  for (const BarLayer& bar : bars) layers.push_back(section::Bar{bar.areaIn2, bar.depthIn});
  return section::rectangle(b, h, fc, fy, es.value_or(section::kEsDefault), std::move(layers));
}

PmPoint to_record(const section::Point& p) {
  PmPoint r;
  r.c = p.c;
  r.Pn = p.Pn / kLbPerKip;
  r.Mn = p.Mn / kLbInPerKipFt;
  r.epsilon_t = finite_or_empty(p.eps_t);
  r.phi = p.phi;
  r.phiPn = p.phiPn / kLbPerKip;
  r.phiMn = p.phiMn / kLbInPerKipFt;
  return r;
}

CheckResult pm_check(const section::Section& given, Confinement conf, double pu_kip, double mu_kip_ft,
                     const std::string& combo, const Aci318Edition& ed) {
  CheckResult r = answer("pmInteraction", "kip-ft", combo, ed.ref("§22.4, Table 21.2.2"));
  std::string note;
  section::Section s = given;
  s.fy = design_fy(given.fy, ed, note);
  const double demand = std::fabs(mu_kip_ft);
  const double po = section::uniform_compression(s).Pn;
  const double phi_pn_max = section::phi_compression(conf) * section::pn_max_factor(conf) * po / kLbPerKip;
  const double phi_pnt = 0.9 * -section::uniform_tension(s).Pn / kLbPerKip;
  if (pu_kip > phi_pn_max || pu_kip < -phi_pnt) {
    // No moment is carried at this axial load: the demand lies beyond the section, whatever Mu is
    // (the shared rule of a capacity of zero, also at Mu = 0).
    const bool compression = pu_kip > phi_pn_max;
    r.demand = demand;
    r.capacity = 0.0;
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    add_note(note, compression ? "Pu exceeds φPn,max (§22.4.2.1): the axial load alone exceeds the column's strength."
                               : "The axial tension exceeds φPnt: the reinforcement cannot carry it.");
    r.intermediates.nul("c").nul("Pn").nul("Mn").nul("phi").nul("epsilon_t").num("phiPnMax", phi_pn_max)
        .num("phiPnt", phi_pnt).str("note", note);
    return r;
  }
  const auto c = section::depth_for_design_axial(s, pu_kip * kLbPerKip, conf, ed);
  section::State st = c ? section::at_depth(s, *c) : section::uniform_tension(s);
  const double phi = section::phi_for_strain(st.eps_t, section::yield_strain(s), conf, ed);
  const double mn = st.Mn / kLbInPerKipFt;
  r.rate(demand, phi * mn);
  if (c) {
    r.intermediates.num("c", *c);
  } else {
    r.intermediates.num("c", 0.0);
  }
  r.intermediates.num("Pn", st.Pn / kLbPerKip).num("Mn", mn).num("phi", phi).opt("epsilon_t", finite_or_empty(st.eps_t))
      .num("phiPnMax", phi_pn_max).num("phiPnt", phi_pnt).str("note", note);
  return r;
}

}  // namespace pv::calc::concrete
