// The registry covers every number of every input record of the exports: each numeric field has
// a row (its own record's, or the key's general row), no row stands twice or for a key no record
// has, and each relation names numbers of its record.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/registry.hpp"
#include "pv/value/record.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

using test::Described;

struct NumericField {
  std::string record;
  std::string key;
  bool operator<(const NumericField& o) const { return std::pair(record, key) < std::pair(o.record, o.key); }
};

// Every numeric field of the records it is shown, and the fields it cannot see into.
class Collect final : public value::Describer {
 public:
  std::set<NumericField> numbers;
  std::set<NumericField> texts;
  std::set<NumericField> opaque_fields;
  std::set<std::string> records;

  bool enter_record(std::string_view name) override {
    if (!records.insert(std::string(name)).second) return false;
    stack_.push_back({std::string(name), {}});
    return true;
  }
  void leave_record() override { stack_.pop_back(); }
  void enter_field(std::string_view key) override { stack_.back().second.emplace_back(key); }
  void leave_field() override { stack_.back().second.pop_back(); }
  void number(bool) override { numbers.insert({stack_.back().first, stack_.back().second.back()}); }
  void text() override { texts.insert({stack_.back().first, stack_.back().second.back()}); }
  void opaque() override { opaque_fields.insert({stack_.back().first, stack_.back().second.back()}); }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> stack_;
};

const Collect& all_fields() {
  static Collect c;
  static const bool described = [] {
    for (const Described& d : test::described_exports()) d.describe(c);
    return true;
  }();
  (void)described;
  return c;
}

TEST(Registry, EveryNumericFieldOfEveryInputRecordHasARow) {
  const Collect& c = all_fields();
  ASSERT_EQ(test::described_exports().size(), 424u);
  ASSERT_GT(c.numbers.size(), 500u);
  std::vector<std::string> missing;
  for (const NumericField& f : c.numbers)
    if (find_rule(f.record, f.key) == nullptr) missing.push_back(f.record + "." + f.key);
  EXPECT_TRUE(missing.empty()) << missing.size() << " numeric fields without a row, the first: "
                               << [&] {
                                    std::string list;
                                    for (std::size_t i = 0; i < missing.size() && i < 400; ++i) list += "\n  " + missing[i];
                                    return list;
                                  }();
}

TEST(Registry, EveryFieldIsVisibleToTheSweep) {
  std::vector<std::string> hidden;
  for (const NumericField& f : all_fields().opaque_fields) hidden.push_back(f.record + "." + f.key);
  EXPECT_TRUE(hidden.empty()) << "fields the sweep cannot see into: " << ::testing::PrintToString(hidden);
}

TEST(Registry, NoRowStandsTwiceOrForAKeyNoRecordHas) {
  const Collect& c = all_fields();
  std::set<std::string> keys;
  for (const NumericField& f : c.numbers) keys.insert(f.key);
  std::map<std::pair<std::string, std::string>, std::string> seen;
  for (const RuleTable& t : rule_tables()) {
    for (const KeyRule& r : t.rules) {
      const auto where = std::pair(std::string(r.record), std::string(r.key));
      const auto [it, fresh] = seen.emplace(where, std::string(t.family));
      EXPECT_TRUE(fresh) << "`" << r.key << "`" << (r.record.empty() ? "" : " in " + std::string(r.record))
                         << " has a row in " << it->second << " and in " << t.family;
      if (r.record.empty()) {
        EXPECT_TRUE(keys.count(std::string(r.key)) == 1) << "no record has `" << r.key << "` (" << t.family << ")";
      } else {
        EXPECT_TRUE(c.numbers.count({std::string(r.record), std::string(r.key)}) == 1)
            << std::string(r.record) << " has no number `" << r.key << "` (" << t.family << ")";
      }
      if (r.rule == Rule::any) {
        EXPECT_FALSE(r.why.empty()) << "`" << r.key << "` takes any value without a reason";
      }
      if (r.rule == Rule::range) {
        EXPECT_LT(r.range.lo, r.range.hi) << "`" << r.key << "` has an empty range";
      }
    }
  }
}

TEST(Registry, EveryTextFieldOfEveryInputRecordHasARow) {
  const Collect& c = all_fields();
  ASSERT_GT(c.texts.size(), 50u);
  std::vector<std::string> missing;
  for (const NumericField& f : c.texts)
    if (find_text_rule(f.record, f.key) == nullptr) missing.push_back(f.record + "." + f.key);
  EXPECT_TRUE(missing.empty()) << missing.size() << " text fields without a row:" << [&] {
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    return list;
  }();
}

