// The ranges of the concrete family's rows swept through the checks that read each key: both ends
// taken, a value a thousand times off refused and never rated "OK" or "WARN".
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/registry.hpp"
#include "support.hpp"

namespace pv::calc {
namespace {

constexpr const char* kFlexure =
    R"({"muKipFt": 100, "bwIn": 12, "dIn": 21.5, "hIn": 24, "asIn2": 2.4, "fcPsi": 4000, "fyPsi": 60000,
        "esPsi": 29000000})";
constexpr const char* kConcreteRangeShear =
    R"({"vuKip": 40, "bwIn": 12, "dIn": 21.5, "fcPsi": 4000, "fytPsi": 60000, "avIn2": 0.22, "sIn": 10,
        "asIn2": 2.4})";
constexpr const char* kDevelopment = R"({"dbIn": 0.75, "fyPsi": 60000, "fcPsi": 4000, "cbIn": 2.5, "providedIn": 40})";
constexpr const char* kCrack = R"({"spacingIn": 6, "ccIn": 2, "fyPsi": 60000, "fsPsi": 40000})";
constexpr const char* kMinSteel = R"({"bwIn": 12, "dIn": 21.5, "asIn2": 2.4, "fcPsi": 4000, "fyPsi": 60000})";
constexpr const char* kDeflection =
    R"({"maKipFt": 60, "bIn": 12, "hIn": 24, "dIn": 21.5, "asIn2": 2.4, "fcPsi": 4000, "ecPsi": 3600000,
        "spanFt": 20, "limitRatio": 360})";
constexpr const char* kSeismic =
    R"({"puKip": 300, "bIn": 24, "hIn": 24, "fcPsi": 5000, "fyPsi": 60000, "fytPsi": 60000, "coverIn": 1.5,
        "barDiameterIn": 1.0, "barsAlongB": 4, "barsAlongH": 4, "ashIn2": 0.8, "hoopSpacingIn": 4,
        "clearHeightIn": 120})";
constexpr const char* kWallShear =
    R"({"vuKip": 50, "hIn": 8, "lwIn": 120, "hwIn": 120, "fcPsi": 4000, "fytPsi": 60000, "rhoT": 0.0025})";
constexpr const char* kTies = R"({"rhoBoundary": 0.01, "fyPsi": 60000})";
constexpr const char* kConcreteRangeWall =
    R"({"lwIn": 240, "twIn": 10, "hwIn": 240, "huIn": 144, "nStories": 1, "fcPsi": 4000, "fyPsi": 60000,
        "rhoL": 0.003, "rhoT": 0.0025, "puKip": 200, "muKipFt": 2000, "vuKip": 250, "deltaUIn": 0.5})";

// Special moment frames and special structural walls start at 3,000 psi.
constexpr Range kSpecialFc{3000.0, 20000.0, "psi", {{{0.001, "ksi"}, {}}}};
// Longitudinal bars of special moment frames: up to Grade 80 (318-19 on); of special walls
// up to Grade 100.
constexpr Range kSpecialFy{20000.0, 80000.0, "psi", {{{0.001, "ksi"}, {}}}};
constexpr Range kSpecialWallFy{20000.0, 100000.0, "psi", {{{0.001, "ksi"}, {}}}};

TEST(ConcreteRanges, EveryKeyOfTheTableIsSweptThroughTheChecksThatReadIt) {
  const std::vector<test::RangeSweep> sweeps{
      {"beam flexure f'c", "aci318_19_check_cb_flexure", kFlexure, "fcPsi"},
      {"beam flexure fy", "aci318_14_check_cb_flexure", kFlexure, "fyPsi"},
      {"beam flexure Es", "aci318_25_check_cb_flexure", kFlexure, "esPsi"},
      {"beam shear f'c", "aci318_19_check_cb_shear", kConcreteRangeShear, "fcPsi"},
      {"beam shear fyt", "aci318_14_check_cb_shear", kConcreteRangeShear, "fytPsi"},
      {"column shear fyt", "aci318_25_check_cc_shear", kConcreteRangeShear, "fytPsi"},
      {"development length fy", "aci318_25_check_rebar_development_length", kDevelopment, "fyPsi"},
      {"development length f'c", "aci318_14_check_rebar_development_length", kDevelopment, "fcPsi"},
      {"crack control fy", "aci318_25_check_cb_crack_control", kCrack, "fyPsi"},
      {"crack control fs", "aci318_19_check_cb_crack_control", kCrack, "fsPsi"},
      {"minimum beam steel f'c", "aci318_19_check_cb_min_reinforcement", kMinSteel, "fcPsi"},
      {"deflection Ec", "aci318_19_check_cb_deflection_ie", kDeflection, "ecPsi"},
      {"wall shear fyt", "aci318_19_check_wall_shear", kWallShear, "fytPsi"},
      {"seismic hoops f'c", "aci318_19_check_cc_seismic_detailing", kSeismic, "fcPsi", kSpecialFc},
      {"seismic hoops fyt", "aci318_14_check_cc_seismic_detailing", kSeismic, "fytPsi"},
      {"seismic hoops fy", "aci318_25_check_cc_seismic_detailing", kSeismic, "fyPsi", kSpecialFy},
      {"special wall tie trigger fy", "lateral_csw_ties_required_for_vertical_reinforcement_aci318_19", kTies, "fyPsi"},
      {"special wall f'c", "lateral_concrete_shear_wall_aci318_19", kConcreteRangeWall, "fcPsi", kSpecialFc},
      {"special wall fy", "lateral_concrete_shear_wall_aci318_19", kConcreteRangeWall, "fyPsi", kSpecialWallFy},
  };
  for (const auto& s : sweeps) test::sweep_range(s);
  // Every strength and modulus key of the members is swept at least once.
  for (std::string_view key : {"fcPsi", "fyPsi", "fytPsi", "esPsi", "ecPsi", "fsPsi"}) {
    bool swept = false;
    for (const auto& s : sweeps) swept = swept || std::string_view(s.path) == key;
    EXPECT_TRUE(swept) << key;
  }
}

}  // namespace
}  // namespace pv::calc
