#include "lateral/capacity/concrete_shear_wall/wall_section.hpp"

#include <cmath>

#include "lateral/capacity/concrete_shear_wall/common.hpp"

namespace pv::calc::lateral::capacity::csw {

namespace sec = concrete::section;

WallSection wall_section(double lw, double tw, double fc, double fy, const std::optional<double>& es,
                         const std::vector<concrete::BarLayer>& bars) {
  WallSection w;
  Guard g;
  g.positive("lwIn", lw).positive("twIn", tw);
  if (es) g.positive("esPsi", *es);
  special_wall_fc(g, fc);
  double total = 0.0;
  std::vector<sec::Bar> layers;
  layers.reserve(bars.size());
  for (const concrete::BarLayer& b : bars) {
    g.require(!(b.depthIn > lw), "a bar layer lies beyond the wall's length (`depthIn` greater than `lwIn`).");
    if (std::isfinite(b.areaIn2)) total += b.areaIn2;
    layers.push_back(sec::Bar{b.areaIn2, b.depthIn});
  }
  g.require(total > 0.0, "the wall has no vertical reinforcement (`bars`).");
  w.why = g.why();
  if (!w.why.empty()) return w;
  w.section = sec::rectangle(tw, lw, fc, fy, es.value_or(sec::kEsDefault), std::move(layers));
  return w;
}

std::optional<double> neutral_axis(const sec::Section& s, double pu_kip) {
  const double pn = pu_kip * kLbPerKip;
  if (pn >= sec::uniform_compression(s).Pn || pn <= sec::uniform_tension(s).Pn) return std::nullopt;
  return sec::depth_for_axial(s, pn);
}

std::optional<double> nominal_moment(const sec::Section& s, double pu_kip) {
  const auto c = neutral_axis(s, pu_kip);
  if (!c) return std::nullopt;
  return sec::at_depth(s, *c).Mn / kLbInPerKipFt;
}

DesignMoment design_moment(const sec::Section& s, double pu_kip, const concrete::Aci318Edition& ed) {
  DesignMoment m;
  const auto conf = concrete::Confinement::Tied;
  m.phi_pn_max_kip = sec::phi_compression(conf) * sec::pn_max_factor(conf) * sec::uniform_compression(s).Pn / kLbPerKip;
  m.phi_pnt_kip = 0.9 * -sec::uniform_tension(s).Pn / kLbPerKip;
  if (pu_kip > m.phi_pn_max_kip) {
    m.why = "Pu exceeds φPn,max (§22.4.2.1): the axial load alone exceeds the wall's strength.";
    return m;
  }
  if (pu_kip < -m.phi_pnt_kip) {
    m.why = "The axial tension exceeds φPnt: the reinforcement cannot carry it.";
    return m;
  }
  const auto c = sec::depth_for_design_axial(s, pu_kip * kLbPerKip, conf, ed);
  const sec::State st = c ? sec::at_depth(s, *c) : sec::uniform_tension(s);
  m.ok = true;
  m.c = c.value_or(0.0);
  m.phi = sec::phi_for_strain(st.eps_t, sec::yield_strain(s), conf, ed);
  m.mn_kip_ft = st.Mn / kLbInPerKipFt;
  m.eps_t = st.eps_t;
  return m;
}

std::vector<concrete::BarLayer> distributed_layers(double lw, double tw, double rho_l) {
  const double n = std::max(2.0, std::ceil(lw / 12.0 - 1e-9));
  const double s = lw / n;
  const double area = rho_l * lw * tw / n;
  std::vector<concrete::BarLayer> out;
  for (int i = 0; i < static_cast<int>(n); ++i) out.push_back(concrete::BarLayer{area, s / 2.0 + i * s});
  return out;
}

}  // namespace pv::calc::lateral::capacity::csw
