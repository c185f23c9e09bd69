#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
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
