#include "solver/beam_adapter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/guard.hpp"
#include "solver/field_path.hpp"
#include "solver/stations.hpp"
#include "solver/stiffness2d.hpp"

namespace pv::calc::solver {

namespace {

// Extent of a distributed load in ft: both ends 0 is the whole beam.
std::pair<double, double> extent(const BeamLoad& l, double L) {
  if (l.startFt == 0.0 && l.endFt == 0.0) return {0.0, L};
  return {l.startFt, l.endFt};
}

// One element's closed-form state, in lb and inches: end forces at i (local), its linear load
// (downward, lb/in) and its end deflections (up).
struct Piece {
  double x0 = 0, h = 0;  // in
  double f0 = 0, f1 = 0, f2 = 0;
  double w0 = 0, w1 = 0;
  double yi = 0, yj = 0;
  double EI = 1;
  [[nodiscard]] double load_to(double s) const { return w0 * s + (w1 - w0) * s * s / (2 * h); }
  [[nodiscard]] double V(double s) const { return f1 - load_to(s); }
  [[nodiscard]] double M(double s) const {
    return -f2 + f1 * s - (w0 * s * s / 2 + (w1 - w0) * s * s * s / (6 * h));
  }
  [[nodiscard]] double I1(double s) const {
    return (-f2 * s + f1 * s * s / 2 - w0 * s * s * s / 6 - (w1 - w0) * s * s * s * s / (24 * h)) / EI;
  }
  [[nodiscard]] double I2(double s) const {
    return (-f2 * s * s / 2 + f1 * s * s * s / 6 - w0 * s * s * s * s / 24 - (w1 - w0) * s * s * s * s * s / (120 * h)) / EI;
  }
  [[nodiscard]] double y(double s) const { return yi + (yj - yi) * s / h + I2(s) - I2(h) * s / h; }
  [[nodiscard]] double slope(double s) const { return (yj - yi) / h + I1(s) - I2(h) / h; }
};

}  // namespace

std::vector<std::string> cases_in_load_order(const std::vector<BeamLoad>& loads) {
  std::vector<std::string> order;
  for (const auto& l : loads)
    if (std::find(order.begin(), order.end(), l.caseKey) == order.end()) order.push_back(l.caseKey);
  return order;
}

value::Result<std::vector<BeamCase>> analyze_beam(const BeamModelInput& in, const std::vector<std::string>& case_order,
                                                  const std::string& export_name) {
  const BeamGeometry& geo = *in.geometry;
  const std::vector<BeamLoad>& loads = *in.loads;
  const std::string prefix = export_name + ": ";
  Guard g(prefix);
  const double L = geo.lengthFt;
  auto within = [&](double x) { return x >= -kMergeFt && x <= L + kMergeFt; };
  for (std::size_t i = 0; i < geo.supports.size(); ++i) {
    const auto& s = geo.supports[i];
    g.require(within(s.xFt), item("geometry.supports", i, "xFt") + " must lie between 0 and lengthFt");
  }
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const auto& l = loads[i];
    if (l.type == BeamLoadType::distributed) {
      const auto [a, b] = extent(l, L);
      g.require(within(a) && within(b), "loads[" + std::to_string(i) + "] must lie between 0 and lengthFt");
      g.require(!(a > b), item("loads", i, "startFt") + " must not exceed endFt");
    } else {
      g.require(within(l.xFt), item("loads", i, "xFt") + " must lie between 0 and lengthFt");
    }
  }
  if (!g.ok()) return value::Error{g.why()};
  const std::string unstable =
      export_name + ": the frame is unstable (its stiffness matrix is singular); check the supports and releases";

  // Nodes at the ends, supports, hinges and every load point and edge.
  std::vector<double> xs{0.0, L};
  for (const auto& s : geo.supports) xs.push_back(std::clamp(s.xFt, 0.0, L));
  for (double h : geo.hinges)
    if (h > kMergeFt && h < L - kMergeFt) xs.push_back(h);
  for (const auto& l : loads) {
    if (l.type == BeamLoadType::distributed) {
      const auto [a, b] = extent(l, L);
      xs.push_back(std::clamp(a, 0.0, L));
      xs.push_back(std::clamp(b, 0.0, L));
    } else {
      xs.push_back(std::clamp(l.xFt, 0.0, L));
    }
  }
  const std::vector<double> nodes = merged(xs);
  const std::size_t n_el = nodes.size() - 1;

