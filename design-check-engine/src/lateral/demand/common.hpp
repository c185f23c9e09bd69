#pragma once
// What the lateral demand checks share: edition, the refused answer, the two-period spectrum.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// An answer whose input the registry refused (an unknown number, one outside its range, a
// relation broken): nothing of it is made, and the note says which number and why. The refusal is
// the first fault of the input, so its note replaces what the operation answered from that input.
template <class Result>
void refuse_result(Result& r, std::string_view note) {
  Result out;
  out.codeRef = std::move(r.codeRef);
  if constexpr (requires { out.combo; }) out.combo = std::move(r.combo);
  out.note = std::string(note);
  r = std::move(out);
}

// hn is the height of the highest level above the base (§11.2): an hn above the top level is
// refused ("is it in inches?" where hn / 12 would fit); one below it (an appendage above hn) is
// taken as given. The note, or empty.
std::string hn_above_top_fault(double hnFt, std::size_t top_index, double topFt, const Asce7Edition& ed);

// Linear interpolation in a table row over ascending columns; the end values beyond the ends.
double interpolate(const double* xs, const double* ys, std::size_t n, double x);

// The two-period design spectrum (Fig. 11.4-1). TL <= 0 reads as not given: SD1/T beyond Ts.
double two_period_sa(double T, double SDS, double SD1, double T0, double Ts, double TL);

// Linear interpolation between multi-period ordinates; empty outside them.
std::optional<double> multi_period_sa(const std::vector<MultiPeriodOrdinate>& points, double T);
// The first ordinate whose period does not ascend, or empty.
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
