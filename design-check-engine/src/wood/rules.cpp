// The rule of every numeric input key of the family's records, and the relations between them.
// Reference design values and moduli take the ranges of wood/ranges.hpp (0 is a key left out,
// which each check answers); factors take the NDS limits; demands may have either sign.
#include <array>
#include <string_view>

#include "common/registry.hpp"
#include "wood/ranges.hpp"
#include "wood/size_factor.hpp"

namespace pv::calc {

namespace {

using namespace rule;
namespace wr = wood::range;
using wood::kCompositeVolume, wood::kFlatUse, wood::kLoadDuration, wood::kReduction, wood::kRepetitive,
    wood::kSizeFactor, wood::kTimeEffect;

constexpr std::string_view kTable232 = "NDS Table 2.3.2";
constexpr std::string_view kTableN3 = "NDS Table N3";
constexpr std::string_view kCr = "NDS §4.3.9";
// Incising reduces: Table 4.3.8's factors are all below 1.
constexpr Bounds kIncising{0.0, true, 1.0, false};

constexpr KeyRule kRules[] = {
    // Demands: a sign is a direction; the checks take the size.
    finite("demand").in("BendingParams"),
    finite("demand").in("ShearParams"),
    finite("rPerp").in("BearingParams"),
    finite("pu").in("WoodShorteningInput"),
    finite("pu").in("CompressionParams"),
    finite("mu").in("ColumnBendingParams"),
    finite("vu").in("ColumnShearParams"),
    finite("tu").in("TensionParams"),
    finite("p").in("PostEndGrainBearingParams"),
    finite("deltaByCase").in("DeflectionParams"),

    // CD of Table 2.3.2 (0 is left out: ASD then has no capacity, LRFD takes λ 0.8).
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("BendingParams"),
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("ShearParams"),
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("CompressionParams"),
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("ColumnBendingParams"),
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("ColumnShearParams"),
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("TensionParams"),
    factor("cd", kLoadDuration, kTable232).zero_is_left_out().in("PostEndGrainBearingParams"),

    // Section dimensions and properties (in, in², in³); `d` has the general row.
    positive("b").zero_is_left_out().in("BendingParams"),
    positive("b").zero_is_left_out().in("ShearParams"),
    positive("b").zero_is_left_out().in("BearingParams"),
    positive("b").zero_is_left_out().in("CompressionParams"),
    positive("b").zero_is_left_out().in("ColumnBendingParams"),
    positive("b").zero_is_left_out().in("TensionParams"),
    positive("b").zero_is_left_out().in("ServiceConditionParams"),
    positive("sx").zero_is_left_out().in("BendingParams"),
    positive("sx").zero_is_left_out().in("ColumnBendingParams"),
    positive("a").zero_is_left_out().in("ShearParams"),
    positive("a").zero_is_left_out().in("WoodShorteningInput"),
    positive("a").zero_is_left_out().in("CompressionParams"),
    positive("a").zero_is_left_out().in("ColumnShearParams"),
    positive("a").zero_is_left_out().in("TensionParams"),
    positive("netAreaIn2").zero_is_left_out().in("PostEndGrainBearingParams"),
    positive("bearingLengthIn").zero_is_left_out().in("BearingParams"),
    // Lengths (ft) beside the general rows; an explicit 0 effective length is braced.
    non_negative("lexFt").in("CompressionParams"),
    non_negative("leyFt").in("CompressionParams"),
    non_negative("LengthFt").in("WoodAllSpans"),
    non_negative("LengthFt").in("WoodSpanBracing"),
    // Counts echoed or tested against 1.
    non_negative("nSpans").in("ShearParams"),
    non_negative("nSpans").in("DeflectionParams"),
    non_negative("plyCount").in("CompressionParams"),

    // Reference design values (psi).
    range("fb", wr::kFb).zero_is_left_out().in("BendingParams"),
    range("fb", wr::kFb).zero_is_left_out().in("ColumnBendingParams"),
    range("fb", wr::kFb).zero_is_left_out().in("ServiceConditionParams"),
    range("fby", wr::kFb).zero_is_left_out().in("ColumnBendingParams"),
    range("fv", wr::kFv).zero_is_left_out().in("ShearParams"),
    range("fv", wr::kFv).zero_is_left_out().in("ColumnShearParams"),
    range("fcPerp", wr::kFcPerp).zero_is_left_out().in("BearingParams"),
    range("fc", wr::kFc).zero_is_left_out().in("CompressionParams"),
    range("fc", wr::kFc).zero_is_left_out().in("PostEndGrainBearingParams"),
    range("fc", wr::kFc).zero_is_left_out().in("ServiceConditionParams"),
    range("ft", wr::kFt).zero_is_left_out().in("TensionParams"),
    // Moduli (psi): E and Emin alike, one range.
    range("e", wr::kModulus).zero_is_left_out().in("WoodShorteningInput"),
    range("emin", wr::kModulus).zero_is_left_out().in("BendingParams"),
    range("emin", wr::kModulus).zero_is_left_out().in("CompressionParams"),
    range("emin", wr::kModulus).zero_is_left_out().in("ColumnBendingParams"),
    // Ey min is read for glulam only (the relations below); another member leaves it unread.
    non_negative("eminY").in("BendingParams"),
    non_negative("eminY").in("CompressionParams"),
    non_negative("eminY").in("ColumnBendingParams"),

    // Stresses and Euler stresses of the interaction (psi), each formed by another check;
    // an Euler stress of 0 is a braced axis.
    non_negative("fc").in("InteractionParams"),
    non_negative("Fc_prime").in("InteractionParams"),
    non_negative("FcEx").in("InteractionParams"),
    non_negative("FcEy").in("InteractionParams"),
    non_negative("fbx").in("InteractionParams"),
    non_negative("Fbx_prime").in("InteractionParams"),
    non_negative("FbE").in("InteractionParams"),
    non_negative("fby").in("InteractionParams"),
    non_negative("Fby_prime").in("InteractionParams"),

    // Factor overrides: each within its provision's limits. The repetitive factor's member
    // rules (composite lumber at most 1.04, none for glulam and timbers) stay with the checks.
    factor("cm", kReduction).in("WoodOverrides"),
    factor("ct", kReduction).in("WoodOverrides"),
    factor("ci", kReduction).in("WoodOverrides"),
    factor("cmPerp", kReduction).in("WoodOverrides"),
    factor("cmE", kReduction).in("WoodOverrides"),
    factor("ctE", kReduction).in("WoodOverrides"),
    factor("ciE", kReduction).in("WoodOverrides"),
    factor("cvr", kReduction).in("WoodOverrides"),
    factor("cr", kRepetitive, kCr).in("WoodOverrides"),
    factor("cfu", kFlatUse).in("WoodOverrides"),
    factor("cf", kSizeFactor).in("WoodOverrides"),
    factor("cdOverride", kLoadDuration, kTable232).zero_is_left_out().in("WoodOverrides"),
    factor("lambda", kTimeEffect, kTableN3).zero_is_left_out().in("WoodOverrides"),
    factor("cvScl", kCompositeVolume).zero_is_left_out().in("WoodOverrides"),
    // The end-grain record's own factors: 0 is 1.0, λ 0 follows from CD.
    factor("cm", kReduction).in("PostEndGrainBearingParams"),
    factor("ct", kReduction).in("PostEndGrainBearingParams"),
    factor("ci", kReduction).in("PostEndGrainBearingParams"),
    factor("cf", kSizeFactor).in("PostEndGrainBearingParams"),
    factor("lambda", kTimeEffect, kTableN3).zero_is_left_out().in("PostEndGrainBearingParams"),
    // Incising factors given in place of Table 4.3.8's (0: the table's).
    factor("incisingFactorStrength", kIncising, "NDS Table 4.3.8").zero_is_left_out().in("ServiceConditionParams"),
    factor("incisingFactorStiffness", kIncising, "NDS Table 4.3.8").zero_is_left_out().in("ServiceConditionParams"),
};

bool modulus_in_range(const double* v) { return wr::kModulus.contains(v[0]); }
constexpr std::string_view kEyMin =
    "glulam's Ey min must lie in 50000\u20135000000 psi (is it in ksi, or in psi \u00d7 1000?)";

// Glulam reads Ey min for its stability (NDS §5.2.7): there it takes the range of every modulus.
constexpr Relation kRelations[] = {
    {"BendingParams", {"eminY"}, modulus_in_range, kEyMin, "memberType", "GLB"},
    {"BendingParams", {"eminY"}, modulus_in_range, kEyMin, "memberType", "GLULAM"},
    {"CompressionParams", {"eminY"}, modulus_in_range, kEyMin, "memberType", "GLB"},
    {"CompressionParams", {"eminY"}, modulus_in_range, kEyMin, "memberType", "GLULAM"},
    {"ColumnBendingParams", {"eminY"}, modulus_in_range, kEyMin, "memberType", "GLB"},
    {"ColumnBendingParams", {"eminY"}, modulus_in_range, kEyMin, "memberType", "GLULAM"},
};


// Species as the Supplement's tables print them, with the abbreviations designers type. Only
// Southern Pine and Mixed Southern Pine change an answer (Table 4B carries the size effect in its
// values); every other species reads Table 4A's size factors.
constexpr Spelling kSpecies[] = {
    {"Southern Pine"}, {"SP", "Southern Pine"}, {"SYP", "Southern Pine"},
    {"Southern Yellow Pine", "Southern Pine"}, {"So. Pine", "Southern Pine"}, {"S. Pine", "Southern Pine"},
    {"Mixed Southern Pine"}, {"MSP", "Mixed Southern Pine"}, {"Mixed SP", "Mixed Southern Pine"},
    {"Mixed Southern Yellow Pine", "Mixed Southern Pine"},
    {"Douglas Fir-Larch"}, {"DF-L", "Douglas Fir-Larch"}, {"DFL", "Douglas Fir-Larch"},
    {"DF", "Douglas Fir-Larch"}, {"Douglas Fir", "Douglas Fir-Larch"}, {"Douglas-Fir-Larch", "Douglas Fir-Larch"},
    {"Douglas Fir Larch", "Douglas Fir-Larch"},
    {"Douglas Fir-Larch (North)"}, {"DF-L (N)", "Douglas Fir-Larch (North)"}, {"DFL (N)", "Douglas Fir-Larch (North)"},
    {"DF-L North", "Douglas Fir-Larch (North)"},
    {"Douglas Fir-South"}, {"DF-S", "Douglas Fir-South"}, {"DFS", "Douglas Fir-South"},
    {"Hem-Fir"}, {"HF", "Hem-Fir"}, {"H-F", "Hem-Fir"}, {"Hem Fir", "Hem-Fir"},
    {"Hem-Fir (North)"}, {"HF (N)", "Hem-Fir (North)"}, {"Hem-Fir North", "Hem-Fir (North)"},
    {"Spruce-Pine-Fir"}, {"SPF", "Spruce-Pine-Fir"}, {"S-P-F", "Spruce-Pine-Fir"}, {"Spruce Pine Fir", "Spruce-Pine-Fir"},
    {"Spruce-Pine-Fir (South)"}, {"SPF (S)", "Spruce-Pine-Fir (South)"}, {"SPFs", "Spruce-Pine-Fir (South)"},
    {"Alaska Cedar"}, {"Alaska Hemlock"}, {"Alaska Spruce"}, {"Alaska Yellow Cedar"}, {"Aspen"},
    {"Balsam Fir"}, {"Beech-Birch-Hickory"}, {"Coast Sitka Spruce"}, {"Coast Species"}, {"Cottonwood"},
    {"Eastern Hemlock"}, {"Eastern Hemlock-Balsam Fir"}, {"Eastern Hemlock-Tamarack"},
    {"Eastern Hemlock-Tamarack (North)"}, {"Eastern Softwoods"}, {"Eastern Spruce"}, {"Eastern White Pine"},
    {"Engelmann Spruce-Lodgepole Pine"}, {"Mixed Maple"}, {"Mixed Oak"}, {"Northern Pine"},
    {"Northern Red Oak"}, {"Northern Species"}, {"Northern White Cedar"}, {"Ponderosa Pine"}, {"Red Maple"},
    {"Red Oak"}, {"Red Pine"}, {"Redwood"}, {"Sitka Spruce"}, {"Western Cedars"}, {"Western Cedars (North)"},
    {"Western Hemlock"}, {"Western Hemlock (North)"}, {"Western White Pine"}, {"Western Woods"}, {"White Oak"},
    {"Yellow Cedar"}, {"Yellow Poplar"},
};

// Visually graded lumber and timbers, and decking; the checks read only Stud and the light-framing
// grades (Construction, Standard, Utility). Case and spaces do not matter ("No. 2").
constexpr Spelling kGrades[] = {
    {"Select Structural"}, {"SS", "Select Structural"}, {"Sel Str", "Select Structural"},
    {"Dense Select Structural"}, {"DSS", "Dense Select Structural"},
    {"Non-Dense Select Structural"}, {"Select Structural Dense", "Dense Select Structural"},
    {"Select Structural Non-Dense", "Non-Dense Select Structural"},
    {"No.1 & Btr"}, {"No.1 & Better", "No.1 & Btr"}, {"No.1 and Better", "No.1 & Btr"}, {"#1 & Btr", "No.1 & Btr"},
    {"No.1"}, {"#1", "No.1"}, {"No 1", "No.1"}, {"Dense No.1"}, {"No.1 Dense", "Dense No.1"}, {"Non-Dense No.1"},
    {"No.1 Non-Dense", "Non-Dense No.1"},
    {"No.2"}, {"#2", "No.2"}, {"No 2", "No.2"}, {"Dense No.2"}, {"No.2 Dense", "Dense No.2"}, {"Non-Dense No.2"},
    {"No.2 Non-Dense", "Non-Dense No.2"},
    {"No.1/No.2"}, {"No.1 & No.2", "No.1/No.2"}, {"#1/#2", "No.1/No.2"},
    {"No.3"}, {"#3", "No.3"}, {"No 3", "No.3"},
    {"Stud"}, {"Construction"}, {"Const", "Construction"}, {"Standard"}, {"Std", "Standard"}, {"Utility"},
    {"Util", "Utility"},
    {"Clear Structural"}, {"Select Structural Open Grain"}, {"No.1 Open Grain"}, {"No.2 Open Grain"},
    {"Select Decking"}, {"Commercial Decking"},
};

constexpr std::string_view kRatedGrade =
    "a machine-rated, glulam or composite lumber grade (\"2400f-2.0E\", \"M-14\", \"24F-V4\", \"2.0E\")";

constexpr Spelling kMemberTypes[] = {{"DIM"}, {"TIMBER"}, {"GLB"}, {"GLULAM"}, {"SCL"}};
constexpr Spelling kSizeClasses[] = {{"DIM"}, {"BS"}, {"PT"}, {"TIMBER"}, {"DECK"}, {"GLB"}, {"SCL"}};
constexpr Spelling kMoisture[] = {{"Dry"}, {"Wet"}};
constexpr Spelling kTemperatureBands[] = {{"T100"}, {"T125"}, {"T150"}};
constexpr Spelling kPlyConnections[] = {{"nailed"}, {"bolted"}};
// A deflection case's kind: dead load creeps (§3.5.2); every other kind is live.
constexpr Spelling kLoadKinds[] = {{"dead"}, {"live"}, {"roofLive"}, {"snow"}, {"rain"}, {"wind"}, {"seismic"}, {"other"}};

// The member rows of IBC Table 1604.3, whose limits the deflection check echoes.
constexpr Spelling kIbcLabels[] = {
    {"Roof members supporting plaster or stucco ceiling"}, {"Roof members supporting nonplaster ceiling"},
    {"Roof members not supporting ceiling"}, {"Floor members"},
    {"Exterior walls with plaster or stucco finishes"}, {"Exterior walls with other brittle finishes"},
    {"Exterior walls with flexible finishes"}, {"Interior partitions with plaster or stucco finishes"},
    {"Interior partitions with other brittle finishes"}, {"Interior partitions with flexible finishes"},
    {"Farm members"}, {"Greenhouse members"}, {"Secondary roof structural members"}};

constexpr TextRule kTexts[] = {
    text("species", kSpecies),
    text("ibcLabel", kIbcLabels),
    text_or("grade", kGrades, wood::rated_grade, kRatedGrade),
    text("memberType", kMemberTypes),
    text("sizeClass", kSizeClasses),
    text("moisture", kMoisture),
    text("temperatureBand", kTemperatureBands),
    text("plyConnectionType", kPlyConnections),
    text("kind", kLoadKinds).in("DeflectionCaseDef"),
    any_text("key", "the name of a load case").in("DeflectionCaseDef"),
    any_text("selfWeightCaseKey", "the name of a load case"),
};

}  // namespace

RuleTable wood_rules() { return {"wood", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