  stiffness2d::Model model;
  for (double x : nodes) model.nodes.push_back({12.0 * x, 0.0});
  // With EA 0 any uniform axial stiffness gives the rigid member's axial forces (the bending and
  // axial problems of a straight beam are uncoupled), so a neutral one is used.
  const double A = in.EA > 0.0 ? in.EA / in.EI : 1.0;
  std::vector<bool> hinge_at(nodes.size(), false);
  for (double h : geo.hinges)
    if (h > kMergeFt && h < L - kMergeFt) hinge_at[index_of(nodes, h)] = true;
  for (std::size_t e = 0; e < n_el; ++e) model.elements.push_back({e, e + 1, in.EI, A, 1.0, hinge_at[e], false});
  bool x_restrained = false;
  for (const auto& s : geo.supports) {
    const std::size_t n = index_of(nodes, std::clamp(s.xFt, 0.0, L));
    switch (s.kind) {
      case BeamSupportKind::Pin: model.supports.push_back({n, true, true, false}); x_restrained = true; break;
      case BeamSupportKind::Roller: model.supports.push_back({n, false, true, false}); break;
      case BeamSupportKind::Fixed: model.supports.push_back({n, true, true, true}); x_restrained = true; break;
      case BeamSupportKind::Spring: model.springs.push_back({n, 0.0, s.kyLbPerIn, s.kmzLbInPerRad, 0.0, 0.0}); break;
    }
  }
  if (!x_restrained) model.supports.push_back({0, true, false, false});  // removed again where axial loads exist

  // Station positions, shared by every case: each span in equal parts plus every load point.
  std::vector<double> support_x;
  for (const auto& s : geo.supports) support_x.push_back(std::clamp(s.xFt, 0.0, L));
  std::vector<double> bounds = merged([&] {
    std::vector<double> b = support_x;
    b.push_back(0.0);
    b.push_back(L);
    return b;
  }());
  const std::size_t parts = geo.divisionsPerSpan.value == 0 ? 10 : geo.divisionsPerSpan.value;
  std::vector<double> sx;
  for (std::size_t s = 0; s + 1 < bounds.size(); ++s)
    for (std::size_t k = 0; k <= parts; ++k)
      sx.push_back(bounds[s] + (bounds[s + 1] - bounds[s]) * static_cast<double>(k) / static_cast<double>(parts));
  for (const auto& l : loads) {
    if (l.type == BeamLoadType::distributed) {
      const auto [a, b] = extent(l, L);
      sx.push_back(std::clamp(a, 0.0, L));
      sx.push_back(std::clamp(b, 0.0, L));
    } else {
      sx.push_back(std::clamp(l.xFt, 0.0, L));
    }
  }
  const std::vector<double> station_x = merged(sx);

