// Top deflection of a wall of stacked segments as a cantilever: flexure with Ec = 57,000 √f'c (§19.2.2.1) on a fraction of Ig (§6.6.3.1.1), and shear on G = 0.4 Ec when asked.
#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"

namespace pv::calc::lateral::capacity::csw {

namespace {
struct Seg {
  double z0, z1, ei, ga;
};
}  // namespace

CswValue stacked_wall_deflection(const CswStackedDeflectionInput& in, const Aci318Edition& ed) {
  CswValue v = make("in", ed.ref("§19.2.2.1, §6.6.3.1.1"));
  if (in.segments.empty()) return v.null("The check is not made: `segments` is empty.");
  std::vector<Seg> segs;
  std::vector<double> loads;  // lb, at each segment's top
  double z = 0.0;
  for (const CswWallSegment& s : in.segments) {
    Guard g;
    g.positive("heightIn", s.heightIn).positive("lwIn", s.lwIn).positive("twIn", s.twIn);
    special_wall_fc(g, s.fcPsi);
    if (!g.ok()) return v.null(g.why());
    const double ec = 57000.0 * std::sqrt(s.fcPsi);
    const double factor = s.inertiaFactor == 0.0 ? 0.5 : s.inertiaFactor;
    const double ig = s.twIn * s.lwIn * s.lwIn * s.lwIn / 12.0;
    // Shear area of a rectangle: 5/6 of the gross area.
    segs.push_back(Seg{z, z + s.heightIn, ec * factor * ig, 0.4 * ec * (5.0 / 6.0) * s.lwIn * s.twIn});
    loads.push_back(s.lateralKip * kLbPerKip);
    z += s.heightIn;
  }
  const std::size_t n = segs.size();
  // Moment and shear at height x from the loads above it.
  auto moment = [&](double x) {
    double m = 0.0;
    for (std::size_t j = 0; j < n; ++j)
      if (segs[j].z1 > x) m += loads[j] * (segs[j].z1 - x);
    return m;
  };
  // Flexural deflection at height zk: ∫ M(x) (zk − x) / EI dx; the integrand is quadratic in
  // each segment, so Simpson's rule on each is exact.
  std::vector<Object> levels;
  double top_flexure = 0.0, top_shear = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double zk = segs[k].z1;
    double flex = 0.0, shear = 0.0;
    for (std::size_t i = 0; i <= k; ++i) {
      const double a = segs[i].z0, b = segs[i].z1, m = 0.5 * (a + b);
      auto f = [&](double x) { return moment(x) * (zk - x) / segs[i].ei; };
      // The moment has a kink at each load point, all of which lie on segment ends.
      flex += (b - a) / 6.0 * (f(a + 1e-12 * (b - a)) + 4.0 * f(m) + f(b - 1e-12 * (b - a)));
      double vi = 0.0;
      for (std::size_t j = i; j < n; ++j) vi += loads[j];
      shear += vi * (b - a) / segs[i].ga;
    }
    const double total = flex + (in.includeShear ? shear : 0.0);
    Object lvl;
    lvl.num("heightIn", zk).num("flexureIn", flex).num("shearIn", in.includeShear ? shear : 0.0).num("deflectionIn", total);
    levels.push_back(std::move(lvl));
    top_flexure = flex;
    top_shear = shear;
  }
  v.intermediates.num("flexureIn", top_flexure).num("shearIn", in.includeShear ? top_shear : 0.0)
      .flag("includeShear", in.includeShear).list("levels", std::move(levels));
  return v.set(top_flexure + (in.includeShear ? top_shear : 0.0));
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_csw_stacked_wall_deflection_aci318_19, lateral::capacity::csw::stacked_wall_deflection, concrete::aci318_19)
