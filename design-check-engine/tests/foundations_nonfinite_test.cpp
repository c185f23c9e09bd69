// Footing checks given numbers that JSON text cannot carry: never "OK", always a check not made
// that names the key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::num;
using test::str;


using Args = std::vector<std::pair<std::string, double>>;

Value argument(const Args& args) {
  Value v = Value::object();
  for (const auto& [k, x] : args) v.num(k, x);
  return v;
}

Args replaced(Args args, const std::string& key, double x) {
  for (auto& [k, v] : args) {
    if (k == key) v = x;
  }
  return args;
}

struct Check {
  const char* op;
  Args base;  // a footing that passes
  std::vector<std::string> keys;
};

const std::vector<Check>& checks() {
  static const std::vector<Check> all{
      {"check_concentric_soil_bearing", {{"p", 50000}, {"b", 6}, {"l", 6}, {"qAllow", 2000}}, {"p", "b", "l", "qAllow"}},
      // A non-finite qAllow answers null (below); every other number is a check not made.
      {"check_eccentric_soil_bearing",
       {{"p", 10000}, {"ex", 0.5}, {"ey", 0.3}, {"b", 5}, {"l", 5}, {"qAllow", 3000}},
       {"p", "ex", "ey", "b", "l"}},
      {"check_overturning",
       {{"p", 10000}, {"mx", 12000}, {"my", 3000}, {"b", 4}, {"l", 6}, {"sf", 1.5}},
       {"p", "mx", "my", "b", "l", "sf"}},
      {"check_sliding", {{"p", 10000}, {"v", 2000}, {"mu", 0.35}, {"sf", 1.5}}, {"p", "v", "mu", "sf"}},
  };
  return all;
}

Value answer(const std::string& exp, const Args& args) {
  auto r = test::call_value(exp, argument(args));
  EXPECT_TRUE(r.ok()) << exp;
  return r.ok() ? *r : Value::null();
}

TEST(FoundationNonFinite, EveryNumberOfEveryEditionIsACheckNotMade) {
  for (const char* edition : {"ibc2018_", "ibc2021_", "ibc2024_"}) {
    for (const Check& c : checks()) {
      const std::string exp = std::string(edition) + c.op;
      ASSERT_EQ(str(answer(exp, c.base), "status"), "OK") << exp;
      for (const std::string& key : c.keys) {
        for (double x : {kNaN, kInf, -kInf}) {
          const Value r = answer(exp, replaced(c.base, key, x));
          const std::string what = exp + " " + key + "=" + std::to_string(x);
          EXPECT_EQ(str(r, "status"), "N/A") << what;
          EXPECT_EQ(str(r, "note"), "The check is not made: `" + key + "` must be a finite number.") << what;
          EXPECT_EQ(num(r, "demand"), 0) << what;
          EXPECT_EQ(num(r, "unity"), 0) << what;
          EXPECT_EQ(str(r, "combo"), "") << what;
        }
      }
    }
  }
}

// The inputs that used to pass, each named.
TEST(FoundationNonFinite, FormerPassesAreNoLongerOk) {
  struct Case {
    const char* exp;
    Args args;
    const char* note;
  };
  const std::vector<Case> cases{
      {"ibc2018_check_eccentric_soil_bearing",
       {{"p", 10000}, {"ex", 1.0}, {"ey", kNaN}, {"b", 5}, {"l", 5}, {"qAllow", 3000}},
       "The check is not made: `ey` must be a finite number."},
      {"ibc2021_check_eccentric_soil_bearing",
       {{"p", kNaN}, {"ex", 0.5}, {"ey", 0}, {"b", 5}, {"l", 5}, {"qAllow", 3000}},
       "The check is not made: `p` must be a finite number."},
      {"ibc2024_check_overturning",
       {{"p", 10000}, {"mx", 12000}, {"my", 0}, {"b", kNaN}, {"l", 6}, {"sf", 1.5}},
       "The check is not made: `b` must be a finite number."},
      {"ibc2018_check_overturning",
       {{"p", 10000}, {"mx", 12000}, {"my", 3000}, {"b", 4}, {"l", kInf}, {"sf", 1.5}},
       "The check is not made: `l` must be a finite number."},
      {"ibc2021_check_sliding", {{"p", kInf}, {"v", 2000}, {"mu", 0.35}, {"sf", 1.5}},
       "The check is not made: `p` must be a finite number."},
      // A non-finite safety factor is named as such, not as a missing one.
      {"ibc2024_check_sliding", {{"p", 10000}, {"v", 2000}, {"mu", 0.35}, {"sf", kNaN}},
       "The check is not made: `sf` must be a finite number."},
  };
  for (const auto& c : cases) {
    const Value r = answer(c.exp, c.args);
    EXPECT_EQ(str(r, "status"), "N/A") << c.exp << " " << c.note;
    EXPECT_EQ(str(r, "note"), c.note) << c.exp;
  }
}

TEST(FoundationNonFinite, EccentricWithoutAFiniteAllowablePressureStaysNull) {
  for (double q : {kNaN, kInf, -kInf}) {
    // Even with another number not finite, the missing allowable pressure answers first.
    for (double ey : {0.0, kNaN}) {
      auto r = test::call_value("ibc2024_check_eccentric_soil_bearing",
                                argument({{"p", 10000}, {"ey", ey}, {"b", 5}, {"l", 5}, {"qAllow", q}}));
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(r->kind(), Kind::Null) << q << " " << ey;
    }
  }
}

}  // namespace
}  // namespace pv::calc