  std::vector<BeamCase> out;
  out.reserve(case_order.size());
  for (const auto& key : case_order) {
    stiffness2d::Model m = model;
    std::vector<double> w0(n_el, 0.0), w1(n_el, 0.0);  // lb/in, downward
    bool axial = false;
    for (const auto& l : loads) {
      if (l.caseKey != key) continue;
      switch (l.type) {
        case BeamLoadType::distributed: {
          const auto span = extent(l, L);
          const double a = span.first, b = span.second;
          if (!(b - a > kMergeFt)) break;
          auto w = [&](double x) { return l.wStartLbPerFt + (l.wEndLbPerFt - l.wStartLbPerFt) * (x - a) / (b - a); };
          for (std::size_t e = index_of(nodes, a); e < n_el && nodes[e] < b - kMergeFt; ++e) {
            w0[e] += w(nodes[e]) / 12.0;
            w1[e] += w(nodes[e + 1]) / 12.0;
          }
          break;
        }
        case BeamLoadType::point:
          m.nodal_loads.push_back({index_of(nodes, std::clamp(l.xFt, 0.0, L)), 0.0, -l.pLb, 0.0});
          break;
        case BeamLoadType::moment:
          m.nodal_loads.push_back({index_of(nodes, std::clamp(l.xFt, 0.0, L)), 0.0, 0.0, 12.0 * l.mLbFt});
          break;
        case BeamLoadType::axial:
          if (l.pLb != 0.0) axial = true;
          m.nodal_loads.push_back({index_of(nodes, std::clamp(l.xFt, 0.0, L)), l.pLb, 0.0, 0.0});
          break;
      }
    }
    if (axial && !x_restrained) return value::Error{unstable};
    for (std::size_t e = 0; e < n_el; ++e)
      if (w0[e] != 0.0 || w1[e] != 0.0)
        m.loads.push_back({stiffness2d::LoadKind::distributed, e, 0.0, 0.0, w0[e], w1[e], 0.0, 0.0, 0.0});
    const auto sol = stiffness2d::analyze(m);
    if (!sol) return value::Error{unstable};

    std::vector<Piece> pieces(n_el);
    for (std::size_t e = 0; e < n_el; ++e) {
      Piece& p = pieces[e];
      p.x0 = 12.0 * nodes[e];
      p.h = sol->length[e];
      p.f0 = sol->end_forces[e][0];
      p.f1 = sol->end_forces[e][1];
      p.f2 = sol->end_forces[e][2];
      p.w0 = w0[e];
      p.w1 = w1[e];
      p.yi = sol->u[3 * e + 1];
      p.yj = sol->u[3 * (e + 1) + 1];
      p.EI = in.EI;
    }
    // The element just right of x (the last one at the far end).
    auto piece_at = [&](double x) -> std::size_t {
      const std::size_t n = index_of(nodes, x);
      if (n < nodes.size() && std::fabs(nodes[n] - x) <= kMergeFt) return std::min(n, n_el - 1);
      return n - 1;
    };

    BeamCase c;
    c.caseKey = key;
    for (std::size_t s = 0; s < geo.supports.size(); ++s) {
      const auto& sup = geo.supports[s];
      const std::size_t n = index_of(nodes, std::clamp(sup.xFt, 0.0, L));
      BeamReaction r;
      r.supportIndex = s;
      r.label = sup.label;
      r.xFt = nodes[n];
      // Several supports at one point: the first that restrains a component carries its reaction.
      bool first_x = true, first_y = true, first_r = true;
      for (std::size_t t = 0; t < s; ++t) {
        if (index_of(nodes, std::clamp(geo.supports[t].xFt, 0.0, L)) != n) continue;
        const auto k = geo.supports[t].kind;
        if (k == BeamSupportKind::Pin || k == BeamSupportKind::Fixed) first_x = false;
        if (k != BeamSupportKind::Spring) first_y = false;
        if (k == BeamSupportKind::Fixed) first_r = false;
      }
      switch (sup.kind) {
        case BeamSupportKind::Fixed:
          if (first_r) r.mzLbFt = sol->reaction[3 * n + 2] / 12.0;
          [[fallthrough]];
        case BeamSupportKind::Pin:
          if (first_x) r.rxLb = sol->reaction[3 * n];
          [[fallthrough]];
        case BeamSupportKind::Roller:
          if (first_y) r.ryLb = sol->reaction[3 * n + 1];
          break;
        case BeamSupportKind::Spring:
          r.ryLb = -sup.kyLbPerIn * sol->u[3 * n + 1];
          r.mzLbFt = -sup.kmzLbInPerRad * sol->u[3 * n + 2] / 12.0;
          break;
      }
      c.reactions.push_back(r);
    }

    for (double x : station_x) {
      const std::size_t e = piece_at(x);
      const Piece& p = pieces[e];
      const double s = std::clamp(12.0 * x - p.x0, 0.0, p.h);
      c.stations.push_back({x, p.V(s), p.M(s) / 12.0, -p.f0, -p.y(s), p.slope(s)});
    }

    for (std::size_t sp = 0; sp + 1 < bounds.size(); ++sp) {
      BeamSpan span;
      span.index = sp;
      span.startFt = bounds[sp];
      span.endFt = bounds[sp + 1];
      double max_m = -std::numeric_limits<double>::infinity(), min_m = std::numeric_limits<double>::infinity();
      double max_v = 0, max_d = 0, max_d_abs = -1;
      auto moment = [&](double s_in, const Piece& p) {
        const double mm = p.M(s_in) / 12.0, x = (p.x0 + s_in) / 12.0;
        if (mm > max_m) { max_m = mm; span.maxMomentXFt = x; }
        if (mm < min_m) { min_m = mm; span.minMomentXFt = x; }
      };
      auto deflection = [&](double s_in, const Piece& p) {
        const double d = -p.y(s_in);
        if (std::fabs(d) > max_d_abs) { max_d_abs = std::fabs(d); max_d = d; span.maxDeflectionXFt = (p.x0 + s_in) / 12.0; }
      };
      for (std::size_t e = 0; e < n_el; ++e) {
        if (nodes[e] < span.startFt - kMergeFt || nodes[e + 1] > span.endFt + kMergeFt) continue;
        const Piece& p = pieces[e];
        moment(0.0, p);
        // Zero shear inside: a s^2 + b s + c = 0.
        const double qa = (p.w1 - p.w0) / (2 * p.h), qb = p.w0, qc = -p.f1;
        std::vector<double> roots;
        if (qa == 0.0) {
          if (qb != 0.0) roots.push_back(-qc / qb);
        } else {
          const double disc = qb * qb - 4 * qa * qc;
          if (disc >= 0.0) {
            const double sq = std::sqrt(disc);
            const double q = -0.5 * (qb + std::copysign(sq, qb));
            roots.push_back(q / qa);
            if (q != 0.0) roots.push_back(qc / q);
          }
        }
        std::sort(roots.begin(), roots.end());
        for (double r : roots)
          if (r > 0.0 && r < p.h) moment(r, p);
        moment(p.h, p);
        // Shear is extreme at the ends, or where a load changing sign vanishes.
        max_v = std::max({max_v, std::fabs(p.V(0.0)), std::fabs(p.V(p.h))});
        if ((p.w0 < 0.0) != (p.w1 < 0.0) && p.w0 != p.w1) {
          const double s0 = p.w0 * p.h / (p.w0 - p.w1);
          if (s0 > 0.0 && s0 < p.h) max_v = std::max(max_v, std::fabs(p.V(s0)));
        }
        // Deflection is extreme at the ends or where the slope vanishes.
        deflection(0.0, p);
        constexpr int kScan = 64;
        double sa = 0.0, ga = p.slope(0.0);
        for (int k = 1; k <= kScan; ++k) {
          const double sb = p.h * k / kScan, gb = p.slope(sb);
          if ((ga < 0.0) != (gb < 0.0)) {
            double lo = sa, hi = sb, glo = ga;
            for (int it = 0; it < 200 && hi - lo > 1e-12 * p.h; ++it) {
              const double mid = 0.5 * (lo + hi), gm = p.slope(mid);
              if ((gm < 0.0) == (glo < 0.0)) { lo = mid; glo = gm; } else { hi = mid; }
            }
            deflection(0.5 * (lo + hi), p);
          }
          sa = sb;
          ga = gb;
        }
        deflection(p.h, p);
      }
      span.maxMomentLbFt = max_m;
      span.minMomentLbFt = min_m;
      span.maxAbsShearLb = max_v;
      span.maxDeflectionIn = max_d;
      c.spans.push_back(span);
    }
    out.push_back(std::move(c));
  }
  if (case_order.empty()) {
    if (!stiffness2d::analyze(model)) return value::Error{unstable};
  }
  return out;
}

