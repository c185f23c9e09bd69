#pragma once
// What the ACI 318 member checks share: the input guard, λ, fy for design, √f'c limits, the
// answer's frame.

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

// The shared input guard with the concrete family's ranges (`ranges.hpp`): a strength or modulus
// key is checked against its range wherever it is checked at all, f'c also against the least
// strength of Table 19.2.1.1. A check with a reason answers "N/A" and says why.
class Guard {
 public:
  // A strength, a dimension or an area that must be there.
  Guard& positive(std::string_view key, double x) {
    if (ranged(key)) return strength(key, x);
    g_.positive(key, x);
    return *this;
  }
  // A quantity that may be zero (an area of steel, a length left out, a strength of no steel).
  Guard& non_negative(std::string_view key, double x) {
    if (ranged(key) && x != 0.0) return strength(key, x);
    g_.non_negative(key, x);
    return *this;
  }
  // A demand or an axial load: any sign, but a number.
  Guard& finite(std::string_view key, double x) {
    g_.finite(key, x);
    return *this;
  }
  Guard& optional_positive(std::string_view key, const std::optional<double>& x) {
    return x ? positive(key, *x) : *this;
  }
  // A strength or modulus in its unit; `fcPsi` also at least `least_fc`.
  Guard& strength(std::string_view key, double x, double least_fc = kFcLeastPsi) {
    if (key == "fcPsi") {
      g_.in_range(key, x, ranges::kConcreteStrengthPsi);
      if (g_.ok() && x < least_fc)
        g_.require(false, "`fcPsi` = " + shortest_decimal(x) + " is below " + thousands(least_fc) +
                              " psi, the least f'c of " +
                              (least_fc > kFcLeastPsi ? "special moment frames and special structural walls"
                                                      : "structural concrete") +
                              " (Table 19.2.1.1).");
      return *this;
    }
    g_.in_range(key, x, range_of(kRanges, key));
    return *this;
  }
  // A factor the standard bounds.
  Guard& factor(std::string_view key, double x, const Bounds& b, std::string_view provision) {
    g_.factor(key, x, b, provision);
    return *this;
  }
  // Any other condition, with the note to give when it fails ("The check is not made: " is added).
  Guard& require(bool condition, std::string_view why) {
    g_.require(condition, why);
    return *this;
  }
  [[nodiscard]] bool ok() const { return g_.ok(); }
  [[nodiscard]] const std::string& why() const { return g_.why(); }

  // "2,500" for a whole number of psi.
  static std::string thousands(double x) {
    std::string digits = shortest_decimal(x);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
  }

 private:
  static bool ranged(std::string_view key) {
    for (const KeyRange& kr : kRanges)
      if (kr.key == key) return true;
    return false;
  }
  ::pv::calc::Guard g_{"The check is not made: "};
};

// λ: 1.0 when left out or 0; a value outside (0, 1] is refused (§19.2.4).
inline double lambda_of(double given) { return given == 0.0 ? 1.0 : given; }
inline Guard& check_lambda(Guard& g, double given) {
  return g.factor("lambda", lambda_of(given), kUnitInterval, "§19.2.4");
}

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

// φ: the override when given (refused by the guard outside (0, 1]), else the code's value.
inline double phi_or(const std::optional<PhiOverride>& o, double code_phi) {
  return (o && o->phi) ? *o->phi : code_phi;
}
inline Guard& check_phi_override(Guard& g, const std::optional<double>& phi) {
  return phi ? g.factor("phi", *phi, kUnitInterval, "§21.2") : g;
}

template <>
struct EnumTraits<Confinement> {
  static constexpr std::string_view name = "Confinement";
  static constexpr std::array variants = {value::variant("Tied", Confinement::Tied),
                                          value::variant("Spiral", Confinement::Spiral)};
};

}  // namespace pv::calc::concrete
