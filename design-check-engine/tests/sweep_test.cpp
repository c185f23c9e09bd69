// The sweep an export runs over its decoded record: what it refuses, in which words, and what
// it lets through (a left-out 0, an empty optional, a printed value at its bound).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/ranges.hpp"
#include "common/registry.hpp"
#include "pv/value/record.hpp"
#include "wood/member_common.hpp"
#include "wood/records.hpp"

namespace pv::calc::sweep_fixture {

struct Bar {
  double depthIn = 1.0;
};
struct Member {
  std::string shape = "I";
  double tw = 0.0;
  double bf = 0.0;
};
// The defaults matter to the cases: the numbers left at 0 stand for keys that were not given,
// while lengthFt and count start at values that pass their rows. A case thus changes one or two
// fields and leaves the rest of the record acceptable.
struct Wall {
  double fyKsi = 0.0;
  double lengthFt = 10.0;
  std::optional<double> cb;
  std::uint32_t count = 1;
  std::vector<double> heightsFt;
  double topFt = 0.0;
  std::vector<Bar> bars;
  Member member;
  double code = 0.0;
};

}  // namespace pv::calc::sweep_fixture

namespace pv::value {
using pv::calc::sweep_fixture::Bar;
using pv::calc::sweep_fixture::Member;
using pv::calc::sweep_fixture::Wall;
template <>
struct RecordTraits<Bar> {
  static constexpr std::string_view name = "Bar";
  static constexpr std::array fields = {defaulted<&Bar::depthIn>("depthIn")};
};
template <>
struct RecordTraits<Member> {
  static constexpr std::string_view name = "Member";
  static constexpr std::array fields = {defaulted<&Member::shape>("shape"), defaulted<&Member::tw>("tw"),
                                        defaulted<&Member::bf>("bf")};
};
template <>
struct RecordTraits<Wall> {
  static constexpr std::string_view name = "Wall";
  // fyKsi comes before lengthFt both here and in kRules; the case with two faults expects the
  // refusal to name fyKsi.
  static constexpr std::array fields = {
      defaulted<&Wall::fyKsi>("fyKsi"),       defaulted<&Wall::lengthFt>("lengthFt"),
      optional<&Wall::cb>("cb"),              defaulted<&Wall::count>("count"),
      defaulted<&Wall::heightsFt>("heightsFt"), defaulted<&Wall::topFt>("topFt"),
      defaulted<&Wall::bars>("bars"),         defaulted<&Wall::member>("member"),
      defaulted<&Wall::code>("code")};
};
}  // namespace pv::value

