// Torsion of an open section, St. Venant and warping: E Cw theta'''' - G J theta'' = m, solved in
// closed form between concentrated torques and matched across them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/export.hpp"
#include "common/object.hpp"
#include "solver/dense.hpp"
#include "common/guard.hpp"
#include "solver/field_path.hpp"
#include "solver/torsion_records.hpp"

namespace pv::calc::solver {

namespace {

constexpr double kDefaultE = 29e6, kDefaultG = 11.2e6;

// theta = A + B xi + C exp(-xi/a) + D exp((xi - h)/a) + particular, xi from the segment's start;
// the two decaying exponentials keep long members (L/a of 50 and more) well conditioned.
struct Segment {
  double x0 = 0, h = 0;
  std::array<double, 4> k{};
};

struct Torsion {
  double L = 0, a = 0, GJ = 0, ECw = 0, m0 = 0, m1 = 0;  // m(x) = m0 + m1 x
  std::vector<Segment> seg;

  // Scaled basis row of derivative order d at xi: coefficient of each constant, times a^d.
  [[nodiscard]] std::array<double, 4> row(const Segment& s, double xi, int d) const {
    const double e1 = std::exp(-xi / a), e2 = std::exp((xi - s.h) / a);
    switch (d) {
      case 0: return {1.0, xi, e1, e2};
      case 1: return {0.0, a, -e1, e2};
      case 2: return {0.0, 0.0, e1, e2};
      default: return {0.0, 0.0, -e1, e2};
    }
  }
  // Derivative d of the particular solution -(m0 x^2/2 + m1 x^3/6)/GJ.
  [[nodiscard]] double particular(double x, int d) const {
    switch (d) {
      case 0: return -(m0 * x * x / 2 + m1 * x * x * x / 6) / GJ;
      case 1: return -(m0 * x + m1 * x * x / 2) / GJ;
      case 2: return -(m0 + m1 * x) / GJ;
      default: return -m1 / GJ;
    }
  }
  [[nodiscard]] double derivative(std::size_t si, double x, int d) const {
    const Segment& s = seg[si];
    const auto r = row(s, x - s.x0, d);
    double sum = 0;
    for (std::size_t c = 0; c < 4; ++c) sum += r[c] * s.k[c];
    return sum / std::pow(a, d) + particular(x, d);
  }
  // The segment holding x, taking the left one at a boundary.
  [[nodiscard]] std::size_t segment_of(double x) const {
    for (std::size_t i = 0; i < seg.size(); ++i)
      if (x <= seg[i].x0 + seg[i].h) return i;
    return seg.size() - 1;
  }
};

}  // namespace

value::Result<Object> analyze_member_torsion(const TorsionAnalyzeInput& in) {
  const double E = in.E == 0.0 ? kDefaultE : in.E, G = in.G == 0.0 ? kDefaultG : in.G;
  Guard g("solver_analyze_member_torsion: ");
  for (std::size_t i = 0; i < in.loads.size(); ++i) {
    const auto& l = in.loads[i];
    g.require(l.type != TorsionLoadType::concentrated || (l.xIn >= 0.0 && l.xIn <= in.lengthIn),
              item("loads", i, "xIn") + " must lie between 0 and lengthIn");
  }
  if (!g.ok()) return value::Error{g.why()};

  Torsion t;
  t.L = in.lengthIn;
  t.GJ = G * in.J;
  t.ECw = E * in.Cw;
  t.a = std::sqrt(t.ECw / t.GJ);
  const bool free_end = in.endCondition == TorsionEnd::FixedFree;
  const bool pinned_start = in.endCondition == TorsionEnd::PinnedPinned;
  const bool pinned_end = in.endCondition == TorsionEnd::PinnedPinned || in.endCondition == TorsionEnd::FixedPinned;

  // Concentrated torques inside the span split it; one at a restrained end goes straight into the
  // support, one at the free end enters its torque condition.
  const double merge = 1e-9 * t.L;
  std::vector<std::pair<double, double>> torques;  // x, torque
  double end_torque = 0.0;
  for (const auto& l : in.loads) {
    switch (l.type) {
      case TorsionLoadType::uniform: t.m0 += l.mLbInPerIn; break;
      case TorsionLoadType::linear:
        t.m0 += l.mStartLbInPerIn;
        t.m1 += (l.mEndLbInPerIn - l.mStartLbInPerIn) / t.L;
        break;
      case TorsionLoadType::concentrated:
        if (l.xIn <= merge) break;
        if (l.xIn >= t.L - merge) {
          if (free_end) end_torque += l.tLbIn;
          break;
        }
        torques.emplace_back(l.xIn, l.tLbIn);
        break;
    }
  }
  std::sort(torques.begin(), torques.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::vector<std::pair<double, double>> joints;
  for (const auto& p : torques) {
    if (!joints.empty() && p.first - joints.back().first <= merge) joints.back().second += p.second;
    else joints.push_back(p);
  }
  double x0 = 0.0;
  for (const auto& j : joints) {
    t.seg.push_back({x0, j.first - x0, {}});
    x0 = j.first;
  }
  t.seg.push_back({x0, t.L - x0, {}});

  const std::size_t n = 4 * t.seg.size();
  std::vector<std::vector<double>> A(n, std::vector<double>(n, 0.0));
  std::vector<double> b(n, 0.0);
  std::size_t eq = 0;
  auto put = [&](std::size_t si, double xi, int d, double sign) {
    const auto r = t.row(t.seg[si], xi, d);
    for (std::size_t c = 0; c < 4; ++c) A[eq][4 * si + c] += sign * r[c];
  };
  // Boundary condition: derivative d of theta is `target` at x (scaled by a^d).
  auto boundary = [&](std::size_t si, double xi, int d, double target) {
    put(si, xi, d, 1.0);
    b[eq] = std::pow(t.a, d) * (target - t.particular(t.seg[si].x0 + xi, d));
    ++eq;
  };
  boundary(0, 0.0, 0, 0.0);
  boundary(0, 0.0, pinned_start ? 2 : 1, 0.0);
  const std::size_t last = t.seg.size() - 1;
  const double h_last = t.seg[last].h;
  if (free_end) {
    boundary(last, h_last, 2, 0.0);
    // G J (theta' - a^2 theta''') = torque applied at the free end.
    put(last, h_last, 1, 1.0);
    put(last, h_last, 3, -1.0);
    b[eq] = t.a * end_torque / t.GJ - t.a * (t.particular(t.L, 1) - t.a * t.a * t.particular(t.L, 3));
    ++eq;
  } else {
    boundary(last, h_last, 0, 0.0);
    boundary(last, h_last, pinned_end ? 2 : 1, 0.0);
  }
  for (std::size_t j = 0; j < joints.size(); ++j) {
    for (int d = 0; d < 3; ++d) {
      put(j, t.seg[j].h, d, 1.0);
      put(j + 1, 0.0, d, -1.0);
      ++eq;
    }
    // The internal torque drops by the applied torque: a^3 (theta'''R - theta'''L) = a T / G J.
    put(j + 1, 0.0, 3, 1.0);
    put(j, t.seg[j].h, 3, -1.0);
    b[eq] = t.a * joints[j].second / t.GJ;
    ++eq;
  }
  if (!solve_pivoted(A, b)) {
    return value::Error{"solver_analyze_member_torsion: the torsion problem has no unique solution"};
  }
  for (std::size_t si = 0; si < t.seg.size(); ++si)
    for (std::size_t c = 0; c < 4; ++c) t.seg[si].k[c] = b[4 * si + c];

  const std::size_t divisions = in.divisions.value == 0 ? 20 : in.divisions.value;
  std::vector<double> xs;
  xs.reserve(divisions + 1 + joints.size());
  for (std::size_t i = 0; i <= divisions; ++i)
    xs.push_back(t.L * static_cast<double>(i) / static_cast<double>(divisions));
  for (const auto& j : joints) xs.push_back(j.first);
  std::sort(xs.begin(), xs.end());
  std::vector<double> stations;
  for (double x : xs)
    if (stations.empty() || x - stations.back() > merge) stations.push_back(x);

  std::vector<Object> out_stations;
  out_stations.reserve(stations.size());
  double max_abs = -1.0, max_x = 0.0;
  auto consider = [&](double x, double theta) {
    if (std::fabs(theta) > max_abs) {
      max_abs = std::fabs(theta);
      max_x = x;
    }
  };
  for (double x : stations) {
    const std::size_t si = t.segment_of(x);
    const double th = t.derivative(si, x, 0), th1 = t.derivative(si, x, 1), th2 = t.derivative(si, x, 2),
                 th3 = t.derivative(si, x, 3);
    consider(x, th);
    Object s;
    s.num("xIn", x).num("theta", th).num("theta1", th1).num("theta2", th2).num("theta3", th3)
        .num("tsvLbIn", t.GJ * th1).num("twLbIn", -t.ECw * th3).num("bimomentLbIn2", t.ECw * th2);
    out_stations.push_back(std::move(s));
  }
  // The largest rotation between stations lies where theta' vanishes.
  for (std::size_t si = 0; si < t.seg.size(); ++si) {
    const Segment& s = t.seg[si];
    constexpr int kScan = 256;
    double xa = s.x0, fa = t.derivative(si, xa, 1);
    for (int k = 1; k <= kScan; ++k) {
      const double xb = s.x0 + s.h * k / kScan, fb = t.derivative(si, xb, 1);
      if ((fa < 0.0) != (fb < 0.0)) {
        double lo = xa, hi = xb, flo = fa;
        for (int it = 0; it < 100 && hi - lo > 1e-13 * t.L; ++it) {
          const double mid = 0.5 * (lo + hi), fm = t.derivative(si, mid, 1);
          if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
          } else {
            hi = mid;
          }
        }
        const double xr = 0.5 * (lo + hi);
        consider(xr, t.derivative(si, xr, 0));
      }
      xa = xb;
      fa = fb;
    }
  }

  Object out;
  out.num("a", t.a).num("lOverA", t.L / t.a).list("stations", std::move(out_stations))
      .num("maxAbsTheta", max_abs).num("maxAbsThetaXIn", max_x).str("codeRef", "AISC Design Guide 9, App. C");
  return out;
}

}  // namespace pv::calc::solver

PV_CALC_EXPORT(solver_analyze_member_torsion, solver::analyze_member_torsion)