Object encode_beam_result(const std::vector<BeamCase>& cases) {
  std::vector<Object> list;
  list.reserve(cases.size());
  for (const auto& c : cases) {
    std::vector<Object> reactions, stations, spans;
    for (const auto& r : c.reactions) {
      Object o;
      o.num("supportIndex", static_cast<double>(r.supportIndex)).opt_str("label", r.label).num("xFt", r.xFt)
          .num("rxLb", r.rxLb).num("ryLb", r.ryLb).num("mzLbFt", r.mzLbFt);
      reactions.push_back(std::move(o));
    }
    for (const auto& s : c.stations) {
      Object o;
      o.num("xFt", s.xFt).num("vLb", s.vLb).num("mLbFt", s.mLbFt).num("nLb", s.nLb).num("deflectionIn", s.deflectionIn)
          .num("slopeRad", s.slopeRad);
      stations.push_back(std::move(o));
    }
    for (const auto& s : c.spans) {
      Object o;
      o.num("index", static_cast<double>(s.index)).num("startFt", s.startFt).num("endFt", s.endFt)
          .num("maxMomentLbFt", s.maxMomentLbFt).num("maxMomentXFt", s.maxMomentXFt)
          .num("minMomentLbFt", s.minMomentLbFt).num("minMomentXFt", s.minMomentXFt)
          .num("maxAbsShearLb", s.maxAbsShearLb).num("maxDeflectionIn", s.maxDeflectionIn)
          .num("maxDeflectionXFt", s.maxDeflectionXFt);
      spans.push_back(std::move(o));
    }
    Object o;
    o.str("caseKey", c.caseKey).list("reactions", std::move(reactions)).list("stations", std::move(stations))
        .list("spans", std::move(spans));
    list.push_back(std::move(o));
  }
  Object out;
  out.list("cases", std::move(list));
  return out;
}

}  // namespace pv::calc::solver
