#pragma once
// What the ACI 318 member checks share: λ, fy for design, √f'c limits, the answer's frame. The
// checks test what the registry's rows (rules.cpp) cannot say with the shared Guard.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "common/check_result.hpp"
#include "common/guard.hpp"
#include "common/number_text.hpp"
#include "concrete/edition.hpp"
#include "concrete/ranges.hpp"
#include "concrete/section/section.hpp"
#include "pv/value/record.hpp"

namespace pv::calc::concrete {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

inline constexpr double kLbPerKip = 1000.0;
inline constexpr double kLbInPerKipFt = 12000.0;

// "2,500" for a whole number of psi.
inline std::string thousands(double x) {
  std::string digits = shortest_decimal(x);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

// λ: 1.0 when left out or 0 (the registry's row keeps it within (0, 1], §19.2.4).
inline double lambda_of(double given) { return given == 0.0 ? 1.0 : given; }

// fy in flexure and axial design: at most 80,000 psi (318-14) or 100,000 psi (318-19 on) by
// Table 20.2.2.4(a); above it the limit is taken, with a note.
inline double design_fy(double fy, const Aci318Edition& ed, std::string& note) {
  const double limit = ed.year >= 2019 ? 100000.0 : 80000.0;
  if (!(fy > limit)) return fy;
  if (!note.empty()) note += " ";
  note += ed.year >= 2019 ? "fy above 100,000 psi is taken as 100,000 psi (Table 20.2.2.4(a))."
                          : "fy above 80,000 psi is taken as 80,000 psi (Table 20.2.2.4(a)).";
  return limit;
}

// √f'c used for shear and development length is limited to 100 psi (§22.5.3.1, §25.4.1.4).
inline double sqrt_fc_limited(double fc) { return std::min(std::sqrt(fc), 100.0); }

// The frame of an answer: channel, combination and code reference.
inline CheckResult answer(std::string channel, std::string unit, const std::string& combo, std::string code_ref) {
  CheckResult r;
  r.channel = std::move(channel);
  r.unit = std::move(unit);
  r.combo = combo;
  r.codeRef = std::move(code_ref);
  return r;
}

// A check that cannot be made: "N/A", capacity 0, unity 0, the reason in intermediates.note.
inline CheckResult not_made(CheckResult r, double demand, const std::string& why) {
  r.demand = std::isfinite(demand) ? demand : 0.0;
  r.capacity = 0.0;
  r.unity = 0.0;
  r.not_made(why);
  r.intermediates = Intermediates{};
  r.intermediates.str("note", why);
  return r;
}

// Rates the answer and marks a result "FAIL" whatever the unity, with the reason appended.
inline void force_fail(CheckResult& r, std::string& note, std::string_view why) {
  r.status = Status::Fail;
  if (!note.empty()) note += " ";
  note += why;
}

// An unbounded quantity (no limit from that provision) is answered as null, never as a number.
inline std::optional<double> finite_or_empty(double x) {
  return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

inline void add_note(std::string& note, std::string_view text) {
  if (!note.empty()) note += " ";
  note += text;
}

struct PhiOverride {
  std::optional<double> phi;
};

template <>
struct RecordTraits<PhiOverride> {
  using R = PhiOverride;
  static constexpr std::string_view name = "PhiOverride";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {optional<&R::phi>("phi")};
};

// φ: the override when given (its row keeps it within (0, 1], §21.2), else the code's value.
inline double phi_or(const std::optional<PhiOverride>& o, double code_phi) {
  return (o && o->phi) ? *o->phi : code_phi;
}

template <>
struct EnumTraits<Confinement> {
  static constexpr std::string_view name = "Confinement";
  static constexpr std::array variants = {value::variant("Tied", Confinement::Tied),
                                          value::variant("Spiral", Confinement::Spiral)};
};

}  // namespace pv::calc::concrete
