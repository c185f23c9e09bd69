// The general rows of keys that several families' records take, each as lenient as the least
// severe of its uses; a family whose record means something stricter adds a row for that record.
#include "common/ranges.hpp"
#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

using ranges::kConcreteModulusPsi, ranges::kFcAcceptedPsi, ranges::kSteelStressPsi;
constexpr Range kAngleDeg{0.0, 180.0, "deg", {}};
// A count of points that sizes an answer: bounded so that a typo cannot ask for gigabytes.
constexpr Range kPointCount{1.0, 10000.0, "", {}};
constexpr Range kCurtains{1.0, 2.0, "", {}};
// L/240 is 240: a ratio of 1 or less is the limit typed as a fraction.
constexpr Bounds kSpanRatio{1.0, true, 1e300, false};
constexpr std::string_view kSpanRatioWhy = "a span ratio: 240 for L/240";
constexpr Bounds kShare{0.0, false, 1.0, false};

constexpr KeyRule kRules[] = {
    // Materials.
    range("fcPsi", kFcAcceptedPsi),
    range("fyPsi", ranges::kRebarYieldPsi),
    range("fytPsi", ranges::kRebarYieldPsi).zero_is_left_out(),
    range("esPsi", ranges::kRebarModulusPsi).zero_is_left_out(),
    range("ecPsi", kConcreteModulusPsi).zero_is_left_out(),
    range("fsPsi", kSteelStressPsi).zero_is_left_out(),
    range("fyKsi", ranges::kSteelStrengthKsi).zero_is_left_out(),
    range("fuKsi", ranges::kSteelStrengthKsi).zero_is_left_out(),
    range("eKsi", ranges::kSteelModulusKsi).zero_is_left_out(),
    factor("lambda", kUnitInterval).zero_is_left_out(),
    factor("phi", kUnitInterval).zero_is_left_out(),
    factor("betaDns", kShare),
    factor("accidentalEccentricityRatio", kShare),
    // Reinforcement.
    non_negative("asIn2"),
    non_negative("astIn2"),
    non_negative("avIn2"),
    non_negative("areaIn2"),
    positive("barAreaIn2").zero_is_left_out(),
    positive("barDiameterIn").zero_is_left_out(),
    range("rhoL", ranges::kSteelRatio),
    range("rhoT", ranges::kSteelRatio),
    non_negative("rho"),
    range("curtains", kCurtains).zero_is_left_out(),
    // Dimensions, areas and section properties: 0 is a key left out, which each check answers.
    positive("A").zero_is_left_out(),
    positive("a2In2").zero_is_left_out(),
    positive("agIn2").zero_is_left_out(),
    positive("bIn").zero_is_left_out(),
    positive("bf").zero_is_left_out(),
    positive("tf").zero_is_left_out(),
    positive("tw").zero_is_left_out(),
    positive("d").zero_is_left_out(),
    positive("h").zero_is_left_out(),
    positive("dIn").zero_is_left_out(),
    positive("dbIn").zero_is_left_out(),
    positive("depthFt").zero_is_left_out(),
    positive("depthIn").zero_is_left_out(),
    positive("diameterIn").zero_is_left_out(),
    positive("hIn").zero_is_left_out(),
    positive("hwIn").zero_is_left_out(),
    positive("lwIn").zero_is_left_out(),
    positive("twIn").zero_is_left_out(),
    positive("tIn").zero_is_left_out(),
    positive("sIn").zero_is_left_out(),
    positive("rIn").zero_is_left_out(),
    positive("lcIn").zero_is_left_out(),
    positive("heightFeet").zero_is_left_out(),
    positive("heightFt").zero_is_left_out(),
    positive("heightIn").zero_is_left_out(),
    positive("lengthFeet").zero_is_left_out(),
    positive("lengthFt").zero_is_left_out(),
    positive("lengthIn").zero_is_left_out(),
    positive("spanFt").zero_is_left_out(),
    positive("Ix").zero_is_left_out(),
    positive("Iy").zero_is_left_out(),
    positive("J").zero_is_left_out(),
    positive("Cw").zero_is_left_out(),
    positive("G").zero_is_left_out(),
    positive("k").zero_is_left_out(),
    positive("cd").zero_is_left_out(),
    non_negative("unbracedLengthFt"),  // an explicit 0 is braced
    non_negative("startFt"),
    non_negative("endFt"),
    range("angleDeg", kAngleDeg),
    range("nPoints", kPointCount).zero_is_left_out(),
    factor("liveRatio", kSpanRatio, kSpanRatioWhy).zero_is_left_out(),
    factor("totalRatio", kSpanRatio, kSpanRatioWhy).zero_is_left_out(),
    factor("shorteningRatio", kSpanRatio, kSpanRatioWhy).zero_is_left_out(),
    // Demands, coordinates and other signed quantities.
    finite("puKip"),
    finite("vuKip"),
    finite("nuKip"),
    finite("prKip"),
    finite("muKipFt"),
    finite("muyKipFt"),
    finite("mrKipFt"),
    finite("m1KipFt"),
    finite("m2KipFt"),
    finite("pLb"),
    finite("D"),
    finite("eccentricityIn"),
    finite("xFt"),
    finite("xIn"),
    finite("yIn"),
};

constexpr std::array<Relation, 0> kRelations{};

// The two design bases; case does not matter ("lrfd"). A record that leaves the key out takes
// its check's default (ASD).
constexpr Spelling kMethodology[] = {{"ASD"}, {"LRFD"}};

constexpr TextRule kTexts[] = {
    text("methodology", kMethodology),
    any_text("comboName", "the name of a load combination, which the answer echoes"),
    any_text("label", "a name the answer echoes"),
    any_text("id", "a name the answer echoes"),
    any_text("name", "a name the answer echoes"),
};

}  // namespace

RuleTable common_rules() { return {"common", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
