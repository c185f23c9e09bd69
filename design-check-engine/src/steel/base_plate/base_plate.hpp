#pragma once
// What the base-plate checks share: the guard of their record, the concrete bearing of J8 and the
// cantilevers of the plate about the column (the design guide's m, n and λn').

#include <optional>
#include <string>

#include "steel/common.hpp"

namespace pv::calc::steel {

// A column shape not known, or a plate smaller than its column, or empty.
std::optional<std::string> base_plate_problem(const BasePlateInput& in);

// J8: nominal bearing stress on the plate's area, 0.85 f'c √(A2/A1) ≤ 1.7 f'c.
struct Bearing {
  double A1 = 0, A2 = 0, sqrtA2A1 = 1, fp_nominal = 0;
};
Bearing concrete_bearing(double fc, double B, double N, double a2);

// Available bearing stress (φc 0.65, Ωc 2.31).
inline double available_bearing(const Bearing& b, bool lrfd) { return lrfd ? 0.65 * b.fp_nominal : b.fp_nominal / 2.31; }

struct Cantilevers {
  double m = 0, n = 0, X = 0, lambda = 1, lambda_n = 0, l = 0;
};
// The plate's cantilevers under an axial load P (by magnitude) with the available bearing
// strength Pp_available of the plate.
Cantilevers cantilevers(double N, double B, double d, double bf, double P, double Pp_available);

// Plate thickness to carry a moment per unit width Mpl (kip-in/in) in yielding (φ 0.90, Ω 1.67).
double thickness_for(double Mpl, double Fy, bool lrfd);

}  // namespace pv::calc::steel
