#include "solver/column_adapter.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "solver/stations.hpp"

namespace pv::calc::solver::column {

struct Model {
  double H = 0, EI = 0;              // in, lb-in^2
  std::vector<double> z;             // mesh nodes, in
  std::vector<std::size_t> station;  // mesh node of each station
  struct Sup {
    std::size_t node;
    ColumnSupportKind kind;
    double k, kmz;
  };
  std::vector<Sup> supports;  // input order
  std::size_t lowest = 0;     // index into supports
};

void LoadSet::add(const LoadSet& o, double f) {
  for (const auto& a : o.axial) axial.push_back({a.z, f * a.p});
  for (const auto& c : o.couples) couples.push_back({c.z, f * c.c});
  for (const auto& l : o.lateral) lateral.push_back({l.z, f * l.f});
  for (const auto& s : o.spread) spread.push_back({s.a, s.b, f * s.w0, f * s.w1});
}

std::vector<double> check_items(const std::vector<ColumnLoadItem>& items, double height_ft, Guard& g) {
  std::vector<double> zs;
  auto within = [&](double z) { return z >= -kMergeFt && z <= height_ft + kMergeFt; };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& l = items[i];
    if (l.type == ColumnLoadType::distributed) {
      const bool whole = l.startFt == 0.0 && l.endFt == 0.0;
      const double a = whole ? 0.0 : l.startFt, b = whole ? height_ft : l.endFt;
      g.require(within(a) && within(b), "loadItems[" + std::to_string(i) + "] must lie between 0 and heightFt");
      g.require(!(a > b), item("loadItems", i, "startFt") + " must not exceed endFt");
      zs.push_back(a);
      zs.push_back(b);
    } else {
      g.require(within(l.zFt), item("loadItems", i, "zFt") + " must lie between 0 and heightFt");
      zs.push_back(l.zFt);
    }
  }
  return zs;
}

value::Result<std::vector<std::string>> case_order(const std::vector<ColumnLoadItem>& items,
                                                   const std::optional<std::vector<demand::CaseDef>>& defs,
                                                   const std::string& export_name) {
  std::vector<std::string> order;
  if (defs) {
    for (const auto& d : *defs)
      if (std::find(order.begin(), order.end(), d.key) == order.end()) order.push_back(d.key);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (std::find(order.begin(), order.end(), items[i].caseKey) == order.end())
        return value::Error{export_name + ": load item " + std::to_string(i) + " names case \"" + items[i].caseKey +
                            "\" that caseDefs does not define"};
    return order;
  }
  for (const auto& l : items)
    if (std::find(order.begin(), order.end(), l.caseKey) == order.end()) order.push_back(l.caseKey);
  return order;
}

