#include "pv/value/number_format.hpp"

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

}  // namespace

std::size_t format_number(char* buf, double v) noexcept {
  if (whole_fast(v)) return format_whole(buf, v);
  if (!std::isfinite(v)) {
    std::memcpy(buf, "null", 4);
    return 4;
  }
  // The shortest round-trip digits in scientific form ("1.234e+33"), then laid out so that
  // moderate magnitudes read as plain decimals, as JSON readers and people expect.
  char sci[kMaxNumberChars];
  auto [sci_end, ec] = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  (void)ec;
  const char* p = sci;
  char* out = buf;
  if (*p == '-') {
    *out++ = '-';
    ++p;
  }
  char digits[24];
  int n = 0;
  while (p < sci_end && *p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  int exp10 = 0;
  if (p < sci_end) {
    ++p;  // 'e'
    if (*p == '+') ++p;
    std::from_chars(p, sci_end, exp10);
  }
  if (n == 1 && digits[0] == '0') exp10 = 0;  // zero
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
  return static_cast<std::size_t>(out - buf);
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
