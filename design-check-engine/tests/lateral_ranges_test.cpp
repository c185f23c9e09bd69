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

// The range of the key's row in the record.
Range row_range(const char* record, const char* key) {
  const KeyRule* r = find_rule(record, key);
  EXPECT_TRUE(r != nullptr && r->rule == Rule::range) << record << "." << key << " has no range row";
  return r != nullptr ? r->range : Range{};
}

constexpr const char* kSpectrum16 = R"({"SS":1,"S1":0.4,"siteClass":"D","TL":8})";
constexpr const char* kSpectrum22 = R"({"SMS":1.2,"SM1":0.9,"SS":1,"S1":0.5})";
constexpr const char* kPeriod = R"({"SDS":1,"SD1":0.6,"S1":0.6,"TL":8,"R":8,"Ie":1,"hnFt":40,"siteClass":"C"})";
constexpr const char* kElf =
    R"({"SDS":1,"SD1":0.6,"S1":0.6,"TL":8,"R":8,"Ie":1,"hnFt":40,"siteClass":"C","levels":[{"heightFt":20,"weightKip":100},{"heightFt":40,"weightKip":80}]})";
constexpr const char* kEffects = R"({"QE":10,"D":5,"SDS":1,"Omega0":2.5,"rho":1.3})";
constexpr const char* kDiaphragm = R"({"SDS":1,"Ie":1,"rho":1,"Omega0":2.5,"levels":[{"weightKip":100,"FxKip":10}]})";
constexpr const char* kCollector = R"({"sdc":"D","SDS":1,"Ie":1,"Omega0":2.5,"FxKip":60,"FpxKip":70,"wpxKip":300,"collectorFraction":0.4})";
constexpr const char* kAlternative =
    R"({"SDS":1,"SD1":0.6,"Ie":1,"Omega0":2.5,"Cs":0.1,"storiesAboveGrade":2,"hnFt":20,"Rs":3,"levels":[{"heightFt":20,"wpxKip":100}]})";
constexpr const char* kDrift = R"({"Cd":4,"Ie":1,"rho":1,"stories":[{"heightFt":10,"elasticDisplacementIn":0.2}]})";
constexpr const char* kDriftLimit = R"({"heightFt":10,"rho":1})";
constexpr const char* kMwfrs =
    R"({"windSpeedMph":115,"exposure":"C","meanRoofHeightFt":30,"lengthFt":60,"widthFt":60,"Kzt":1,"Kd":0.85,"G":0.85})";
constexpr const char* kEnvelope = R"({"windSpeedMph":115,"exposure":"C","meanRoofHeightFt":30,"Kzt":1,"Kd":0.85})";

TEST(LateralRanges, EveryParameterIsSweptThroughTheOperationsThatReadIt) {
  auto sweep = [](const char* name, const char* op, const char* json, const char* record, const char* key) {
    return test::RangeSweep{name, op, json, key, row_range(record, key)};
  };
  const std::vector<test::RangeSweep> sweeps{
      sweep("mapped SS", "lateral_spectrum_asce7_16", kSpectrum16, "SpectrumInput", "SS"),
      sweep("mapped S1", "lateral_spectrum_asce7_10", kSpectrum16, "SpectrumInput", "S1"),
      sweep("TL of the spectrum", "lateral_spectrum_asce7_16", kSpectrum16, "SpectrumInput", "TL"),
      sweep("SMS", "lateral_spectrum_asce7_22", kSpectrum22, "MultiPeriodSpectrumInput", "SMS"),
      sweep("SM1", "lateral_spectrum_asce7_22", kSpectrum22, "MultiPeriodSpectrumInput", "SM1"),
      sweep("7-22 SS beside SMS", "lateral_spectrum_asce7_22", kSpectrum22, "MultiPeriodSpectrumInput", "SS"),
      sweep("SDS of Cs", "lateral_period_cs_asce7_16", kPeriod, "PeriodCsInput", "SDS"),
      sweep("SD1 of Cs", "lateral_period_cs_asce7_22", kPeriod, "PeriodCsInput", "SD1"),
      sweep("S1 of Cs", "lateral_period_cs_asce7_10", kPeriod, "PeriodCsInput", "S1"),
      sweep("TL of Cs", "lateral_period_cs_asce7_16", kPeriod, "PeriodCsInput", "TL"),
      sweep("TL of the ELF", "lateral_elf_asce7_16", kElf, "ElfInput", "TL"),
      sweep("R of the ELF", "lateral_elf_asce7_22", kElf, "ElfInput", "R"),
      sweep("R", "lateral_period_cs_asce7_16", kPeriod, "PeriodCsInput", "R"),
      sweep("Ie of Cs", "lateral_period_cs_asce7_10", kPeriod, "PeriodCsInput", "Ie"),
      sweep("rho of the load effects", "lateral_load_effects_asce7_16", kEffects, "LoadEffectsInput", "rho"),
      sweep("Omega0 of the load effects", "lateral_load_effects_asce7_22", kEffects, "LoadEffectsInput", "Omega0"),
      sweep("SDS of the load effects", "lateral_load_effects_asce7_10", kEffects, "LoadEffectsInput", "SDS"),
      sweep("SDS of the diaphragm force", "lateral_diaphragm_force_asce7_16", kDiaphragm, "DiaphragmForceInput",
            "SDS"),
      sweep("Ie of the diaphragm force", "lateral_diaphragm_force_asce7_22", kDiaphragm, "DiaphragmForceInput", "Ie"),
      sweep("rho of the diaphragm force", "lateral_diaphragm_force_asce7_10", kDiaphragm, "DiaphragmForceInput",
            "rho"),
      sweep("Omega0 of the diaphragm force", "lateral_diaphragm_force_asce7_16", kDiaphragm, "DiaphragmForceInput",
            "Omega0"),
      sweep("Omega0 of a collector", "lateral_collector_force_asce7_16", kCollector, "CollectorForceInput", "Omega0"),
      sweep("Ie of a collector", "lateral_collector_force_asce7_10", kCollector, "CollectorForceInput", "Ie"),
      sweep("SD1 of the alternative diaphragm force", "lateral_alternative_diaphragm_force_asce7_16", kAlternative,
            "AlternativeDiaphragmForceInput", "SD1"),
      sweep("Omega0 of the alternative diaphragm force", "lateral_alternative_diaphragm_force_asce7_22", kAlternative,
            "AlternativeDiaphragmForceInput", "Omega0"),
      sweep("Cd", "lateral_story_drift_asce7_16", kDrift, "StoryDriftInput", "Cd"),
      sweep("Ie of the drift", "lateral_story_drift_asce7_22", kDrift, "StoryDriftInput", "Ie"),
      sweep("rho of the drift limit", "lateral_story_drift_limit_asce7_16", kDriftLimit, "StoryDriftLimitInput", "rho"),
      sweep("wind speed", "lateral_mwfrs_asce7_16", kMwfrs, "MwfrsInput", "windSpeedMph"),
      sweep("gust factor", "lateral_mwfrs_asce7_22", kMwfrs, "MwfrsInput", "G"),
      sweep("Kd", "lateral_mwfrs_envelope_asce7_10", kEnvelope, "MwfrsEnvelopeInput", "Kd"),
      sweep("Kzt", "lateral_mwfrs_envelope_asce7_22", kEnvelope, "MwfrsEnvelopeInput", "Kzt"),
      sweep("envelope wind speed", "lateral_mwfrs_envelope_asce7_16", kEnvelope, "MwfrsEnvelopeInput", "windSpeedMph"),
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