value::Result<std::shared_ptr<const Model>> build_model(const ColumnGeometry& geo, double E, double A, double I,
                                                        const std::vector<double>& extra_z,
                                                        const std::string& export_name) {
  (void)A;  // axial shortening does not enter the lateral answers
  auto m = std::make_shared<Model>();
  const double H = geo.heightFt;
  m->H = 12.0 * H;
  m->EI = E * I;
  if (geo.supports.empty()) return value::Error{export_name + ": the column needs at least one support"};
  std::size_t lowest = 0;
  for (std::size_t s = 1; s < geo.supports.size(); ++s)
    if (geo.supports[s].zFt < geo.supports[lowest].zFt) lowest = s;
  const double z0 = geo.supports[lowest].zFt;
  bool braced_above = false;
  for (const auto& s : geo.supports)
    if (s.zFt > z0 + kMergeFt && (s.kind != ColumnSupportKind::Spring || s.kLbPerIn > 0.0)) braced_above = true;
  const auto& base = geo.supports[lowest];
  const bool fixed_base = base.kind == ColumnSupportKind::Fixed ||
                          (base.kind == ColumnSupportKind::Spring && base.kLbPerIn > 0.0 && base.kmzLbInPerRad > 0.0);
  if (!braced_above && !fixed_base)
    return value::Error{export_name + ": the column needs a lateral restraint above its lowest support or a fixed base"};

  const std::size_t parts = geo.divisions.value == 0 ? 20 : geo.divisions.value;
  std::vector<double> st;
  for (std::size_t k = 0; k <= parts; ++k) st.push_back(H * static_cast<double>(k) / static_cast<double>(parts));
  for (const auto& s : geo.supports) st.push_back(std::clamp(s.zFt, 0.0, H));
  for (double z : extra_z) st.push_back(std::clamp(z, 0.0, H));
  const std::vector<double> stations = merged(st);
  // Each interval between stations in elements of at most H/128: the geometric stiffness then
  // stays far inside 0.2% of the exact beam-column answer.
  std::vector<double> nodes;
  const double target = H / 128.0;
  for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
    const double len = stations[i + 1] - stations[i];
    const auto n = static_cast<std::size_t>(std::max(1.0, std::ceil(len / target - 1e-9)));
    for (std::size_t k = 0; k < n; ++k) nodes.push_back(stations[i] + len * static_cast<double>(k) / static_cast<double>(n));
  }
  nodes.push_back(stations.back());
  for (double z : nodes) m->z.push_back(12.0 * z);
  for (double z : stations) m->station.push_back(index_of(m->z, 12.0 * z, 12.0 * kMergeFt));
  for (const auto& s : geo.supports)
    m->supports.push_back({index_of(m->z, 12.0 * std::clamp(s.zFt, 0.0, H), 12.0 * kMergeFt), s.kind, s.kLbPerIn,
                           s.kmzLbInPerRad});
  m->lowest = lowest;
  return std::shared_ptr<const Model>(m);
}

