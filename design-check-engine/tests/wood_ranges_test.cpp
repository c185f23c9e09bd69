// The range tables of the wood, SDPWS and footing checks, each key swept through every export
// that reads it: both ends taken, a value in the wrong unit refused and never "OK" or "WARN".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundations/ranges.hpp"
#include "common/registry.hpp"
#include "support.hpp"
#include "wood/ranges.hpp"

namespace pv::calc {
namespace {

using test::num;
using test::str;

// A member that is assessed (stability included), in each record.
constexpr const char* kBeam =
    R"({"demand":1000,"cd":1,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,"methodology":"ASD",)"
    R"("memberType":"DIM","bracing":"None","lengthFeet":12})";
// Carries fb and fby together, so the one record serves the sweeps of bending about both axes.
constexpr const char* kColumn =
    R"({"mu":300,"cd":1.6,"b":1.5,"d":5.5,"sx":7.56,"fb":875,"fby":900,"emin":510000,"memberType":"DIM",)"
    R"("heightFeet":10})";
// 96 / 3.5 is a slenderness of 27.4, below the limit of 50. The column is thus assessed for
// stability, and emin takes part in the result.
constexpr const char* kCompression =
    R"({"pu":5000,"cd":1,"b":3.5,"d":3.5,"fc":1350,"emin":580000,"memberType":"DIM","lexFt":8,"leyFt":8})";
constexpr const char* kTension = R"({"tu":3000,"cd":1,"b":1.5,"d":5.5,"ft":575,"memberType":"DIM"})";
constexpr const char* kShear = R"({"demand":800,"cd":1,"b":1.5,"d":9.25,"fv":180})";
constexpr const char* kColumnShear = R"({"vu":800,"cd":1,"a":8.25,"fv":180})";
constexpr const char* kBearing = R"({"rPerp":1200,"bearingLengthIn":3.5,"b":1.5,"fcPerp":625})";
constexpr const char* kEndGrain = R"({"p":8000,"netAreaIn2":12.25,"fc":1350,"cd":1})";
// The ratio has to be given: without a limit this check answers N/A, and a sweep could not tell an
// accepted value by its status.
constexpr const char* kShortening = R"({"pu":8000,"heightFeet":10,"a":12.25,"e":1600000,"shorteningRatio":600})";

constexpr const char* kConcentric = R"({"p":50000,"b":6,"l":6,"qAllow":2000})";
// The offset of 0.5 lies within a sixth of the 5 ft side, 0.83, so the whole base stays in
// compression.
constexpr const char* kEccentric = R"({"p":10000,"ex":0.5,"b":5,"l":5,"qAllow":3000})";
constexpr const char* kPole = R"({"p":500,"h":5,"b":2,"s1PerFt":150,"providedDepthFt":6})";
// Adds the axial load, the bearing pressure and the area, so that the vertical part is checked
// too: 2000 / 3.14 = 637 psf against 1500 psf.
constexpr const char* kPoleVertical =
    R"({"p":500,"h":5,"b":2,"s1PerFt":150,"providedDepthFt":6,"axialLoadLb":2000,"verticalBearingPsf":1500,)"
    R"("bearingAreaFt2":3.14})";

// One field to vary: the export to call, a valid record to start from, and the path of the field
// inside that record. The path may be dotted to reach a nested member.
struct Sweep {
  const char* export_name;
  const char* base;
  const char* path;
};

// The distinct keys of a family's range rows in the registry.
std::set<std::string> range_keys(std::string_view family) {
  // Collects across all tables of the family and takes only rows with the range rule. The keys are
  // copied into strings, so the set does not depend on the registry's views.
  std::set<std::string> keys;
  for (const RuleTable& t : rule_tables())
    if (t.family == family)
      for (const KeyRule& r : t.rules)
        if (r.rule == Rule::range) keys.insert(std::string(r.key));
  return keys;
}

// Sweeps each path through its export (the range of the registry's row, or of `table`'s where
// the check holds its own) and asks that every key of `keys` was swept.
void sweep_keys(const std::set<std::string>& keys, const std::vector<Sweep>& sweeps,
                std::span<const KeyRange> table = {}) {
  std::set<std::string> swept;
  for (const Sweep& s : sweeps) {
    const std::string p = s.path;
    // The key is the last segment of the path: "fb" stands for itself, and a path such as
    // "overrides.cm" would give "cm".
    const auto dot = p.rfind('.');
    const std::string key = dot == std::string::npos ? p : p.substr(dot + 1);
    swept.insert(key);
    // An empty Range leaves the limits to the registry's row. The pointer from key.c_str() is good
    // only during this call, as key ends with the loop pass.
    test::sweep_range({key.c_str(), s.export_name, s.base, s.path, table.empty() ? Range{} : range_of(table, key)});
  }
  // This is what keeps the lists below complete: a range row added to a table fails here until
  // some export is swept for its key. The check runs one way only, so a swept key without a row is
  // not reported here.
  for (const std::string& key : keys) EXPECT_TRUE(swept.count(key)) << "not swept: " << key;
}

// The counterpart of range_keys for a check that holds its own table; each view is copied into a
// string.
std::set<std::string> keys_of(std::span<const KeyRange> table) {
  std::set<std::string> keys;
  for (const KeyRange& kr : table) keys.emplace(kr.key);
  return keys;
}

TEST(WoodRanges, EveryReferenceValueInEveryCheckThatReadsIt) {
  // One key may have several rows, because each export reads it on its own: emin is swept through
  // bending, column bending and compression. The rows also spread over the 2015, 2018 and 2024
  // editions.
  sweep_keys(range_keys("wood"), {
                                     {"nds2018_check_bending", kBeam, "fb"},
                                     {"nds2015_check_bending", kBeam, "emin"},
                                     {"nds2018_check_bending_x", kColumn, "fb"},
                                     {"nds2018_check_bending_x", kColumn, "emin"},
                                     {"nds2024_check_bending_y", kColumn, "fby"},
                                     {"nds2018_check_compression", kCompression, "fc"},
                                     {"nds2024_check_compression", kCompression, "emin"},
                                     {"nds2015_check_tension", kTension, "ft"},
                                     {"nds2018_check_shear", kShear, "fv"},
                                     {"nds2024_check_column_shear", kColumnShear, "fv"},
                                     {"nds2018_check_bearing", kBearing, "fcPerp"},
                                     {"nds2018_check_post_end_grain_bearing", kEndGrain, "fc"},
                                     {"nds2015_check_shortening", kShortening, "e"},
                                 });
}

TEST(WoodRanges, FootingAndPoleSoilValues) {
  // The table is passed twice in effect: its keys say what must be swept, and its ranges say where
  // the ends lie. The vertical bearing value needs the longer pole record, which has an axial load
  // to carry.
  sweep_keys(keys_of(foundations::kFoundationRanges),
             {
                 {"ibc2018_check_concentric_soil_bearing", kConcentric, "qAllow"},
                 {"ibc2021_check_eccentric_soil_bearing", kEccentric, "qAllow"},
                 {"ibc2024_check_pole_post_embedment", kPole, "s1PerFt"},
                 {"ibc2018_check_pole_post_embedment", kPoleVertical, "verticalBearingPsf"},
             },
             foundations::kFoundationRanges);
}

// A pole answers no status, so its refusals must also leave it inadequate.
TEST(WoodRanges, APoleWithARefusedNumberIsNeverAdequate) {
  struct Case {
    const char* key;
    double x;
    const char* code;
    const char* channel;
  };
  // The two finite values are a thousandfold slip of unit: 1.5 where 1500 is meant, and 150000
  // where 150 is meant. The infinite ones matter because an infinite depth, area or pressure would
  // otherwise satisfy a comparison with what is required.
  const Case cases[] = {
      {"axialLoadLb", kNaN, "INPUT_NOT_FINITE", "vertical"},
      {"axialLoadLb", kInf, "INPUT_NOT_FINITE", "vertical"},
      {"verticalBearingPsf", kInf, "INPUT_NOT_FINITE", "vertical"},
      {"bearingAreaFt2", kInf, "INPUT_NOT_FINITE", "vertical"},
      {"verticalBearingPsf", 1.5, "INPUT_OUT_OF_RANGE", "vertical"},
      {"s1PerFt", kInf, "INPUT_NOT_FINITE", "lateral"},
      {"s1PerFt", 150000, "INPUT_OUT_OF_RANGE", "lateral"},
      {"b", kInf, "INPUT_NOT_FINITE", "lateral"},
      {"providedDepthFt", kInf, "INPUT_NOT_FINITE", "lateral"},
      {"p", kInf, "INPUT_NOT_FINITE", "lateral"},
      {"h", kInf, "INPUT_NOT_FINITE", "lateral"},
  };
  // Each of the eleven cases runs in all three editions, 33 calls in total.
  for (const char* edition : {"ibc2018", "ibc2021", "ibc2024"}) {
    const std::string exp = std::string(edition) + "_check_pole_post_embedment";
    for (const Case& c : cases) {
      // The argument is built as a Value and not as JSON text, because JSON has no way to write
      // NaN or infinity.
      Value arg = Value::object();
      const std::pair<const char*, double> base[] = {
          {"p", 500.0},          {"h", 5.0},           {"b", 2.0},
          {"s1PerFt", 150.0},    {"providedDepthFt", 6.0}, {"axialLoadLb", 2000.0},
          {"verticalBearingPsf", 1500.0}, {"bearingAreaFt2", 3.14}};
      for (const auto& [k, v] : base) {
        // Only the key under test is changed, so a refusal can be laid to it. The std::string
        // makes this a comparison of text; two const char* would compare addresses.
        arg.num(k, std::string(k) == c.key ? c.x : v);
      }
      auto r = test::call_value(exp, arg);
      // A refused number is an answer, not a failed call. The assertion also guards the
      // dereferences of r below.
      ASSERT_TRUE(r.ok()) << exp << " " << c.key;
      const std::string what = exp + " " + c.key + "=" + std::to_string(c.x);
      EXPECT_FALSE(test::at(*r, "adequate").as_bool()) << what;
      // Code and channel must match on the same refusal. Other refusals may stand beside it, for
      // one bad number can affect more than one part of the check.
      bool named = false;
      for (const Value& refusal : test::at(*r, "refusals").elements()) {
        named = named || (str(refusal, "code") == c.code && str(refusal, "channel") == c.channel);
      }
      EXPECT_TRUE(named) << what << " " << test::to_json(*r);
    }
  }
}

}  // namespace
}  // namespace pv::calc
