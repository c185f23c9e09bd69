#include "common/guard.hpp"

#include <cmath>

#include "common/number_text.hpp"

namespace pv::calc {

namespace {

constexpr Range kNoRange{1.0, 0.0, "", {}};

std::string quoted(std::string_view key) { return "`" + std::string(key) + "`"; }

}  // namespace

const Range& range_of(std::span<const KeyRange> table, std::string_view key) {
  for (const KeyRange& kr : table)
    if (kr.key == key) return kr.range;
  return kNoRange;
}

std::optional<std::string> outside_range(std::string_view key, double x, const Range& r) {
  if (std::isfinite(x) && r.contains(x)) return std::nullopt;
  if (!std::isfinite(x)) return quoted(key) + " must be a finite number.";
  std::string text = quoted(key) + " = " + shortest_decimal(x) + " is outside " + shortest_decimal(r.lo) +
                     "\u2013" + shortest_decimal(r.hi);
  if (!r.unit.empty()) text += " " + std::string(r.unit);
  for (const Slip& s : r.slips) {
    if (s.factor > 0.0 && r.contains(x / s.factor)) {
      text += "; is it in " + std::string(s.unit) + "?";
      return text;
    }
  }
  return text + ".";
}

std::string bounds_text(const Bounds& b) {
  if (b.hi >= 1e300) return (b.lo_open ? "greater than " : "at least ") + shortest_decimal(b.lo);
  return std::string(b.lo_open ? "(" : "[") + shortest_decimal(b.lo) + ", " + shortest_decimal(b.hi) +
         (b.hi_open ? ")" : "]");
}

bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

Guard& Guard::fail(std::string text) {
  if (why_.empty()) why_ = std::string(prefix_) + text;
  return *this;
}

Guard& Guard::positive(std::string_view key, double x) {
  if (ok() && !(std::isfinite(x) && x > 0.0)) fail(quoted(key) + " must be a finite number greater than 0.");
  return *this;
}

Guard& Guard::non_negative(std::string_view key, double x) {
  if (ok() && !(std::isfinite(x) && x >= 0.0)) fail(quoted(key) + " must be a finite number of 0 or more.");
  return *this;
}

Guard& Guard::finite(std::string_view key, double x) {
  if (ok() && !std::isfinite(x)) fail(quoted(key) + " must be a finite number.");
  return *this;
}

Guard& Guard::in_range(std::string_view key, double x, const Range& r) {
  if (!ok()) return *this;
  if (auto bad = outside_range(key, x, r)) fail(std::move(*bad));
  return *this;
}

Guard& Guard::factor(std::string_view key, double x, const Bounds& b, std::string_view provision) {
  if (!ok() || (std::isfinite(x) && b.contains(x))) return *this;
  std::string text = quoted(key) + " = " + shortest_decimal(x) + " must be ";
  text += b.hi >= 1e300 ? bounds_text(b) : "in " + bounds_text(b);
  if (!provision.empty()) text += " (" + std::string(provision) + ")";
  return fail(text + ".");
}

Guard& Guard::choice(std::string_view key, std::string_view text, std::initializer_list<std::string_view> known) {
  if (!ok()) return *this;
  for (std::string_view k : known)
    if (same_text(k, text)) return *this;
  std::string list;
  for (std::string_view k : known) {
    if (!list.empty()) list += ", ";
    list += "\"" + std::string(k) + "\"";
  }
  return fail(quoted(key) + " \"" + std::string(text) + "\" is not one of " + list + ".");
}

Guard& Guard::require(bool condition, std::string_view why) {
  if (ok() && !condition) fail(std::string(why));
  return *this;
}

}  // namespace pv::calc