std::optional<Answer> solve(const Model& m, const LoadSet& loads, bool second_order) {
  const std::size_t nn = m.z.size(), ne = nn - 1, nd = 2 * nn;
  const double tol = 12.0 * kMergeFt;
  auto node_of = [&](double z) { return std::min(index_of(m.z, z, tol), nn - 1); };
  // Axial compression of each element: every axial load at or above its top.
  std::vector<double> N(ne, 0.0);
  const double z_base = m.z[m.supports[m.lowest].node];
  for (const auto& a : loads.axial) {
    const std::size_t n = node_of(a.z);
    for (std::size_t e = 0; e < ne && e < n; ++e)
      if (m.z[e] >= z_base - tol) N[e] += a.p;
  }
  std::vector<std::array<double, 2>> w(ne, {0.0, 0.0});  // lb/in at the element's ends
  for (const auto& s : loads.spread) {
    if (!(s.b - s.a > tol)) continue;
    for (std::size_t e = node_of(s.a); e < ne && m.z[e] < s.b - tol; ++e) {
      auto at = [&](double z) { return s.w0 + (s.w1 - s.w0) * (z - s.a) / (s.b - s.a); };
      w[e][0] += at(m.z[e]);
      w[e][1] += at(m.z[e + 1]);
    }
  }
  // Band storage: an element couples the four consecutive unknowns of its two nodes.
  constexpr std::size_t bw = 3, width = 2 * bw + 1;
  std::vector<double> Kb(nd * width, 0.0);
  auto K = [&](std::size_t i, std::size_t j) -> double& { return Kb[i * width + (j + bw - i)]; };
  std::vector<double> F(nd, 0.0);
  auto element = [&](std::size_t e) {
    const double h = m.z[e + 1] - m.z[e], c = m.EI / (h * h * h), g = second_order ? N[e] / (30.0 * h) : 0.0;
    const double ke[4][4] = {{12, 6 * h, -12, 6 * h},
                             {6 * h, 4 * h * h, -6 * h, 2 * h * h},
                             {-12, -6 * h, 12, -6 * h},
                             {6 * h, 2 * h * h, -6 * h, 4 * h * h}};
    const double kg[4][4] = {{36, 3 * h, -36, 3 * h},
                             {3 * h, 4 * h * h, -3 * h, -h * h},
                             {-36, -3 * h, 36, -3 * h},
                             {3 * h, -h * h, -3 * h, 4 * h * h}};
    std::array<std::array<double, 4>, 4> k{};
    for (std::size_t a = 0; a < 4; ++a)
      for (std::size_t b = 0; b < 4; ++b) k[a][b] = c * ke[a][b] - g * kg[a][b];
    const double w0 = w[e][0], w1 = w[e][1];
    const std::array<double, 4> feq = {h * (7 * w0 + 3 * w1) / 20, h * h * (3 * w0 + 2 * w1) / 60,
                                       h * (3 * w0 + 7 * w1) / 20, -h * h * (2 * w0 + 3 * w1) / 60};
    return std::pair{k, feq};
  };
  for (std::size_t e = 0; e < ne; ++e) {
    const auto [k, feq] = element(e);
    for (std::size_t a = 0; a < 4; ++a) {
      F[2 * e + a] += feq[a];
      for (std::size_t b = 0; b < 4; ++b) K(2 * e + a, 2 * e + b) += k[a][b];
    }
  }
  for (const auto& l : loads.lateral) F[2 * node_of(l.z)] += l.f;
  for (const auto& c : loads.couples) F[2 * node_of(c.z) + 1] += c.c;
  std::vector<bool> fixed(nd, false);
  for (const auto& s : m.supports) {
    switch (s.kind) {
      case ColumnSupportKind::Fixed: fixed[2 * s.node + 1] = true; [[fallthrough]];
      case ColumnSupportKind::Pin:
      case ColumnSupportKind::Brace: fixed[2 * s.node] = true; break;
      case ColumnSupportKind::Spring:
        K(2 * s.node, 2 * s.node) += s.k;
        K(2 * s.node + 1, 2 * s.node + 1) += s.kmz;
        break;
    }
  }
  std::vector<std::size_t> free;
  for (std::size_t d = 0; d < nd; ++d)
    if (!fixed[d]) free.push_back(d);
  // Banded elimination without pivoting; a pivot that is not positive is a mechanism or, with
  // the geometric stiffness, the buckling load.
  const std::size_t nf = free.size();
  // Dropping restrained unknowns only narrows the band.
  std::vector<double> Ab(nf * width, 0.0);
  auto A = [&](std::size_t i, std::size_t j) -> double& { return Ab[i * width + (j + bw - i)]; };
  std::vector<double> b(nf);
  for (std::size_t i = 0; i < nf; ++i) {
    b[i] = F[free[i]];
    for (std::size_t j = (i >= bw ? i - bw : 0); j < std::min(nf, i + bw + 1); ++j) {
      const std::size_t gi = free[i], gj = free[j];
      if ((gi > gj ? gi - gj : gj - gi) <= bw) A(i, j) = K(gi, gj);
    }
  }
  constexpr std::size_t band = bw + 1;
  std::vector<double> diag(nf);
  for (std::size_t i = 0; i < nf; ++i) diag[i] = std::fabs(A(i, i));
  for (std::size_t col = 0; col < nf; ++col) {
    const double p = A(col, col);
    if (!(p > 1e-11 * diag[col]) || !(p > 0.0)) return std::nullopt;
    for (std::size_t r = col + 1; r < std::min(nf, col + band); ++r) {
      const double f = A(r, col) / p;
      if (f == 0.0) continue;
      for (std::size_t c = col; c < std::min(nf, col + band); ++c) A(r, c) -= f * A(col, c);
      b[r] -= f * b[col];
    }
  }
  for (std::size_t r = nf; r-- > 0;) {
    double sum = b[r];
    for (std::size_t c = r + 1; c < std::min(nf, r + band); ++c) sum -= A(r, c) * b[c];
    b[r] = sum / A(r, r);
  }
  std::vector<double> u(nd, 0.0);
  for (std::size_t i = 0; i < nf; ++i) u[free[i]] = b[i];

  // End forces of every element on it: V, couple at the bottom, then at the top.
  std::vector<std::array<double, 4>> f(ne);
  for (std::size_t e = 0; e < ne; ++e) {
    const auto [k, feq] = element(e);
    for (std::size_t a = 0; a < 4; ++a) {
      double s = -feq[a];
      for (std::size_t c = 0; c < 4; ++c) s += k[a][c] * u[2 * e + c];
      f[e][a] = s;
    }
  }
  double total_axial = 0.0;
  for (const auto& a : loads.axial) total_axial += a.p;

  Answer out;
  for (std::size_t s = 0; s < m.supports.size(); ++s) {
    const auto& sup = m.supports[s];
    const std::size_t n = sup.node;
    bool first_h = true, first_m = true;
    for (std::size_t t = 0; t < s; ++t) {
      if (m.supports[t].node != n) continue;
      if (m.supports[t].kind != ColumnSupportKind::Spring) first_h = false;
      if (m.supports[t].kind == ColumnSupportKind::Fixed) first_m = false;
    }
    auto residual = [&](std::size_t d) {
      double r = -F[d];
      for (std::size_t c = (d >= bw ? d - bw : 0); c < std::min(nd, d + bw + 1); ++c) r += K(d, c) * u[c];
      return r;
    };
    Reaction r{s, m.z[n] / 12.0, 0.0, s == m.lowest ? total_axial : 0.0, 0.0};
    switch (sup.kind) {
      case ColumnSupportKind::Fixed:
        if (first_m) r.mLbFt = residual(2 * n + 1) / 12.0;
        [[fallthrough]];
      case ColumnSupportKind::Pin:
      case ColumnSupportKind::Brace:
        if (first_h) r.hLb = residual(2 * n);
        break;
      case ColumnSupportKind::Spring:
        r.hLb = -sup.k * u[2 * n];
        r.mLbFt = -sup.kmz * u[2 * n + 1] / 12.0;
        break;
    }
    out.reactions.push_back(r);
  }
  // Station values are those just below the station (just above it at the base).
  for (std::size_t n : m.station) {
    Station s{};
    s.zFt = m.z[n] / 12.0;
    s.deflectionIn = u[2 * n];
    if (n == 0) {
      s.nLb = N[0];
      s.vLb = -f[0][0];
      s.mLbFt = f[0][1] / 12.0;
    } else {
      s.nLb = N[n - 1];
      s.vLb = f[n - 1][2];
      s.mLbFt = -f[n - 1][3] / 12.0;
    }
    out.stations.push_back(s);
  }
  double best = -1.0;
  for (std::size_t e = 0; e < ne; ++e) {
    const double mb = std::fabs(f[e][1]), mt = std::fabs(f[e][3]);
    if (mb > best) { best = mb; out.maxAbsMomentZFt = m.z[e] / 12.0; }
    if (mt > best) { best = mt; out.maxAbsMomentZFt = m.z[e + 1] / 12.0; }
  }
  out.maxAbsMomentLbFt = best / 12.0;
  for (std::size_t n = 0; n < nn; ++n) out.maxAbsDeflectionIn = std::max(out.maxAbsDeflectionIn, std::fabs(u[2 * n]));
  return out;
}

