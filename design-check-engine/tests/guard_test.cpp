// The shared input guard: its notes are what a user reads when a check is not made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/guard.hpp"
#include "common/ranges.hpp"

namespace pv::calc {
namespace {

TEST(Guard, RangeNotesNameTheKeyTheValueAndTheLikelySlip) {
  struct Case {
    const char* name;
    double x;
    Range range;
    const char* note;  // empty: accepted
  };
  const Case cases[] = {
      {"psi typed for ksi", 50000, ranges::kSteelStrengthKsi, "`k` = 50000 is outside 20\u2013150 ksi; is it in psi?"},
      {"ksi typed for psi", 4, ranges::kConcreteStrengthPsi, "`k` = 4 is outside 1000\u201320000 psi; is it in ksi?"},
      {"no unit explains it", 500, ranges::kSteelStrengthKsi, "`k` = 500 is outside 20\u2013150 ksi."},
      {"the low end", 20, ranges::kSteelStrengthKsi, ""},
      {"the high end", 150, ranges::kSteelStrengthKsi, ""},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), ranges::kSteelStrengthKsi,
       "`k` must be a finite number."},
      {"infinite", std::numeric_limits<double>::infinity(), ranges::kSteelStrengthKsi, "`k` must be a finite number."},
  };
  for (const Case& c : cases) {
    Guard g("The check is not made: ");
    g.in_range("k", c.x, c.range);
    EXPECT_EQ(g.why(), *c.note ? std::string("The check is not made: ") + c.note : std::string()) << c.name;
  }
}

TEST(Guard, FactorsChoicesAndTheFirstFaultWins) {
  Guard g("The check is not made: ");
  g.factor("phi", 0.9, kUnitInterval).factor("omega", 1.67, kAtLeastOne).choice("memberType", "sawn", {"Sawn", "Glulam"});
  EXPECT_TRUE(g.ok()) << g.why();

  g.factor("phi", 9.0, kUnitInterval, "AISC 360-16 §B3.1").positive("fyKsi", -1);
  EXPECT_EQ(g.why(), "The check is not made: `phi` = 9 must be in (0, 1] (AISC 360-16 §B3.1).");

  Guard o;
  o.factor("omega", 0.6, kAtLeastOne);
  EXPECT_EQ(o.why(), "The check is not made: `omega` = 0.6 must be at least 1.");

  Guard c;
  c.choice("memberType", "SAWNX", {"Sawn", "Glulam"});
  EXPECT_EQ(c.why(), "The check is not made: `memberType` \"SAWNX\" is not one of \"Sawn\", \"Glulam\".");

  Guard z;
  z.factor("phi", 0.0, kUnitInterval).factor("phi", std::optional<double>{}, kUnitInterval);
  EXPECT_EQ(z.why(), "The check is not made: `phi` = 0 must be in (0, 1].");
}

TEST(Guard, PrintedRoundingAcceptsATablesFiguresAndRefusesAWrongUnit) {
  struct Case {
    const char* name;
    double value;
    double limit;
    bool within;
  };
  const double wall = 12.0 * 7.625 * 7.625 * 7.625 / 12.0;  // 443.322265625 in⁴ per foot
  const Case cases[] = {
      {"exactly the limit", wall, wall, true},
      {"printed to four decimals", 443.3223, wall, true},
      {"printed to three figures", 443.0, wall, true},
      {"at the allowance", wall + kPrintedRounding * wall, wall, true},
      {"just beyond the allowance", wall * (1.0 + kPrintedRounding) * (1.0 + 1e-9), wall, false},
      {"ft⁴ typed as in⁴ of a smaller wall", wall * 12.0, wall, false},
      {"a zero limit", 1e-12, 0.0, false},
      {"a negative limit keeps its allowance", -99.5, -100.0, true},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), wall, false},
  };
  for (const Case& c : cases) EXPECT_EQ(within_printed(c.value, c.limit), c.within) << c.name;
  static_assert(within_printed(100.9, 100.0) && !within_printed(101.1, 100.0));
}

TEST(Guard, RangeTablesLookUpByKeyAndRefuseAnUnknownKey) {
  constexpr KeyRange table[] = {{"fyKsi", ranges::kSteelStrengthKsi}, {"fcPsi", ranges::kConcreteStrengthPsi}};
  EXPECT_EQ(range_of(table, "fcPsi").unit, "psi");
  const Range& none = range_of(table, "nope");
  EXPECT_FALSE(none.contains(0.0));
  EXPECT_FALSE(none.contains(1.0));
}

}  // namespace
}  // namespace pv::calc
