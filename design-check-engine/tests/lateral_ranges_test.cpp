// ASCE 7 demand: every site, system and wind parameter with a range row in the registry swept
// through the operations that read it, and the zeros that mean "not given".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/registry.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

constexpr const char* kSpectrum16 = R"({"SS":1,"S1":0.4,"siteClass":"D","TL":8})";
constexpr const char* kSpectrum22 = R"({"SMS":1.2,"SM1":0.9,"SS":1,"S1":0.5})";
constexpr const char* kPeriod = R"({"SDS":1,"SD1":0.6,"S1":0.6,"TL":8,"R":8,"Ie":1,"hnFt":40,"siteClass":"C"})";
constexpr const char* kElf =
    R"({"SDS":1,"SD1":0.6,"S1":0.6,"TL":8,"R":8,"Ie":1,"hnFt":40,"siteClass":"C","levels":[{"heightFt":20,"weightKip":100},{"heightFt":40,"weightKip":80}]})";
constexpr const char* kEffects = R"({"QE":10,"D":5,"SDS":1,"Omega0":2.5,"rho":1.3})";
constexpr const char* kRangeDiaphragm = R"({"SDS":1,"Ie":1,"rho":1,"Omega0":2.5,"levels":[{"weightKip":100,"FxKip":10}]})";
constexpr const char* kCollector = R"({"sdc":"D","SDS":1,"Ie":1,"Omega0":2.5,"FxKip":60,"FpxKip":70,"wpxKip":300,"collectorFraction":0.4})";
constexpr const char* kAlternative =
    R"({"SDS":1,"SD1":0.6,"Ie":1,"Omega0":2.5,"Cs":0.1,"storiesAboveGrade":2,"hnFt":20,"Rs":3,"levels":[{"heightFt":20,"wpxKip":100}]})";
constexpr const char* kDrift = R"({"Cd":4,"Ie":1,"rho":1,"stories":[{"heightFt":10,"elasticDisplacementIn":0.2}]})";
constexpr const char* kDriftLimit = R"({"heightFt":10,"rho":1})";
constexpr const char* kMwfrs =
    R"({"windSpeedMph":115,"exposure":"C","meanRoofHeightFt":30,"lengthFt":60,"widthFt":60,"Kzt":1,"Kd":0.85,"G":0.85})";
constexpr const char* kEnvelope = R"({"windSpeedMph":115,"exposure":"C","meanRoofHeightFt":30,"Kzt":1,"Kd":0.85})";

