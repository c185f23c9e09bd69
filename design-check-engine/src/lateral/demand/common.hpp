#pragma once
// What the lateral demand checks share: edition, input guards, the two-period spectrum.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/guard.hpp"
#include "lateral/demand/diaphragm_force_traits.hpp"
#include "lateral/demand/records.hpp"
#include "lateral/steps/calc_step.hpp"

namespace pv::calc::lateral::demand {

using steps::CalcStep;
using steps::fmt;
using steps::StepLog;

// A number that could not be formed answers null.
inline std::optional<double> finite_or_null(double x) {
  if (std::isfinite(x)) return x;
  return std::nullopt;
}

// The first fault among the guards below, as the note of an answer that is not available.
class Guard {
 public:
  // A finite number.
  Guard& finite(std::string_view key, double x);
  // A finite number not below 0.
  Guard& non_negative(std::string_view key, double x);
  // A finite number above 0.
  Guard& positive(std::string_view key, double x);
  // A property inside its physical range (lateral/demand/ranges.hpp), with the likely slip of unit.
  Guard& in_range(std::string_view key, double x, const Range& r);
  // The same with the key's range from the demand table; `given_if_positive` skips a 0 that means
  // "not given" (a defaulted S1, TL or Ω0).
  Guard& property(std::string_view key, double x, bool given_if_positive = false);
  // A share of a force: in [0, 1].
  Guard& fraction(std::string_view key, double x, std::string_view of_what);
  // Any other condition, with the note to give when it fails.
  Guard& require(bool condition, std::string_view why);
  [[nodiscard]] bool ok() const { return note_.empty(); }
  [[nodiscard]] const std::string& note() const { return note_; }

 private:
  std::string note_;
};

// Linear interpolation in a table row over ascending columns; the end values beyond the ends.
double interpolate(const double* xs, const double* ys, std::size_t n, double x);

// The two-period design spectrum (Fig. 11.4-1). TL <= 0 reads as not given: SD1/T beyond Ts.
double two_period_sa(double T, double SDS, double SD1, double T0, double Ts, double TL);

// Linear interpolation between multi-period ordinates; empty outside them.
std::optional<double> multi_period_sa(const std::vector<MultiPeriodOrdinate>& points, double T);
// The first fault of a multi-period list (non-finite, negative, periods not ascending), or empty.
std::string multi_period_fault(const std::vector<MultiPeriodOrdinate>& points);

// Whether the light-frame collector exception applies in the edition the traits describe.
bool light_frame_exception(LightFrameShearWalls walls, const DiaphragmTraits& traits);

// Site Classes BC, CD and DE are 7-22's; 7-10 and 7-16 have A to F (and the default). The note
// refusing a class the edition does not have, with the edition's list, or empty.
std::string site_class_fault(SiteClass s, const Asce7Edition& ed);
inline std::string site_class_fault(const std::optional<SiteClass>& s, const Asce7Edition& ed) {
  return s ? site_class_fault(*s, ed) : std::string();
}

bool is_sdc_c_to_f(Sdc s);
bool is_sdc_d_to_f(Sdc s);

}  // namespace pv::calc::lateral::demand