void encode_into(Object& out, const Answer& a) {
  std::vector<Object> reactions, stations;
  for (const auto& r : a.reactions) {
    Object o;
    o.num("supportIndex", static_cast<double>(r.supportIndex)).num("zFt", r.zFt).num("hLb", r.hLb).num("vLb", r.vLb)
        .num("mLbFt", r.mLbFt);
    reactions.push_back(std::move(o));
  }
  for (const auto& s : a.stations) {
    Object o;
    o.num("zFt", s.zFt).num("nLb", s.nLb).num("vLb", s.vLb).num("mLbFt", s.mLbFt).num("deflectionIn", s.deflectionIn);
    stations.push_back(std::move(o));
  }
  out.list("reactions", std::move(reactions)).list("stations", std::move(stations))
      .num("maxAbsMomentLbFt", a.maxAbsMomentLbFt).num("maxAbsMomentZFt", a.maxAbsMomentZFt)
      .num("maxAbsDeflectionIn", a.maxAbsDeflectionIn);
}

LoadSet load_set(const std::vector<ColumnLoadItem>& items, const std::string& key, Mode mode) {
  LoadSet ls;
  for (const auto& l : items) {
    if (l.caseKey != key) continue;
    if (l.type == ColumnLoadType::axial) {
      const double e = mode == Mode::single ? l.eccentricityIn : (mode == Mode::about_x ? l.eyIn : l.exIn);
      ls.axial.push_back({12.0 * l.zFt, l.pLb});
      if (e != 0.0) ls.couples.push_back({12.0 * l.zFt, l.pLb * e});
      continue;
    }
    if (mode != Mode::single) {
      const ColumnAxis wanted = mode == Mode::about_x ? ColumnAxis::Y : ColumnAxis::X;
      if (l.direction != wanted) continue;
    }
    switch (l.type) {
      case ColumnLoadType::point: ls.lateral.push_back({12.0 * l.zFt, l.pLb}); break;
      case ColumnLoadType::moment: ls.couples.push_back({12.0 * l.zFt, 12.0 * l.mLbFt}); break;
      case ColumnLoadType::distributed: {
        const bool whole = l.startFt == 0.0 && l.endFt == 0.0;
        ls.spread.push_back({whole ? 0.0 : 12.0 * l.startFt, whole ? -1.0 : 12.0 * l.endFt, l.wStartLbPerFt / 12.0,
                             l.wEndLbPerFt / 12.0});
        break;
      }
      case ColumnLoadType::axial: break;
    }
  }
  return ls;
}

