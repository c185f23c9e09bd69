#include "pv/value/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace pv::value {

namespace {

// 24 characters hold every 64-bit integer, sign included.
template <class Int>
void append_whole(std::string& out, Int v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.append(buf, end);
}

char* write_exponent(char* p, int e) {
  if (e < 0) {
    *p++ = '-';
    e = -e;
  }
  char tmp[8];
  auto [end, ec] = std::to_chars(tmp, tmp + sizeof tmp, e);
  (void)ec;
  const auto n = static_cast<std::size_t>(end - tmp);
  std::memcpy(p, tmp, n);
  return p + n;
}

// A whole double below 2^53 in magnitude is exact, and no shorter digit string reads back to it
// (its neighbours are at most 1 apart): its shortest digits are its own, so it is written as the
// integer with ".0", as the general layout below would write it, without the digit search.
constexpr double kExactWhole = 9007199254740992.0;  // 2^53

bool whole_fast(double v) noexcept {
  return v > -kExactWhole && v < kExactWhole && v == std::trunc(v);
}

std::size_t format_whole(char* buf, double v) noexcept {
  if (v == 0.0) {
    const bool negative = std::signbit(v);
    std::memcpy(buf, negative ? "-0.0" : "0.0", negative ? 4 : 3);
    return negative ? 4 : 3;
  }
  auto [end, ec] = std::to_chars(buf, buf + kMaxNumberChars - 2, static_cast<std::int64_t>(v));
  (void)ec;
  end[0] = '.';
  end[1] = '0';
  return static_cast<std::size_t>(end + 2 - buf);
}

// The text of a value given as its shortest digits (no leading or trailing zero) and the
// decimal exponent of the first: moderate magnitudes as plain decimals, as JSON readers and
// people expect, others in scientific form.
char* lay_out(char* out, const char* digits, int n, int exp10) noexcept {
  const int kk = exp10 + 1;  // position of the decimal point relative to the digits
  const int k = kk - n;
  if (k >= 0 && kk <= 16) {
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    out += n;
    for (int i = 0; i < k; ++i) *out++ = '0';
    *out++ = '.';
    *out++ = '0';
  } else if (kk > 0 && kk <= 16) {
    std::memcpy(out, digits, static_cast<std::size_t>(kk));
    out += kk;
    *out++ = '.';
    std::memcpy(out, digits + kk, static_cast<std::size_t>(n - kk));
    out += n - kk;
  } else if (kk > -5 && kk <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -kk; ++i) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    out += n;
  } else {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
      out += n - 1;
    }
    *out++ = 'e';
    out = write_exponent(out, kk - 1);
  }
  return out;
}

// Powers of ten that a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^d for d = -5 ... 15, as the nearest doubles.
constexpr double kDecade[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                              1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kFirstDecade = -5;
constexpr std::uint64_t kLeast15 = 100000000000000ULL;  // 10^14, the least of 15 digits
constexpr std::uint64_t kLimit15 = 1000000000000000ULL;  // 10^15

constexpr auto kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Most values in a record are short decimals (5.5, 167.1, 0.85). Two decimals of at most 15
// significant digits never read back to the same double (doubles lie closer together than such
// decimals do), so once one is found that reads back to `a`, it is the shortest form: the one
// the general digit search finds. It is found by scaling `a` to 15 digits and rounding, and read
// back exactly (a whole number below 2^53 over an exact power of ten, rounded once). Writes the
// digits and answers their count, or 0 when `a` (finite, above 0) has no such form.
int short_digits(double a, char* digits, int& exp10) noexcept {
  if (!(a >= 1e-5 && a < 1e15)) return 0;
  // The decade from the binary exponent (floor(e2 log10 2) is e2 * 78913 >> 18 at these sizes),
  // put right by one comparison; a decade taken wrong where a power of ten is inexact only sends
  // the value to the general search below.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int e2 = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  int d = (e2 * 78913) >> 18;
  if (a >= kDecade[d + 1 - kFirstDecade]) ++d;
  const int places = 14 - d;  // digits after the point, for 15 in all
  const double scaled = a * kPow10[places];
  std::uint64_t m = static_cast<std::uint64_t>(scaled + 0.5);
  if (m < kLeast15 || m >= kLimit15) return 0;
  if (static_cast<double>(m) / kPow10[places] != a) return 0;
  exp10 = d;
  int n = 15;
  // The trailing zeros, at most 14 of them.
  if (m % 100000000 == 0) {
    m /= 100000000;
    n -= 8;
  }
  if (m % 10000 == 0) {
    m /= 10000;
    n -= 4;
  }
  if (m % 100 == 0) {
    m /= 100;
    n -= 2;
  }
  if (m % 10 == 0) {
    m /= 10;
    n -= 1;
  }
  char* p = digits + n;
  while (m >= 100) {
    const auto pair = static_cast<std::size_t>(m % 100);
    m /= 100;
    p -= 2;
    std::memcpy(p, kPairs.data() + 2 * pair, 2);
  }
  if (m >= 10) {
    std::memcpy(p - 2, kPairs.data() + 2 * m, 2);
  } else {
    p[-1] = static_cast<char>('0' + m);
  }
  return n;
}

}  // namespace

std::size_t format_number(char* buf, double v) noexcept {
  if (whole_fast(v)) return format_whole(buf, v);
  if (!std::isfinite(v)) {
    std::memcpy(buf, "null", 4);
    return 4;
  }
  char* out = buf;
  if (std::signbit(v)) *out++ = '-';
  char digits[24];
  int exp10 = 0;
  if (const int n = short_digits(std::fabs(v), digits, exp10); n > 0)
    return static_cast<std::size_t>(lay_out(out, digits, n, exp10) - buf);
  // The shortest round-trip digits in scientific form ("1.234e+33").
  char sci[kMaxNumberChars];
  auto [sci_end, ec] = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  (void)ec;
  // "d.ddde+XX": the exponent is the short tail, found from the end.
  const char* p = sci;
  if (*p == '-') ++p;
  const char* e = sci_end;
  while (e > p && e[-1] != 'e') --e;
  const char* mantissa_end = e - 1;  // the 'e'
  digits[0] = *p;
  int n = 1;
  if (p + 1 < mantissa_end) {  // ".ddd"
    const auto rest = static_cast<std::size_t>(mantissa_end - (p + 2));
    std::memcpy(digits + 1, p + 2, rest);
    n += static_cast<int>(rest);
  }
  const bool negative_exponent = *e == '-';
  for (const char* q = e + 1; q < sci_end; ++q) exp10 = exp10 * 10 + (*q - '0');
  if (negative_exponent) exp10 = -exp10;
  return static_cast<std::size_t>(lay_out(out, digits, n, exp10) - buf);
}

void append_number(std::string& out, double v) {
  char buf[kMaxNumberChars];
  out.append(buf, format_number(buf, v));
}

std::string number_text(double v) {
  std::string s;
  append_number(s, v);
  return s;
}

void append_integer(std::string& out, std::int64_t v) {
  append_whole(out, v);
}
void append_integer(std::string& out, std::uint64_t v) {
  append_whole(out, v);
}

}  // namespace pv::value
