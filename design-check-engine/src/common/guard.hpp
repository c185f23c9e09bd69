#pragma once
// The input guard every family uses: the first input that cannot take part in a calculation,
// as the note of a check not made. Beside finiteness and sign it knows physical ranges by unit
// (a value in the wrong unit is a factor of 12, 144 or 1,000 away and lands outside them), the
// standards' own limits on factors, and the texts a choice may take.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pv::calc {

// A unit a value is often typed in by mistake: the value typed is `factor` times the value meant.
// fyKsi typed in psi: {1000, "psi"}; fcPsi typed in ksi: {0.001, "ksi"}.
struct Slip {
  double factor = 0.0;
  std::string_view unit;
};

// An inclusive physical range in the key's own unit.
struct Range {
  double lo = 0.0;
  double hi = 0.0;
  std::string_view unit;
  std::array<Slip, 2> slips{};

  [[nodiscard]] bool contains(double x) const { return x >= lo && x <= hi; }
};

// One row of a family's range table: the record key and its range.
struct KeyRange {
  std::string_view key;
  Range range;
};

// The range of `key` in a family's table; a key that is not there is a programming error the
// family's range test catches, so the answer is then an empty range that refuses everything.
const Range& range_of(std::span<const KeyRange> table, std::string_view key);

// "`fyKsi` = 50000 is outside 20–150 ksi; is it in psi?" (the hint only where dividing by a
// slip's factor lands in the range), or empty when x lies in the range.
std::optional<std::string> outside_range(std::string_view key, double x, const Range& r);

// Where a factor lies against a provision's limits.
struct Bounds {
  double lo = 0.0;
  bool lo_open = true;  // (lo, …
  double hi = 1.0;
  bool hi_open = false;  // …, hi]
  [[nodiscard]] bool contains(double x) const {
    return (lo_open ? x > lo : x >= lo) && (hi_open ? x < hi : x <= hi);
  }
};
inline constexpr Bounds kUnitInterval{0.0, true, 1.0, false};      // φ, λ, λa: (0, 1]
inline constexpr Bounds kAtLeastOne{1.0, false, 1e300, false};      // Ω, a safety factor: [1, …)

// Section properties are copied from tables printed to three or four figures, so a relation
// between keys (I ≤ b t³/12, An ≤ b t, Sx ≤ b d²/6, As ≤ b d …) allows this fraction above its
// limit: rounding stays well inside it, a value in a wrong unit (a factor of 12 or more) far outside.
inline constexpr double kPrintedRounding = 0.01;

// `value` ≤ `limit` as a printed value can be: true up to kPrintedRounding above the limit.
// A reversed relation (value ≥ limit) is within_printed(limit, value).
[[nodiscard]] constexpr bool within_printed(double value, double limit) {
  return value <= limit + kPrintedRounding * (limit < 0.0 ? -limit : limit);
}

// "the interval text": "(0, 1]", "at least 1".
std::string bounds_text(const Bounds& b);

// The opening words of every note of a check not made.
inline constexpr std::string_view kNotMade = "The check is not made: ";

class Guard {
 public:
  explicit Guard(std::string_view prefix = kNotMade) : prefix_(prefix) {}

  // A strength, a dimension or an area that must be there.
  Guard& positive(std::string_view key, double x);
  // A quantity that may be zero.
  Guard& non_negative(std::string_view key, double x);
  // A demand or a signed quantity: any sign, but a number.
  Guard& finite(std::string_view key, double x);
  // A physical property in its unit: finite, inside the range.
  Guard& in_range(std::string_view key, double x, const Range& r);
  Guard& in_range(const KeyRange& kr, double x) { return in_range(kr.key, x, kr.range); }
  Guard& in_range(std::string_view key, const std::optional<double>& x, const Range& r) {
    return x ? in_range(key, *x, r) : *this;
  }
  // A factor the standard bounds: "`phi` = 9 must be in (0, 1] (AISC 360-16 §B3.1)."
  Guard& factor(std::string_view key, double x, const Bounds& b, std::string_view provision = {});
  Guard& factor(std::string_view key, const std::optional<double>& x, const Bounds& b,
                std::string_view provision = {}) {
    return x ? factor(key, *x, b, provision) : *this;
  }
  // A text that must be one of `known` (compared without regard to ASCII case); the note lists them.
  Guard& choice(std::string_view key, std::string_view text, std::initializer_list<std::string_view> known);
  // Any other condition, with the note to give when it fails (the prefix is added).
  Guard& require(bool condition, std::string_view why);

  [[nodiscard]] bool ok() const { return why_.empty(); }
  // The note: empty while every input is sound.
  [[nodiscard]] const std::string& why() const { return why_; }

 private:
  Guard& fail(std::string text);
  std::string_view prefix_;
  std::string why_;
};

// ASCII case-insensitive equality of two texts.
bool same_text(std::string_view a, std::string_view b);

}  // namespace pv::calc
