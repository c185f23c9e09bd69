#include "solver/stiffness2d.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pv::calc::solver::stiffness2d {

namespace {

using Mat6 = std::array<std::array<double, 6>, 6>;

// Hermite shape functions of the transverse displacement and their slopes, at x in [0, L].
std::array<double, 4> hermite(double x, double L) {
  const double s = x / L;
  return {1 - 3 * s * s + 2 * s * s * s, x * (1 - s) * (1 - s), 3 * s * s - 2 * s * s * s, x * (s * s - s)};
}
std::array<double, 4> hermite_slope(double x, double L) {
  const double s = x / L;
  return {(-6 * s + 6 * s * s) / L, 1 - 4 * s + 3 * s * s, (6 * s - 6 * s * s) / L, 3 * s * s - 2 * s};
}

struct Elem {
  std::size_t i = 0, j = 0;
  double L = 0, c = 1, s = 0;
  Mat6 k{};    // local stiffness, releases condensed
  Vec6 eq{};   // equivalent nodal loads (local), releases condensed
  bool release_i = false, release_j = false;
};

Mat6 local_stiffness(double E, double A, double I, double L) {
  Mat6 k{};
  const double ea = E * A / L, ei = E * I;
  const double a = 12 * ei / (L * L * L), b = 6 * ei / (L * L), c4 = 4 * ei / L, c2 = 2 * ei / L;
  k[0][0] = ea;  k[0][3] = -ea;
  k[3][0] = -ea; k[3][3] = ea;
  k[1][1] = a;   k[1][2] = b;   k[1][4] = -a;  k[1][5] = b;
  k[2][1] = b;   k[2][2] = c4;  k[2][4] = -b;  k[2][5] = c2;
  k[4][1] = -a;  k[4][2] = -b;  k[4][4] = a;   k[4][5] = -b;
  k[5][1] = b;   k[5][2] = c2;  k[5][4] = -b;  k[5][5] = c4;
  return k;
}

// Removes a released end rotation by static condensation.
void condense(Mat6& k, Vec6& eq, std::size_t r) {
  const double krr = k[r][r];
  if (krr == 0.0) return;
  Mat6 out = k;
  Vec6 eq_out = eq;
  for (std::size_t a = 0; a < 6; ++a) {
    eq_out[a] = eq[a] - k[a][r] * eq[r] / krr;
    for (std::size_t b = 0; b < 6; ++b) out[a][b] = k[a][b] - k[a][r] * k[r][b] / krr;
  }
  for (std::size_t a = 0; a < 6; ++a) {
    out[r][a] = 0.0;
    out[a][r] = 0.0;
  }
  eq_out[r] = 0.0;
  k = out;
  eq = eq_out;
}

// Local transverse load intensity toward +y at x for one distributed load on [a, b].
double w_at_impl(const ElementLoad& l, double a, double b, double x) {
  if (x < a || x > b || b <= a) return 0.0;
  const double t = (x - a) / (b - a);
  return -(l.w_start + (l.w_end - l.w_start) * t);
}

// Work-equivalent nodal loads of one element load (local axes).
void add_equivalent(const ElementLoad& l, double L, Vec6& eq) {
  if (l.kind == LoadKind::distributed) {
    const Extent e = extent_of(l, L);
    // Five-point Gauss-Legendre: exact for a linear load times the cubic shape functions.
    static constexpr std::array<double, 5> xg{0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                              0.9061798459386640};
    static constexpr std::array<double, 5> wg{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                              0.2369268850561891, 0.2369268850561891};
    const double half = 0.5 * (e.b - e.a), mid = 0.5 * (e.a + e.b);
    for (std::size_t g = 0; g < 5; ++g) {
      const double x = mid + half * xg[g];
      const double q = w_at_impl(l, e.a, e.b, x) * wg[g] * half;
      const auto n = hermite(x, L);
      eq[1] += q * n[0];
      eq[2] += q * n[1];
      eq[4] += q * n[2];
      eq[5] += q * n[3];
    }
  } else if (l.kind == LoadKind::point) {
    const auto n = hermite(std::clamp(l.x, 0.0, L), L);
    const double q = -l.p;
    eq[1] += q * n[0];
    eq[2] += q * n[1];
    eq[4] += q * n[2];
    eq[5] += q * n[3];
  } else if (l.kind == LoadKind::moment) {
    const auto n = hermite_slope(std::clamp(l.x, 0.0, L), L);
    eq[1] += l.m * n[0];
    eq[2] += l.m * n[1];
    eq[4] += l.m * n[2];
    eq[5] += l.m * n[3];
  }
}

Vec6 to_local(const Elem& e, const std::vector<double>& u) {
  const std::size_t di = 3 * e.i, dj = 3 * e.j;
  return {e.c * u[di] + e.s * u[di + 1], -e.s * u[di] + e.c * u[di + 1], u[di + 2],
          e.c * u[dj] + e.s * u[dj + 1], -e.s * u[dj] + e.c * u[dj + 1], u[dj + 2]};
}

std::array<std::size_t, 6> dofs(const Elem& e) {
  return {3 * e.i, 3 * e.i + 1, 3 * e.i + 2, 3 * e.j, 3 * e.j + 1, 3 * e.j + 2};
}

// Global 6x6 of an element: T^T k T.
Mat6 global_stiffness(const Elem& e) {
  Mat6 t{};
  for (std::size_t n = 0; n < 2; ++n) {
    const std::size_t o = 3 * n;
    t[o][o] = e.c;
    t[o][o + 1] = e.s;
    t[o + 1][o] = -e.s;
    t[o + 1][o + 1] = e.c;
    t[o + 2][o + 2] = 1.0;
  }
  Mat6 kt{}, out{};
  for (std::size_t a = 0; a < 6; ++a)
    for (std::size_t b = 0; b < 6; ++b)
      for (std::size_t m = 0; m < 6; ++m) kt[a][b] += e.k[a][m] * t[m][b];
  for (std::size_t a = 0; a < 6; ++a)
    for (std::size_t b = 0; b < 6; ++b)
      for (std::size_t m = 0; m < 6; ++m) out[a][b] += t[m][a] * kt[m][b];
  return out;
}

Vec6 global_vector(const Elem& e, const Vec6& local) {
  Vec6 g{};
  for (std::size_t n = 0; n < 2; ++n) {
    const std::size_t o = 3 * n;
    g[o] = e.c * local[o] - e.s * local[o + 1];
    g[o + 1] = e.s * local[o] + e.c * local[o + 1];
    g[o + 2] = local[o + 2];
  }
  return g;
}

// Gaussian elimination of the symmetric stiffness matrix without pivoting; a pivot that has lost
// all but a trace of `scale` (the stiffness the members and springs bring to that degree of
// freedom before their end releases are condensed out) marks a mechanism. Releases can cancel a
// degree of freedom's whole stiffness inside the element, leaving round-off that its own
// condensed diagonal cannot tell from stiffness. A tolerance relative to the largest diagonal of
// the structure would call a stiff beam on slender columns singular.
bool solve_dense(std::vector<std::vector<double>>& a, std::vector<double>& b, const std::vector<double>& scale) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    const double pivot = a[col][col];
    if (!(pivot > 1e-11 * scale[col]) || !(pivot > 0.0)) return false;
    for (std::size_t r = col + 1; r < n; ++r) {
      const double f = a[r][col] / pivot;
      if (f == 0.0) continue;
      for (std::size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  for (std::size_t r = n; r-- > 0;) {
    double sum = b[r];
    for (std::size_t c = r + 1; c < n; ++c) sum -= a[r][c] * b[c];
    b[r] = sum / a[r][r];
  }
  return true;
}

}  // namespace

Extent extent_of(const ElementLoad& l, double L) {
  if (l.start == 0.0 && l.end == 0.0) return {0.0, L};
  return {std::clamp(l.start, 0.0, L), std::clamp(l.end, 0.0, L)};
}

double w_at(const ElementLoad& l, double a, double b, double x) { return w_at_impl(l, a, b, x); }

std::optional<Solution> analyze(const Model& in) {
  const std::size_t ndof = 3 * in.nodes.size();

  std::vector<Elem> elements;
  elements.reserve(in.elements.size());
  for (const auto& dto : in.elements) {
    Elem e;
    e.i = dto.i;
    e.j = dto.j;
    const double dx = in.nodes[e.j].x - in.nodes[e.i].x, dy = in.nodes[e.j].y - in.nodes[e.i].y;
    e.L = std::hypot(dx, dy);
    e.c = dx / e.L;
    e.s = dy / e.L;
    e.k = local_stiffness(dto.E, dto.A, dto.I, e.L);
    e.release_i = dto.release_i;
    e.release_j = dto.release_j;
    elements.push_back(e);
  }
  // The stiffness scale of each degree of freedom, from the members as they are before condensation.
  std::vector<double> scale(ndof, 0.0);
  for (const auto& e : elements) {
    const Mat6 kg = global_stiffness(e);
    const auto d = dofs(e);
    for (std::size_t a = 0; a < 6; ++a) scale[d[a]] += std::fabs(kg[a][a]);
  }
  for (const auto& l : in.loads) add_equivalent(l, elements[l.element].L, elements[l.element].eq);
  for (auto& e : elements) {
    if (e.release_i) condense(e.k, e.eq, 2);
    if (e.release_j) condense(e.k, e.eq, 5);
  }

  std::vector<std::vector<double>> K(ndof, std::vector<double>(ndof, 0.0));
  std::vector<double> F(ndof, 0.0);
  for (const auto& e : elements) {
    const Mat6 kg = global_stiffness(e);
    const Vec6 fg = global_vector(e, e.eq);
    const auto d = dofs(e);
    for (std::size_t a = 0; a < 6; ++a) {
      F[d[a]] += fg[a];
      for (std::size_t b = 0; b < 6; ++b) K[d[a]][d[b]] += kg[a][b];
    }
  }
  for (const auto& sp : in.springs) {
    // Spring at the offset point: u_off = T u with T = [[1,0,-oy],[0,1,ox],[0,0,1]].
    const double t[3][3] = {{1, 0, -sp.offset_y}, {0, 1, sp.offset_x}, {0, 0, 1}};
    const double kd[3] = {sp.kx, sp.ky, sp.kmz};
    const std::size_t o = 3 * sp.node;
    for (std::size_t a = 0; a < 3; ++a)
      for (std::size_t b = 0; b < 3; ++b) {
        double sum = 0.0;
        for (std::size_t m = 0; m < 3; ++m) sum += t[m][a] * kd[m] * t[m][b];
        K[o + a][o + b] += sum;
        if (a == b) scale[o + a] += std::fabs(sum);
      }
  }
  for (const auto& nl : in.nodal_loads) {
    F[3 * nl.node] += nl.fx;
    F[3 * nl.node + 1] += nl.fy;
    F[3 * nl.node + 2] += nl.mz;
  }

  std::vector<bool> fixed(ndof, false);
  for (const auto& s : in.supports) {
    if (s.rx) fixed[3 * s.node] = true;
    if (s.ry) fixed[3 * s.node + 1] = true;
    if (s.rz) fixed[3 * s.node + 2] = true;
  }
  // A rotation nothing resists and nothing loads (every member pinned there) carries no energy.
  std::vector<bool> idle(ndof, false);
  for (std::size_t d = 2; d < ndof; d += 3) {
    if (!fixed[d] && K[d][d] == 0.0 && F[d] == 0.0) idle[d] = true;
  }
  std::vector<std::size_t> free;
  for (std::size_t d = 0; d < ndof; ++d)
    if (!fixed[d] && !idle[d]) free.push_back(d);

  Solution out;
  out.u.assign(ndof, 0.0);
  std::vector<double>& u = out.u;
  if (!free.empty()) {
    std::vector<std::vector<double>> Kff(free.size(), std::vector<double>(free.size()));
    std::vector<double> Ff(free.size()), scale_f(free.size());
    for (std::size_t a = 0; a < free.size(); ++a) {
      Ff[a] = F[free[a]];
      scale_f[a] = std::max(scale[free[a]], std::fabs(K[free[a]][free[a]]));
      for (std::size_t b = 0; b < free.size(); ++b) Kff[a][b] = K[free[a]][free[b]];
    }
    if (!solve_dense(Kff, Ff, scale_f)) return std::nullopt;
    for (std::size_t a = 0; a < free.size(); ++a) u[free[a]] = Ff[a];
  }

  out.reaction.assign(ndof, 0.0);
  for (std::size_t d = 0; d < ndof; ++d) {
    double r = -F[d];
    for (std::size_t b = 0; b < ndof; ++b) r += K[d][b] * u[b];
    out.reaction[d] = r;
  }
  out.length.reserve(elements.size());
  out.end_forces.reserve(elements.size());
  for (const Elem& e : elements) {
    const Vec6 ul = to_local(e, u);
    Vec6 f{};
    for (std::size_t a = 0; a < 6; ++a) {
      f[a] = -e.eq[a];
      for (std::size_t b = 0; b < 6; ++b) f[a] += e.k[a][b] * ul[b];
    }
    out.length.push_back(e.L);
    out.end_forces.push_back(f);
  }
  return out;
}

}  // namespace pv::calc::solver::stiffness2d