TEST(LateralRanges, EveryParameterIsSweptThroughTheOperationsThatReadIt) {
  const std::vector<test::RangeSweep> sweeps{
      {"mapped SS", "lateral_spectrum_asce7_16", kSpectrum16, "SS"},
      {"mapped S1", "lateral_spectrum_asce7_10", kSpectrum16, "S1"},
      {"TL of the spectrum", "lateral_spectrum_asce7_16", kSpectrum16, "TL"},
      {"SMS", "lateral_spectrum_asce7_22", kSpectrum22, "SMS"},
      {"SM1", "lateral_spectrum_asce7_22", kSpectrum22, "SM1"},
      {"7-22 SS beside SMS", "lateral_spectrum_asce7_22", kSpectrum22, "SS"},
      {"SDS of Cs", "lateral_period_cs_asce7_16", kPeriod, "SDS"},
      {"SD1 of Cs", "lateral_period_cs_asce7_22", kPeriod, "SD1"},
      {"S1 of Cs", "lateral_period_cs_asce7_10", kPeriod, "S1"},
      {"TL of Cs", "lateral_period_cs_asce7_16", kPeriod, "TL"},
      {"TL of the ELF", "lateral_elf_asce7_16", kElf, "TL"},
      {"R of the ELF", "lateral_elf_asce7_22", kElf, "R"},
      {"R", "lateral_period_cs_asce7_16", kPeriod, "R"},
      {"Ie of Cs", "lateral_period_cs_asce7_10", kPeriod, "Ie"},
      {"rho of the load effects", "lateral_load_effects_asce7_16", kEffects, "rho"},
      {"Omega0 of the load effects", "lateral_load_effects_asce7_22", kEffects, "Omega0"},
      {"SDS of the load effects", "lateral_load_effects_asce7_10", kEffects, "SDS"},
      {"SDS of the diaphragm force", "lateral_diaphragm_force_asce7_16", kRangeDiaphragm, "SDS"},
      {"Ie of the diaphragm force", "lateral_diaphragm_force_asce7_22", kRangeDiaphragm, "Ie"},
      {"rho of the diaphragm force", "lateral_diaphragm_force_asce7_10", kRangeDiaphragm, "rho"},
      {"Omega0 of the diaphragm force", "lateral_diaphragm_force_asce7_16", kRangeDiaphragm, "Omega0"},
      {"Omega0 of a collector", "lateral_collector_force_asce7_16", kCollector, "Omega0"},
      {"Ie of a collector", "lateral_collector_force_asce7_10", kCollector, "Ie"},
      {"SD1 of the alternative diaphragm force", "lateral_alternative_diaphragm_force_asce7_16", kAlternative, "SD1"},
      {"Omega0 of the alternative diaphragm force", "lateral_alternative_diaphragm_force_asce7_22", kAlternative, "Omega0"},
      {"Cd", "lateral_story_drift_asce7_16", kDrift, "Cd"},
      {"Ie of the drift", "lateral_story_drift_asce7_22", kDrift, "Ie"},
      {"rho of the drift limit", "lateral_story_drift_limit_asce7_16", kDriftLimit, "rho"},
      {"wind speed", "lateral_mwfrs_asce7_16", kMwfrs, "windSpeedMph"},
      {"gust factor", "lateral_mwfrs_asce7_22", kMwfrs, "G"},
      {"Kd", "lateral_mwfrs_envelope_asce7_10", kEnvelope, "Kd"},
      {"Kzt", "lateral_mwfrs_envelope_asce7_22", kEnvelope, "Kzt"},
      {"envelope wind speed", "lateral_mwfrs_envelope_asce7_16", kEnvelope, "windSpeedMph"},
  };
  std::set<std::string> swept;
  for (const auto& s : sweeps) {
    test::sweep_range(s);
    swept.insert(s.path);
  }
  // A slope's range starts at 0 (a flat roof), which a thousandth of it cannot leave: swept by hand.
  for (const auto& [slope, refused] : {std::pair{0.0, false}, {90.0, false}, {-1.0, true}, {95.0, true}}) {
    nlohmann::json j = nlohmann::json::parse(kEnvelope);
    j["roofSlopeDeg"] = slope;
    const Value r = test::ok("lateral_mwfrs_envelope_asce7_16", j.dump());
    EXPECT_EQ(test::str(r, "note").find("`roofSlopeDeg`") != std::string::npos, refused) << slope;
  }
  swept.insert("roofSlopeDeg");
  for (const RuleTable& t : rule_tables()) {
    if (t.family != "lateral") continue;
    for (const KeyRule& r : t.rules)
      if (r.rule == Rule::range) {
        EXPECT_TRUE(swept.count(std::string(r.key))) << r.key << " is never swept";
      }
  }
}

// A defaulted S1, TL or Ω0 of 0 means "not given" and is not a value out of range.
TEST(LateralRanges, AZeroThatMeansNotGivenIsNoRangeFault) {
  const struct {
    const char* op;
    const char* json;
  } cases[] = {
      {"lateral_period_cs_asce7_16", R"({"SDS":1,"SD1":0.6,"R":8,"hnFt":40})"},
      {"lateral_spectrum_asce7_16", R"({"SS":1,"S1":0.4,"siteClass":"D","TL":0})"},
      {"lateral_load_effects_asce7_16", R"({"QE":10,"SDS":1})"},
      {"lateral_collector_force_asce7_16", R"({"sdc":"B","SDS":1,"Omega0":0,"wpxKip":300,"FpxKip":70})"},
  };
  for (const auto& c : cases) {
    const Value r = test::ok(c.op, c.json);
    EXPECT_TRUE(test::at(r, "available").as_bool()) << c.op << ": " << test::str(r, "note");
  }
}

}  // namespace
}  // namespace pv::calc
