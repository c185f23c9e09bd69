#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "pv/value/json_text_writer.hpp"
#include "pv/value/number_format.hpp"

namespace {

using pv::value::number_text;

TEST(NumberFormat, Table) {
  struct Case {
    const char* name;
    double input;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"zero", 0.0, "0.0"},
      {"negative zero", -0.0, "-0.0"},
      {"whole", 88.0, "88.0"},
      {"fraction", 12.5, "12.5"},
      {"shortest", 0.1, "0.1"},
      {"sum not shortened", 0.1 + 0.2, "0.30000000000000004"},
      {"negative", -3.25, "-3.25"},
      {"small plain", 0.001234, "0.001234"},
      {"small exponent", 1.5e-7, "1.5e-7"},
      {"last plain small", 1e-5, "0.00001"},
      {"first exponent small", 1e-6, "1e-6"},
      {"0.0001 plain", 0.0001, "0.0001"},
      {"large plain", 1e15, "1000000000000000.0"},
      {"large exponent", 1e16, "1e16"},
      {"large with digits", 1.234e33, "1.234e33"},
      {"max", std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {"min subnormal", 5e-324, "5e-324"},
      {"two pow 53", 9007199254740992.0, "9007199254740992.0"},
      {"nan", std::nan(""), "null"},
      {"inf", std::numeric_limits<double>::infinity(), "null"},
      {"minus inf", -std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.input), c.expected) << c.name;
}

TEST(NumberFormat, RoundTripsRandomBits) {
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    double d;
    std::memcpy(&d, &x, sizeof d);
    if (!std::isfinite(d)) continue;
    const std::string text = number_text(d);
    const double back = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
  }
}

// Whole numbers take a shortcut past the digit search; their text must be the shortest fixed
// digits with ".0", at every magnitude up to 2^53 and on both sides of it.
TEST(NumberFormat, WholeNumbersKeepTheirShortestDigits) {
  std::vector<double> wholes = {1.0,
                                -1.0,
                                10.0,
                                100.0,
                                1e15,
                                -1e15,
                                9007199254740991.0,
                                -9007199254740991.0,
                                9007199254740992.0,
                                9007199254740994.0,
                                4503599627370496.0,
                                4503599627370497.0};
  std::uint64_t x = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const int bits = 1 + static_cast<int>(x % 53);
    const auto magnitude = static_cast<double>((x >> 11) & ((std::uint64_t{1} << bits) - 1));
    wholes.push_back((x & 1) != 0 ? -magnitude : magnitude);
  }
  for (const double d : wholes) {
    if (d == 0.0) continue;
    char fixed[64];
    const auto [end, ec] = std::to_chars(fixed, fixed + sizeof fixed, d, std::chars_format::fixed);
    ASSERT_EQ(ec, std::errc{});
    const std::string expected = std::string(fixed, end) + ".0";
    ASSERT_EQ(number_text(d), expected);
  }
  EXPECT_EQ(number_text(0.0), "0.0");
  EXPECT_EQ(number_text(-0.0), "-0.0");
}

// The sign, the digits without a leading or trailing zero, and the exponent of the first digit
// of a number's text, whatever its layout ("-0.0015" and "-1.5e-3" both give -, "15", -3).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool operator==(const Decimal&) const = default;
};

Decimal decimal_of(std::string_view text) {
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  int exponent = 0;
  if (const auto e = text.find('e'); e != std::string_view::npos) {
    const std::string_view tail = text.substr(e + 1);
    std::from_chars(tail.data() + (tail.front() == '+' ? 1 : 0), tail.data() + tail.size(), exponent);
    text = text.substr(0, e);
  }
  const auto point = text.find('.');
  const int before_point = static_cast<int>(point == std::string_view::npos ? text.size() : point);
  std::string all;
  for (const char c : text)
    if (c != '.') all += c;
  std::size_t lead = 0;
  while (lead + 1 < all.size() && all[lead] == '0') ++lead;
  d.digits = all.substr(lead);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = exponent + before_point - 1 - static_cast<int>(lead);
  return d;
}

