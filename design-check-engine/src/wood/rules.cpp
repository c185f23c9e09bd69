// The rule of every numeric input key of the family's records, and the relations between them.
// Reference design values and moduli take the ranges of wood/ranges.hpp (0 is a key left out,
// which each check answers); factors take the NDS limits; demands may have either sign.
#include <array>

#include "common/registry.hpp"
#include "wood/ranges.hpp"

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

}  // namespace

RuleTable wood_rules() { return {"wood", kRules, kRelations}; }

}  // namespace pv::calc