value::Result<AxisRun> run_axis(const Model& m, const std::vector<ColumnLoadItem>& items,
                                const std::vector<std::string>& order, const std::optional<ColumnOptions>& opts,
                                Mode mode, const char* axis_name, const std::string& export_name) {
  const std::string unstable =
      export_name + ": the frame is unstable (its stiffness matrix is singular); check the supports and releases";
  std::vector<LoadSet> sets;
  for (const auto& key : order) {
    LoadSet ls = load_set(items, key, mode);
    for (auto& s : ls.spread)
      if (s.b < 0.0) s.b = m.H;  // whole height
    sets.push_back(std::move(ls));
  }
  AxisRun run;
  std::vector<Object> cases;
  for (std::size_t c = 0; c < order.size(); ++c) {
    auto a = solve(m, sets[c], false);
    if (!a) return value::Error{unstable};
    Object o;
    o.str("caseKey", order[c]);
    encode_into(o, *a);
    cases.push_back(std::move(o));
  }
  std::vector<Object> combos;
  const bool p_delta = opts && opts->pDelta;
  if (opts) {
    for (const auto& combo : opts->combos) {
      LoadSet total;
      for (const auto& [key, factor] : combo.factors) {
        const auto it = std::find(order.begin(), order.end(), key);
        if (it != order.end()) total.add(sets[static_cast<std::size_t>(it - order.begin())], factor);
      }
      auto first = solve(m, total, false);
      if (!first) return value::Error{unstable};
      std::optional<Answer> answer = p_delta ? solve(m, total, true) : first;
      Object o;
      o.str("name", combo.name);
      if (answer) {
        encode_into(o, *answer);
        o.flag("secondOrder", p_delta).num("amplification", first->maxAbsMomentLbFt > 0.0
                                                                 ? answer->maxAbsMomentLbFt / first->maxAbsMomentLbFt
                                                                 : (answer->maxAbsMomentLbFt > 0.0 ? std::nan("") : 1.0))
            .flag("stable", true).str("note", "");
      } else {
        o.list("reactions", {}).list("stations", {}).nul("maxAbsMomentLbFt").nul("maxAbsMomentZFt")
            .nul("maxAbsDeflectionIn").flag("secondOrder", true).nul("amplification").flag("stable", false)
            .str("note", "The axial load reaches the elastic buckling load of the column; no second-order answer exists.");
      }
      combos.push_back(std::move(o));
      run.combo_answers.push_back(std::move(answer));
    }
  }
  run.result.str("axis", axis_name).list("cases", std::move(cases)).list("combos", std::move(combos));
  return run;
}

}  // namespace pv::calc::solver::column
