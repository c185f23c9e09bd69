// The rule of every numeric input key of the family's records, and the relations between them:
// the footings and poles under the IBC, the helical pile and the pile layout. Soil values take
// the ranges of foundations/ranges.hpp and helical/ranges.hpp; 0 is a key left out, which each
// check answers (a footing without qAllow keeps its infinite unity).
#include <array>

#include "common/registry.hpp"
#include "foundations/helical/ranges.hpp"
#include "foundations/ranges.hpp"

namespace pv::calc {

namespace {

using namespace rule;
namespace fr = foundations::range;

// A share of the ultimate load the IBC allows (§1810.3.3.1.9): a safety factor of at least 2.
constexpr Bounds kHelicalSafetyFactor{2.0, false, 1e300, false};
constexpr std::string_view kHelicalAllowable = "IBC §1810.3.3.1.9: the allowable axial load is half the ultimate";

constexpr KeyRule kRules[] = {
    // Footings: loads and moments of either sign (uplift is no compression); the sides, the
    // allowable pressure and the factors are the checks' own to word (B and L together, the
    // edition's provision), so here they need only be numbers.
    finite("p").in("FoundationConcentricInput"),
    finite("b").in("FoundationConcentricInput"),
    finite("l").in("FoundationConcentricInput"),
    finite("qAllow").in("FoundationConcentricInput"),
    finite("p").in("EccentricParams"),
    finite("ex").in("EccentricParams"),
    finite("ey").in("EccentricParams"),
    finite("b").in("EccentricParams"),
    finite("l").in("EccentricParams"),
    finite("qAllow").in("EccentricParams"),
    finite("p").in("FoundationOverturningInput"),
    finite("mx").in("FoundationOverturningInput"),
    finite("my").in("FoundationOverturningInput"),
    finite("b").in("FoundationOverturningInput"),
    finite("l").in("FoundationOverturningInput"),
    finite("sf").in("FoundationOverturningInput"),
    finite("p").in("FoundationSlidingInput"),
    finite("v").in("FoundationSlidingInput"),
    finite("mu").in("FoundationSlidingInput"),
    finite("sf").in("FoundationSlidingInput"),

    // Poles and posts: the lateral load and its height act as the formulas take them.
    non_negative("p").in("PoleEmbedmentParams"),
    non_negative("h").in("PoleEmbedmentParams"),
    positive("b").zero_is_left_out().in("PoleEmbedmentParams"),
    range("s1PerFt", fr::kLateralBearingPsfPerFt).zero_is_left_out().in("PoleEmbedmentParams"),
    non_negative("providedDepthFt").in("PoleEmbedmentParams"),
    finite("axialLoadLb").in("PoleEmbedmentParams"),  // uplift is not a bearing load
    range("verticalBearingPsf", fr::kBearingPsf).zero_is_left_out().in("PoleEmbedmentParams"),
    non_negative("bearingAreaFt2").in("PoleEmbedmentParams"),

    // Helical piles: plates and shaft, soil, safety factors, buckling and demands.
    non_negative("diameterIn").in("HelicalPlate"),
    non_negative("depthFt").in("HelicalPlate"),
    positive("shaftOuterIn").zero_is_left_out().in("HelicalProfile"),
    non_negative("shaftWallIn").in("HelicalProfile"),  // 0: solid
    range("shaftFyPsi", foundations::helical::kShaftYieldPsi).zero_is_left_out().in("HelicalProfile"),
    range("shaftEPsi", foundations::helical::kShaftModulusPsi).zero_is_left_out().in("HelicalProfile"),
    non_negative("mechanicalCompressionLb").in("HelicalProfile"),
    non_negative("mechanicalTensionLb").in("HelicalProfile"),
    range("qUltSoilPsf", foundations::helical::kSoilBearingPsf).zero_is_left_out().in("HelicalPileInput"),
    factor("fs", kHelicalSafetyFactor, kHelicalAllowable).in("HelicalPileInput"),
    factor("fsMechanical", kHelicalSafetyFactor, kHelicalAllowable).in("HelicalPileInput"),
    non_negative("unbracedLengthFt").in("HelicalPileInput"),
    non_negative("bucklingKFactor").in("HelicalPileInput"),  // 0: 1.0
    finite("requiredReactionLb").in("HelicalPileInput"),      // magnitudes are taken
    finite("requiredReversalLb").in("HelicalPileInput"),

    // Pile layout: positions along the member and loads (downward positive) of either sign;
    // spacings, capacities, costs and depths of 0 or more.
    finite("wLbPerFt").in("LoadStation"),
    finite("mandatorySupportXFt").in("PileLayoutParams"),
    positive("memberLengthFt").zero_is_left_out().in("PileLayoutParams"),
    non_negative("minSpacingFt").in("PileLayoutParams"),
    non_negative("maxSpacingFt").in("PileLayoutParams"),
    non_negative("endDistanceFt").in("PileLayoutParams"),
    non_negative("supportCapacityLb").in("PileLayoutParams"),
    non_negative("supportUpliftCapacityLb").in("PileLayoutParams"),
    non_negative("momentCapacityLbFt").in("CandidateDepth"),
    non_negative("shearCapacityLb").in("CandidateDepth"),
    non_negative("perPile").in("LayoutCosts"),
    non_negative("perFtPerInDepth").in("LayoutCosts"),
    // Trial spacings: at least 2 (0: 10), and few enough that a typo cannot ask for millions.
    range("lMaxSamples", Range{2.0, 1000.0, "", {}}).zero_is_left_out().in("PileLayoutParams"),
};

constexpr std::array<Relation, 0> kRelations{};

}  // namespace

RuleTable foundation_rules() { return {"foundation", kRules, kRelations}; }

}  // namespace pv::calc