// The digits and exponent of the standard library's shortest round-trip form.
Decimal shortest_of(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  EXPECT_EQ(ec, std::errc{});
  return decimal_of(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// Short decimals take a quicker road than the general digit search: over every kind of value an
// answer holds (short decimals, their neighbours, their sums and quotients, decade edges, random
// bits), the digits must be exactly the standard library's shortest ones.
TEST(NumberFormat, DigitsAreTheShortestRoundTrip) {
  std::vector<double> values;
  std::uint64_t x = 0x6A09E667F3BCC909ull;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int p = -8; p <= 17; ++p) {
    const double edge = std::strtod(("1e" + std::to_string(p)).c_str(), nullptr);
    for (const double e : {edge, 9.99999999999999 * edge, 9.999999999999999 * edge, 0.5 * edge})
      values.insert(values.end(), {e, std::nextafter(e, 0.0), std::nextafter(e, 1e300)});
  }
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t r = next();
    // A decimal of 1 to 17 digits with its point anywhere from 1e-8 to 1e17.
    const int digits = 1 + static_cast<int>(r % 17);
    std::uint64_t m = (r >> 8) % 100000000000000000ull;
    for (int k = digits; k < 17; ++k) m /= 10;
    const int exponent = static_cast<int>((r >> 40) % 26) - 8 - digits;
    const double d = std::strtod((std::to_string(m) + "e" + std::to_string(exponent)).c_str(), nullptr);
    values.insert(values.end(), {d, -d, std::nextafter(d, 0.0), std::nextafter(d, 1e300)});
    const double e = values[values.size() - 8 - (r >> 60) % 8];
    values.insert(values.end(), {d * e, d / (e == 0.0 ? 3.0 : e), d + e, d * 0.1, d / 12.0});
    std::uint64_t bits = next();
    double b;
    std::memcpy(&b, &bits, sizeof b);
    values.push_back(b);
  }
  for (const double v : values) {
    if (!std::isfinite(v) || v == 0.0) continue;  // zero: the table above
    const std::string text = number_text(v);
    ASSERT_EQ(decimal_of(text), shortest_of(v)) << text;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(JsonTextWriter, CompactDocument) {
  pv::value::JsonTextWriter w;
  w.begin_object();
  w.key("a");
  w.number(1.0);
  w.key("b");
  w.begin_array();
  w.integer(-3);
  w.unsigned_integer(7);
  w.boolean(true);
  w.null();
  w.begin_object();
  w.end_object();
  w.begin_array();
  w.end_array();
  w.end_array();
  w.key("s\"");
  w.string("x\n\x01/é");
  w.end_object();
  EXPECT_EQ(w.text(), "{\"a\":1.0,\"b\":[-3,7,true,null,{},[]],\"s\\\"\":\"x\\n\\u0001/é\"}");
}

// Plain texts are recognised eight bytes at a time: a byte that needs escaping, or is not
// ASCII, is found at every position of a word and of the tail, in keys and in values alike.
TEST(JsonTextWriter, EscapesAtEveryPositionOfAWord) {
  struct Special {
    std::string in;
    std::string out;
  };
  const std::vector<Special> specials = {{"\"", "\\\""},
                                         {"\\", "\\\\"},
                                         {"\n", "\\n"},
                                         {"\x01", "\\u0001"},
                                         {"\x1f", "\\u001f"},
                                         {"\x7f", "\x7f"},
                                         {"\xc3\xa9", "\xc3\xa9"},
                                         {"\xff", "\xEF\xBF\xBD"},
                                         {" ", " "},
                                         {"~", "~"}};
  const std::string base = "abcdefghijklmnopqrstu";
  for (const Special& sp : specials) {
    for (std::size_t len = 1; len <= base.size(); ++len) {
      for (std::size_t at = 0; at < len; ++at) {
        const std::string text = base.substr(0, at) + sp.in + base.substr(at + 1, len - at - 1);
        const std::string quoted =
            "\"" + base.substr(0, at) + sp.out + base.substr(at + 1, len - at - 1) + "\"";
        std::string appended;
        pv::value::append_json_string(appended, text);
        ASSERT_EQ(appended, quoted) << len << " " << at;
        pv::value::JsonTextWriter w;
        w.begin_object();
        w.key("k");
        w.string(text);
        w.key(text);
        w.null();
        w.end_object();
        ASSERT_EQ(w.text(), "{\"k\":" + quoted + "," + quoted + ":null}") << len << " " << at;
      }
    }
  }
  std::string empty;
  pv::value::append_json_string(empty, "");
  EXPECT_EQ(empty, "\"\"");
}

TEST(JsonTextWriter, InvalidUtf8BecomesReplacementCharacter) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"lone continuation", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"truncated", "a\xE2\x82", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"valid 4-byte", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) {
    std::string out;
    pv::value::append_json_string(out, c.input);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

}  // namespace