// A text row names a key some record has, maps each spelling to a meaning it also lists, and no
// two spellings of different meanings look alike once case and spaces are set aside.
TEST(Registry, EveryTextRowIsUnambiguousAndListsItsMeanings) {
  const Collect& c = all_fields();
  std::set<std::string> keys;
  for (const NumericField& f : c.texts) keys.insert(f.key);
  std::set<std::pair<std::string, std::string>> seen;
  for (const RuleTable& t : rule_tables()) {
    for (const TextRule& r : t.texts) {
      const std::string key(r.key);
      EXPECT_TRUE(seen.emplace(std::string(r.record), key).second) << "`" << key << "` has two text rows";
      if (r.record.empty()) {
        EXPECT_TRUE(keys.count(key) == 1) << "no record has the text `" << key << "` (" << t.family << ")";
      } else {
        EXPECT_TRUE(c.texts.count({std::string(r.record), key}) == 1)
            << r.record << " has no text `" << key << "` (" << t.family << ")";
      }
      if (r.spellings.empty() || r.pattern != nullptr) {
        EXPECT_FALSE(r.why.empty()) << "`" << key << "` takes texts without saying which";
      }
      std::map<std::string, std::string_view> folded;
      for (const Spelling& sp : r.spellings) {
        bool listed = false;
        for (const Spelling& other : r.spellings) listed = listed || (other.text == sp.means() && other.meaning.empty());
        EXPECT_TRUE(listed) << "`" << key << "`: \"" << sp.text << "\" means \"" << sp.means() << "\", which is not listed";
        const auto [it, fresh] = folded.emplace(folded_text(sp.text), sp.means());
        EXPECT_TRUE(fresh || it->second == sp.means())
            << "`" << key << "`: \"" << sp.text << "\" reads as another spelling of \"" << it->second << "\"";
      }
    }
  }
}

TEST(Registry, EveryRelationNamesNumbersOfItsRecord) {
  const Collect& c = all_fields();
  for (const RuleTable& t : rule_tables()) {
    for (const Relation& rel : t.relations) {
      EXPECT_TRUE(c.records.count(std::string(rel.record)) == 1) << "no record " << rel.record << " (" << t.family << ")";
      EXPECT_NE(rel.holds, nullptr) << rel.record;
      EXPECT_FALSE(rel.why.empty()) << rel.record;
      for (std::size_t i = 0; i < rel.arity(); ++i) {
        const std::string_view key = rel.keys[i];
        const auto dot = key.find('.');
        // A nested record's key is checked where that record is described.
        if (dot == std::string_view::npos) {
          EXPECT_TRUE(c.numbers.count({std::string(rel.record), std::string(key)}) == 1)
              << rel.record << " has no number `" << key << "`";
        }
      }
    }
  }
}

}  // namespace
}  // namespace pv::calc

namespace pv::calc {
namespace {
// Lists every numeric field with the exports that take it: run with --gtest_also_run_disabled_tests.
class Dump final : public value::Describer {
 public:
  std::string export_name;
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::set<std::string>>> out;
  std::set<std::string> seen;
  bool enter_record(std::string_view name) override {
    if (!seen.insert(std::string(name)).second) return false;
    stack_.push_back({std::string(name), {}});
    return true;
  }
  void leave_record() override { stack_.pop_back(); }
  void enter_field(std::string_view key) override { stack_.back().second.emplace_back(key); }
  void leave_field() override { stack_.back().second.pop_back(); }
  void number(bool integer) override {
    auto& e = out[{stack_.back().first, stack_.back().second.back()}];
    e.first = integer ? "int" : "f64";
    e.second.insert(export_name);
  }
  void text() override {
    auto& e = out[{stack_.back().first, stack_.back().second.back()}];
    e.first = "text";
    e.second.insert(export_name);
  }
  void opaque() override {}

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> stack_;
};

TEST(Registry, DISABLED_Dump) {
  Dump d;
  for (const Described& e : test::described_exports()) {
    d.export_name = std::string(e.name);
    d.seen.clear();
    e.describe(d);
  }
  for (const auto& [where, what] : d.out) {
    std::string exports;
    for (const auto& x : what.second) exports += " " + x;
    std::printf("%s\t%s\t%s\t%s\n", where.first.c_str(), where.second.c_str(), what.first.c_str(), exports.c_str());
  }
}
}  // namespace
}  // namespace pv::calc
