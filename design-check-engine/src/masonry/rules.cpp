// The rule of every numeric input key of the family's records, and the relations between them.
// Strengths and moduli take the ranges of masonry/ranges.hpp; 0 is a key left out (derived, or
// the check says what it needs: fyPsi 0 is an unreinforced wall). The strength-design limits
// on f'm and fy (§9.1.9) and the allowable steel stress (§8.3.3.1) stay with the checks.
#include <array>

#include "common/registry.hpp"
#include "masonry/ranges.hpp"

namespace pv::calc {

namespace {

using namespace rule;
using namespace masonry;

// The section keys of a record that carries them; bIn, tIn, dIn, rIn, esPsi, asIn2 and fsPsi
// have the general rows (§8.3.3.1's allowable steel stress is the checks' to word).
#define PV_MASONRY_SECTION_RULES(record)                                   \
  range("fmPsi", kMasonryStrengthPsi).zero_is_left_out().in(record),       \
      range("fyPsi", ranges::kRebarYieldPsi).zero_is_left_out().in(record), \
      range("emPsi", kMasonryModulusPsi).zero_is_left_out().in(record),    \
      positive("anIn2").zero_is_left_out().in(record),                     \
      positive("inIn4").zero_is_left_out().in(record)

constexpr KeyRule kRules[] = {
    range("fmPsi", kMasonryStrengthPsi).zero_is_left_out().in("MasonryEmInput"),
    range("unitStrengthPsi", kUnitStrengthPsi).zero_is_left_out().in("MasonryEmInput"),

    PV_MASONRY_SECTION_RULES("MasonryAxialInput"),
    PV_MASONRY_SECTION_RULES("MasonryFlexureInput"),
    PV_MASONRY_SECTION_RULES("MasonryInteractionInput"),
    PV_MASONRY_SECTION_RULES("MasonrySlendernessInput"),
    PV_MASONRY_SECTION_RULES("MasonrySlenderWallInput"),

    // Loads (lb, lb-in) and eccentricities (in) may have either sign; pLb has the general row.
    finite("mLbIn").in("MasonryFlexureInput"),
    finite("mLbIn").in("MasonryInteractionInput"),
    finite("mLbIn").in("MasonryShearInput"),
    finite("vLb").in("MasonryShearInput"),
    finite("eIn").in("MasonrySlendernessInput"),
    finite("eIn").in("MasonrySlenderWallInput"),
    range("ftPsi", kFlexuralTensionPsi).zero_is_left_out().in("MasonryInteractionInput"),

    // Shear: f'm, the net shear area and depth, the bars and their strengths.
    range("fmPsi", kMasonryStrengthPsi).zero_is_left_out().in("MasonryShearInput"),
    range("fyPsi", ranges::kRebarYieldPsi).zero_is_left_out().in("MasonryShearInput"),
    positive("anIn2").zero_is_left_out().in("MasonryShearInput"),
    positive("dvIn").zero_is_left_out().in("MasonryShearInput"),
    // The shear-friction coefficient (1.0 or 0.70); the edition's provision is named by the check.
    positive("frictionCoefficient").zero_is_left_out().in("MasonryShearInput"),

    // Slender wall: loads act in the directions the method takes, so none is negative.
    non_negative("wuPsf").in("MasonrySlenderWallInput"),
    non_negative("wsPsf").in("MasonrySlenderWallInput"),
    non_negative("puwLb").in("MasonrySlenderWallInput"),
    non_negative("pufLb").in("MasonrySlenderWallInput"),
    non_negative("pswLb").in("MasonrySlenderWallInput"),
    non_negative("psfLb").in("MasonrySlenderWallInput"),
    range("frPsi", kModulusOfRupturePsi).zero_is_left_out().in("MasonrySlenderWallInput"),
};

#undef PV_MASONRY_SECTION_RULES

constexpr std::array<Relation, 0> kRelations{};


// The mortar types of TMS 602 (ASTM C270).
constexpr Spelling kMortarTypes[] = {{"M"}, {"S"}, {"N"}, {"O"}};

constexpr TextRule kTexts[] = {
    text("mortarType", kMortarTypes),
};

}  // namespace

RuleTable masonry_rules() { return {"masonry", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
