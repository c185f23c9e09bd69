#include "steel/base_plate/base_plate.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/number_text.hpp"
#include "steel/ranges.hpp"

namespace pv::calc::steel {

std::optional<std::string> base_plate_problem(const BasePlateInput& in) {
  if (auto bad = unknown_shape("column.shape", in.column.shape)) return bad;
  // A plate narrower or shorter than the column it carries has negative cantilevers m or n.
  const SteelSection& c = in.column;
  if (in.nIn > 0.0 && c.d > 0.0 && in.nIn < c.d) {
    return std::string(kNotMade) + "the plate is shorter than the column: N = " + shortest_decimal(in.nIn) +
           " in is less than d = " + shortest_decimal(c.d) + " in.";
  }
  if (in.bIn > 0.0 && c.bf > 0.0 && in.bIn < c.bf) {
    return std::string(kNotMade) + "the plate is narrower than the column: B = " + shortest_decimal(in.bIn) +
           " in is less than bf = " + shortest_decimal(c.bf) + " in.";
  }
  return std::nullopt;
}

Bearing concrete_bearing(double fc, double B, double N, double a2) {
  Bearing b;
  b.A1 = B * N;
  b.A2 = a2 > b.A1 ? a2 : b.A1;
  b.sqrtA2A1 = b.A1 > 0.0 ? std::min(std::sqrt(b.A2 / b.A1), 2.0) : 1.0;
  b.fp_nominal = 0.85 * fc * b.sqrtA2A1;  // ≤ 1.7 f'c through the cap of the root at 2
  return b;
}

Cantilevers cantilevers(double N, double B, double d, double bf, double P, double Pp_available) {
  Cantilevers c;
  c.m = (N - 0.95 * d) / 2.0;
  c.n = (B - 0.8 * bf) / 2.0;
  c.X = Pp_available > 0.0 ? 4.0 * d * bf / ((d + bf) * (d + bf)) * P / Pp_available : 1.0;
  // λ = 1 is the conservative value, and the only one once bearing is used up (X ≥ 1).
  c.lambda = c.X < 1.0 ? std::min(1.0, 2.0 * std::sqrt(c.X) / (1.0 + std::sqrt(1.0 - c.X))) : 1.0;
  c.lambda_n = c.lambda * std::sqrt(d * bf) / 4.0;
  c.l = std::max({c.m, c.n, c.lambda_n});
  return c;
}

double thickness_for(double Mpl, double Fy, bool lrfd) {
  if (!(Mpl > 0.0)) return 0.0;
  return lrfd ? std::sqrt(4.0 * Mpl / (0.90 * Fy)) : std::sqrt(4.0 * Mpl * 1.67 / Fy);
}

}  // namespace pv::calc::steel