namespace pv::calc {
namespace {

using sweep_fixture::Wall;
using namespace rule;

// `depthIn` is tied to Bar by in(). Rows with zero_is_left_out() let 0 pass as a missing key;
// `lengthFt` has no such mark, so 0 breaks its rule. `code` takes any value, NaN included, and
// carries its reason as text.
constexpr KeyRule kRules[] = {
    range("fyKsi", ranges::kSteelStrengthKsi).zero_is_left_out(),
    positive("lengthFt"),
    factor("cb", Bounds{1.0, false, 3.0, false}, "§F1"),
    range("count", Range{1.0, 100.0, "", {}}),
    positive("heightsFt"),
    positive("topFt").zero_is_left_out(),
    positive("depthIn").in("Bar"),
    positive("tw").zero_is_left_out(),
    positive("bf").zero_is_left_out(),
    any("code", "an identifier"),
};
// The numbers reach the function in the order of the key names, so v[0] is tw and v[1] is bf in
// the second relation. Its last two strings confine it to records whose shape reads "I". A default
// record has tw = bf = 0, and 0 < 0 is false; it passes because both rows count 0 as left out,
// which leaves the relation untested.
constexpr Relation kRelations[] = {
    {"Wall", {"heightsFt", "topFt"}, [](const double* v) { return within_printed(v[0], v[1]); },
     "a height lies within the wall"},
    {"Wall", {"member.tw", "member.bf"}, [](const double* v) { return v[0] < v[1]; },
     "a web is thinner than the flange is wide", "member.shape", "I"},
};
// One string is a meaning that spells itself; a pair is a spelling and its meaning, so "W" is read
// as "I". The refusal lists the first strings in this order.
constexpr Spelling kShapes[] = {{"I"}, {"W", "I"}, {"RoundBar"}};
constexpr TextRule kTexts[] = {text("shape", kShapes).in("Member")};
constexpr RuleTable kTables[] = {{"fixture", kRules, kRelations, kTexts}};

struct Answer {
  std::string note;
  std::string error;
  Wall swept;  // as the check would see it
};
// Taken by value because the walk rewrites accepted spellings in the record; the changed copy goes
// back in `swept`, and the caller's record keeps its own text.
Answer sweep(Wall w) {
  static const RuleIndex index(kTables);
  Sweep s("fixture_export", index);
  value::walk_value(s, w);
  // No refusal gives an empty note and error, which is how the tables below mark an accepted
  // record.
  if (!s.refusal()) return {{}, {}, w};
  return {s.refusal()->note, s.refusal()->error, w};
}

TEST(Sweep, RefusesTheFirstBrokenRuleInTheNoteAndTheErrorForm) {
  struct Case {
    const char* name;
    void (*edit)(Wall&);
    const char* note;  // empty: accepted
    const char* error;
  };
  // 50000 and 500 are both outside 20–150, but just the first is asked about psi: 50000 / 1000 =
  // 50 falls in the range, 500 / 1000 = 0.5 does not. NaN is refused although the row lets 0
  // through, since it is not 0.
  const Case cases[] = {
      {"a sound record", [](Wall&) {}, "", ""},
      {"psi typed for ksi", [](Wall& w) { w.fyKsi = 50000; },
       "The check is not made: `fyKsi` = 50000 is outside 20\u2013150 ksi; is it in psi?",
       "fixture_export: fyKsi = 50000 is outside 20\u2013150 ksi; is it in psi?"},
      {"0 is the key left out", [](Wall& w) { w.fyKsi = 0; }, "", ""},
      {"a negative length", [](Wall& w) { w.lengthFt = -3; },
       "The check is not made: `lengthFt` must be a finite number greater than 0.",
       "fixture_export: lengthFt must be greater than 0"},
      {"a zero length is not left out where the row does not say so", [](Wall& w) { w.lengthFt = 0; },
       "The check is not made: `lengthFt` must be a finite number greater than 0.",
       "fixture_export: lengthFt must be greater than 0"},
      {"not a number, even where 0 is left out", [](Wall& w) { w.fyKsi = std::nan(""); },
       "The check is not made: `fyKsi` must be a finite number.", "fixture_export: fyKsi must be a finite number"},
      {"an empty optional is not swept", [](Wall& w) { w.cb.reset(); }, "", ""},
      {"a factor beyond its equation", [](Wall& w) { w.cb = 114; },
       "The check is not made: `cb` = 114 must be in [1, 3] (\u00a7F1).",
       "fixture_export: cb = 114 must be in [1, 3] (\u00a7F1)"},
      {"an integer out of its range", [](Wall& w) { w.count = 1000; },
       "The check is not made: `count` = 1000 is outside 1\u2013100.", "fixture_export: count = 1000 is outside 1\u2013100"},
      {"an element of a list", [](Wall& w) { w.heightsFt = {10, -2}; },
       "The check is not made: `heightsFt[1]` must be a finite number greater than 0.",
       "fixture_export: heightsFt[1] must be greater than 0"},
      {"a record in a list, by its own row", [](Wall& w) { w.bars = {{2.0}, {-1.0}}; },
       "The check is not made: `bars[1].depthIn` must be a finite number greater than 0.",
       "fixture_export: bars[1].depthIn must be greater than 0"},
      {"any value, with its reason", [](Wall& w) { w.code = std::numeric_limits<double>::quiet_NaN(); }, "", ""},
      {"the first fault wins", [](Wall& w) { w.fyKsi = 500; w.lengthFt = -1; },
       "The check is not made: `fyKsi` = 500 is outside 20\u2013150 ksi.",
       "fixture_export: fyKsi = 500 is outside 20\u2013150 ksi"},
  };
  for (const Case& c : cases) {
    Wall w;
    // cb is filled before the edit so that the case that resets it really goes from a value to
    // none; 1.14 lies in [1, 3] and passes elsewhere.
    w.cb = 1.14;
    c.edit(w);
    const Answer a = sweep(w);
    EXPECT_EQ(a.note, c.note) << c.name;
    EXPECT_EQ(a.error, c.error) << c.name;
  }
}

TEST(Sweep, RelationsNameTheirKeysAndAllowForPrintedRounding) {
  struct Case {
    const char* name;
    void (*edit)(Wall&);
    const char* note;
  };
  // For the list {120, 360, 240} the relation is tested with the largest element, and the note
  // names that one. 30.2 against 30 passes through the allowance of within_printed. With topFt
  // left at 0 there is nothing to compare with, so 360 goes through.
  const Case cases[] = {
      {"heights within the wall", [](Wall& w) { w.heightsFt = {10, 30}; w.topFt = 30; }, ""},
      {"a printed height a hair above the top", [](Wall& w) { w.heightsFt = {30.2}; w.topFt = 30; }, ""},
      {"inches typed for feet: the largest height names the list",
       [](Wall& w) { w.heightsFt = {120, 360, 240}; w.topFt = 30; },
       "The check is not made: `heightsFt` = 360 and `topFt` = 30: a height lies within the wall."},
      {"the top left out: the relation is not tested", [](Wall& w) { w.heightsFt = {360}; }, ""},
      {"a nested record's keys, with its text", [](Wall& w) { w.member = {"I", 6.35, 3.5}; },
       "The check is not made: `member.tw` = 6.35 and `member.bf` = 3.5: a web is thinner than the flange is wide."},
      {"the text decides where it applies", [](Wall& w) { w.member = {"RoundBar", 6.35, 3.5}; }, ""},
      {"the same text in another case", [](Wall& w) { w.member = {"i", 6.35, 3.5}; },
       "The check is not made: `member.tw` = 6.35 and `member.bf` = 3.5: a web is thinner than the flange is wide."},
  };
  for (const Case& c : cases) {
    Wall w;
    c.edit(w);
    EXPECT_EQ(sweep(w).note, c.note) << c.name;
  }
}

TEST(Sweep, ATextTakesItsSpellingsAsTheirMeaningAndIsRefusedOtherwise) {
  struct Case {
    const char* name;
    const char* shape;
    const char* seen;  // what the check reads; empty: refused
    const char* note;
    const char* error;
  };
  const Case cases[] = {
      {"the meaning itself", "I", "I", "", ""},
      {"an abbreviation", "W", "I", "", ""},
      {"another case", "w", "I", "", ""},
      {"spaces", " Round Bar", "RoundBar", "", ""},
      {"left out", "", "", "", ""},
      {"a text the row does not have", "Z", "",
       "The check is not made: `member.shape` \"Z\" is not one of \"I\", \"W\", \"RoundBar\".",
       "fixture_export: member.shape \"Z\" is not one of \"I\", \"W\", \"RoundBar\""},
      {"a near miss is not guessed", "Wide", "",
       "The check is not made: `member.shape` \"Wide\" is not one of \"I\", \"W\", \"RoundBar\".",
       "fixture_export: member.shape \"Wide\" is not one of \"I\", \"W\", \"RoundBar\""},
  };
  for (const Case& c : cases) {
    Wall w;
    w.member.shape = c.shape;
    const Answer a = sweep(w);
    EXPECT_EQ(a.note, c.note) << c.name;
    EXPECT_EQ(a.error, c.error) << c.name;
    // An accepted case has an empty note; the spelling is compared just there, since `seen` is
    // empty for a refusal and the record's text need not match it.
    if (*c.note == '\0') {
      EXPECT_EQ(a.swept.member.shape, c.seen) << c.name;
    }
  }
  // The relation reads the meaning: "W" is an I-shape.
  Wall w;
  // A refusal here needs the spelling resolved before the relation is tested: the relation applies
  // to "I", the record says "W", and 6.35 < 3.5 is false.
  w.member = {"W", 6.35, 3.5};
  EXPECT_EQ(sweep(w).note,
            "The check is not made: `member.tw` = 6.35 and `member.bf` = 3.5: a web is thinner than the flange is wide.");
}

// A sweep made while another is alive (an export's check sweeping a record of its own) answers as
// it would alone, and so does the outer one: each has its own path and records.
TEST(Sweep, ASweepInsideAnotherAnswersAsItWouldAlone) {
  // Shared by the outer sweeps of the table; the inner ones run through sweep() with its own
  // static index built from the same tables.
  static const RuleIndex index(kTables);
  Wall out_of_range;
  out_of_range.fyKsi = 50000.0;
  Wall sound;
  sound.member = {"W", 0.35, 6.5};
  Wall thick_web;  // refused by a relation, which reads the record's kept numbers
  thick_web.member = {"W", 6.35, 3.5};
  struct Case {
    const char* name;
    const Wall* outer;
    const Wall* inner;
  };
  const Case cases[] = {
      {"a refused record around a sound one", &out_of_range, &sound},
      {"a sound record around a refused one", &sound, &out_of_range},
      {"a sound record around a relation's refusal", &sound, &thick_web},
      {"a relation's refusal around another refusal", &thick_web, &out_of_range},
  };
  for (const Case& c : cases) {
    const Answer outer_alone = sweep(*c.outer);
    const Answer inner_alone = sweep(*c.inner);
    // The walk edits its record, so the outer sweep gets a copy and the shared case record stays
    // as written for the later cases.
    Wall outer_copy = *c.outer;
    Sweep outer("fixture_export", index);
    value::walk_value(outer, outer_copy);
    const Answer inner = sweep(*c.inner);
    EXPECT_EQ(inner.note, inner_alone.note) << c.name;
    EXPECT_EQ(inner.error, inner_alone.error) << c.name;
    EXPECT_EQ(inner.swept.member.shape, inner_alone.swept.member.shape) << c.name;
    // Read after the inner sweep has finished: state shared between the two would show here as a
    // changed or lost refusal.
    EXPECT_EQ(outer.refusal() ? outer.refusal()->note : "", outer_alone.note) << c.name;
    EXPECT_EQ(outer_copy.member.shape, outer_alone.swept.member.shape) << c.name;
  }
}

// A check that sweeps its own input skips only the record its export has swept, known by its place
// and its type: a copy, a record of another type at the same place, or the record once the
// export's scope has ended is swept and refused as before.
TEST(Sweep, ACheckSkipsOnlyTheRecordItsExportSwept) {
  struct Holder {
    wood::BendingParams p;
  };
  Holder held;
  held.p.b = -1.5;  // refused: a width must be greater than 0
  const wood::BendingParams& bad = held.p;
  // With no guard in scope the bad record must be refused; otherwise the cases that expect a skip
  // would pass for the wrong reason.
  ASSERT_TRUE(wood::refused_input(bad).has_value());

  struct Case {
    const char* name;
    bool (*skipped)(const Holder& h);
  };
  const Case cases[] = {
      {"the swept record itself",
       [](const Holder& h) {
         // The guard must be a named local: it marks the record for as long as it lives, and a
         // temporary would be gone before refused_input runs.
         const SweptInput swept(h.p);
         return !wood::refused_input(h.p).has_value();
       }},
      {"a copy of it",
       [](const Holder& h) {
         const SweptInput swept(h.p);
         const wood::BendingParams copy = h.p;
         return !wood::refused_input(copy).has_value();
       }},
      {"a record of another type at its place",
       [](const Holder& h) {
         // `p` is the sole member of Holder, so both begin at the same address and the type alone
         // tells them apart.
         const SweptInput swept(h);
         return !wood::refused_input(h.p).has_value();
       }},
      {"after the export's scope",
       [](const Holder& h) {
         { const SweptInput swept(h.p); }
         return !wood::refused_input(h.p).has_value();
       }},
      {"the outer record again once an inner scope has ended",
       [](const Holder& h) {
         const SweptInput outer(h.p);
         {
           // The inner guard's end must bring the outer mark back rather than clear it. `other` is
           // declared first, so it outlives the guard that refers to it.
           const wood::BendingParams other = h.p;
           const SweptInput inner(other);
         }
         return !wood::refused_input(h.p).has_value();
       }},
  };
  // Matched to `cases` by position, so a new case needs its entry at the same index here.
  const bool expected[] = {true, false, false, false, true};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].skipped(held), expected[i]) << cases[i].name;
  }
}

}  // namespace
}  // namespace pv::calc
