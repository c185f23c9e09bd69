// The rule of every numeric input key of the family's records, and the relations between them.
// The shared keys (fcPsi, fyPsi, hIn, dIn, asIn2, rhoT, lambda, phi ...) have their general rows
// in common/rules.cpp; a row here that names a record says what that record means more strictly:
// most often that 0 is not a key left out but a dimension no calculation can take.
#include <array>
#include <numbers>

#include "common/registry.hpp"
#include "concrete/anchor/ranges.hpp"
#include "concrete/ranges.hpp"

namespace pv::calc {

namespace {

using namespace rule;
using concrete::anchor::kAnchorSteelAreaIn2;
using concrete::anchor::kAnchorTensileStrengthPsi;
using concrete::anchor::kAnchorYieldStrengthPsi;
using concrete::kConcreteModulusPsi;
using ranges::kSteelRatio;
using concrete::kSteelStressPsi;
using ranges::kConcreteStrengthPsi;
using ranges::kRebarModulusPsi;
using ranges::kRebarYieldPsi;

constexpr Bounds kShareInclusive{0.0, false, 1.0, false};
// L / limitRatio of Table 24.2.2 (180 to 480): a ratio of 1 or less is the limit typed as a fraction.
constexpr Bounds kDeflectionRatio{1.0, false, 1e300, false};
// Bars on a face of a column, corners included.
constexpr Range kBarsOnAFace{2.0, 1000.0, "", {}};
constexpr Range kBarsInALayer{1.0, 1000.0, "", {}};
constexpr Range kCurtainCount{1.0, 2.0, "", {}};
// The diagram and surface generators: points asked for, bounded so that a typo cannot ask for
// gigabytes.
constexpr Range kDiagramPoints{3.0, 2000.0, "", {}};
constexpr Range kSurfaceAngles{1.0, 360.0, "", {}};
constexpr Range kSurfaceDepths{1.0, 200.0, "", {}};
// The post-installed anchor categories of ACI 355.2.
constexpr Range kAnchorCategory{1.0, 3.0, "", {}};

constexpr KeyRule kRules[] = {
    // Keys of this family alone: members.
    positive("bwIn"),
    non_negative("asPrimeIn2"),  // 0: no compression steel
    non_negative("dPrimeIn"),
    non_negative("bfIn"),  // 0: no flange
    non_negative("hfIn"),
    factor("beta1", kUnitInterval, "§22.2.2.4.3"),
    non_negative("asRequiredIn2"),
    positive("spacingIn"),
    non_negative("ccIn"),
    finite("maKipFt"),
    positive("deflectionCoefficient"),
    factor("limitRatio", kDeflectionRatio, "Table 24.2.2"),
    positive("providedIn"),
    positive("cbIn"),
    non_negative("ktr"),
    positive("c1In"),
    non_negative("c2In"),  // 0: a square column
    positive("b0In"),
    factor("gammaV", kShareInclusive, "§8.4.4.2"),
    finite("muNegKipFt"),
    non_negative("coverIn"),
    non_negative("tieDiameterIn"),
    non_negative("stirrupDiameterIn"),
    range("barsAlongB", kBarsOnAFace),
    range("barsAlongH", kBarsOnAFace),
    range("barCount", kBarsInALayer),
    positive("tieSpacingIn"),
    positive("aggregateIn"),
    positive("skinSpacingIn"),
    positive("luIn"),
    positive("ashIn2"),
    positive("hoopSpacingIn"),
    positive("clearHeightIn"),
    positive("loProvidedIn"),
    positive("unsupportedHeightIn"),
    positive("unsupportedLengthIn"),
    finite("psKip"),
    finite("muaKipFt"),
    finite("msaKipFt"),
    range("angleSteps", kSurfaceAngles).zero_is_left_out(),  // 0: 24
    range("depthSteps", kSurfaceDepths).zero_is_left_out(),  // 0: 20

    // Keys of this family alone: anchorage. Demands on anchors are magnitudes.
    non_negative("nuaKip"),
    non_negative("vuaKip"),
    non_negative("nAnchors"),  // 0: one anchor (steel), none in tension (shear lug)
    range("aseIn2", kAnchorSteelAreaIn2),
    range("futaPsi", kAnchorTensileStrengthPsi),
    range("fyaPsi", kAnchorYieldStrengthPsi).zero_is_left_out(),
    positive("hefIn"),
    non_negative("nX"),  // 0: one anchor
    non_negative("nY"),
    non_negative("sXIn"),
    non_negative("sYIn"),
    // Absent: no edge near; 0 puts the anchor on the edge, which the checks explain.
    non_negative("edgeXNegIn"),
    non_negative("edgeXPosIn"),
    non_negative("edgeYNegIn"),
    non_negative("edgeYPosIn"),
    finite("eNxIn"),
    finite("eNyIn"),
    positive("lambdaA"),  // (0, 1]: the check cites its edition's provision
    positive("kc"),
    positive("cacIn").zero_is_left_out(),  // 0: 4 hef
    range("category", kAnchorCategory).zero_is_left_out(),  // 0: none given; a post-installed anchor needs one
    non_negative("abrgIn2"),  // 0: not given, which a check that needs it answers
    non_negative("ehIn"),
    non_negative("daIn"),
    positive("ca1In"),
    non_negative("ca2In"),
    non_negative("ca2OtherIn"),
    positive("haIn"),
    non_negative("nAlongEdge"),  // 0: one anchor
    non_negative("sAlongEdgeIn"),
    finite("eVIn"),
    non_negative("phiNnKip"),  // 0: no strength, which a demand rates at 999
    non_negative("phiVnKip"),
    non_negative("capacityKip"),
    finite("mxKipFt"),
    finite("myKipFt"),
    positive("lugWidthIn"),
    positive("lugEmbedIn"),
    positive("lugThicknessIn").zero_is_left_out(),  // 0: not given; the bearing check needs it
    non_negative("nsaKip"),
    non_negative("basePlateAreaIn2"),  // 0: not given

    // Anchorage takes concrete from 1,000 psi: an existing member of low strength is still assessed.
    range("fcPsi", kConcreteStrengthPsi).in("AnchorBreakoutTensionInput"),
    range("fcPsi", kConcreteStrengthPsi).in("PryoutInput"),
    range("fcPsi", kConcreteStrengthPsi).in("AnchorPulloutInput"),
    range("fcPsi", kConcreteStrengthPsi).in("SideFaceBlowoutInput"),
    range("fcPsi", kConcreteStrengthPsi).in("BreakoutShearInput"),
    range("fcPsi", kConcreteStrengthPsi).in("ShearLugInput"),
    positive("daIn").in("BreakoutShearInput"),

    // A strength reduction factor or λ given is used as given: 0 is not "left out" there.
    factor("phi", kUnitInterval, "§21.2").in("PhiOverride"),
    factor("phi", kUnitInterval, "§21.2").in("FlexureOverrides"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("CbFlexureInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("CbShearInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("CbStirrupInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("OneWayShearInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("CbDeflectionInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("DevLengthInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("PunchingInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("SlenderWallInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("WallMinSteelInput"),
    factor("lambda", kUnitInterval, "§19.2.4").zero_is_left_out().in("WallShearInput"),

    // Moduli and stresses given explicitly: 0 is not the default, which comes with the key left out.
    range("esPsi", kRebarModulusPsi).in("CbFlexureInput"),
    range("esPsi", kRebarModulusPsi).in("CbDeflectionInput"),
    range("esPsi", kRebarModulusPsi).in("CcSectionInput"),
    range("esPsi", kRebarModulusPsi).in("PmInput"),
    range("esPsi", kRebarModulusPsi).in("PmSurfaceInput"),
    range("esPsi", kRebarModulusPsi).in("SlenderWallInput"),
    range("esPsi", kRebarModulusPsi).in("WallFlexureInput"),
    range("ecPsi", kConcreteModulusPsi).in("CbDeflectionInput"),
    range("ecPsi", kConcreteModulusPsi).in("CcSlendernessInput"),
    range("ecPsi", kConcreteModulusPsi).in("SlenderWallInput"),
    range("fsPsi", kSteelStressPsi).in("CrackControlInput"),
    range("fytPsi", kRebarYieldPsi).in("CbStirrupInput"),  // the stirrups designed
    range("fytPsi", kRebarYieldPsi).in("CcSeismicInput"),  // the hoops
    range("rho", kSteelRatio).in("WallMinSteelInput"),
    range("curtains", kCurtainCount).in("WallFlexureInput"),
    range("nPoints", kDiagramPoints).zero_is_left_out().in("PmInput"),  // 0: 40
    non_negative("xIn").in("SurfaceBar"),  // from the left face

    // Dimensions and areas a calculation divides by or builds the section on: 0 is refused.
    positive("dIn").in("CbFlexureInput"),
    positive("dIn").in("CbShearInput"),
    positive("dIn").in("CbStirrupInput"),
    positive("dIn").in("OneWayShearInput"),
    positive("dIn").in("CbMinSteelInput"),
    positive("dIn").in("CbDeflectionInput"),
    positive("dIn").in("PunchingInput"),
    positive("dIn").in("SlenderWallInput"),
    positive("dIn").in("WallFlexureInput"),
    positive("hIn").in("CbFlexureInput"),
    positive("hIn").in("CbDeflectionInput"),
    positive("hIn").in("CbDetailingInput"),
    positive("hIn").in("CcAxialInput"),
    positive("hIn").in("CcSectionInput"),
    positive("hIn").in("CcSeismicInput"),
    positive("hIn").in("CcSlendernessInput"),
    positive("hIn").in("FootingMinSteelInput"),
    positive("hIn").in("PlainAxialInput"),
    positive("hIn").in("PmInput"),
    positive("hIn").in("PmSurfaceInput"),
    positive("hIn").in("SlenderWallInput"),
    positive("hIn").in("WallAxialEmpiricalInput"),
    positive("hIn").in("WallFlexureInput"),
    positive("hIn").in("WallMinSteelInput"),
    positive("hIn").in("WallShearInput"),
    positive("hIn").in("WallThicknessInput"),
    positive("bIn").in("CbDeflectionInput"),
    positive("bIn").in("CcAxialInput"),
    positive("bIn").in("CcSectionInput"),
    positive("bIn").in("CcSeismicInput"),
    positive("bIn").in("CcSlendernessInput"),
    positive("bIn").in("FootingMinSteelInput"),
    positive("bIn").in("PmInput"),
    positive("bIn").in("PmSurfaceInput"),
    positive("diameterIn").in("CcAxialInput"),
    positive("lwIn").in("SlenderWallInput"),
    positive("lwIn").in("WallFlexureInput"),
    positive("lwIn").in("WallMinSteelInput"),
    positive("lwIn").in("WallShearInput"),
    positive("hwIn").in("WallMinSteelInput"),
    positive("hwIn").in("WallShearInput"),
    positive("lcIn").in("PlainAxialInput"),
    positive("lcIn").in("SlenderWallInput"),
    positive("lcIn").in("WallAxialEmpiricalInput"),
    positive("lengthIn").in("WallAxialEmpiricalInput"),
    positive("k").in("CcSlendernessInput"),
    positive("k").in("WallAxialEmpiricalInput"),
    positive("rIn").in("CcSlendernessInput"),
    positive("spanFt").in("CbDeflectionInput"),
    positive("dbIn").in("DevLengthInput"),
    positive("dbIn").in("WallMinSteelInput"),
    positive("barDiameterIn").in("CbDetailingInput"),
    positive("barDiameterIn").in("CcSectionInput"),
    positive("barDiameterIn").in("CcSeismicInput"),
    positive("barAreaIn2").in("CcSectionInput"),
    positive("asIn2").in("CbFlexureInput"),
    positive("asIn2").in("CbDeflectionInput"),
    positive("asIn2").in("SlenderWallInput"),
    positive("astIn2").in("CcAxialInput"),
    positive("avIn2").in("CbStirrupInput"),
    positive("sIn").in("CbStirrupInput"),
    positive("agIn2").in("CbShearInput"),
    positive("agIn2").in("CbStirrupInput"),
    positive("agIn2").in("OneWayShearInput"),
    positive("a1In2"),
    positive("a2In2").in("ConcreteBearingInput"),
};

// As < b d and d < h take no allowance: rounding never brings a real section near them. Ag ≥ bw d
// and the like are met exactly by some sections and allow for printed values.
bool steel_below_bd(const double* v) { return v[0] < v[1] * v[2]; }
// The least Ag for a given bw d is a circle's taken as §22.5.2.2 permits (bw = D, d = 0.8D):
// Ag = π D²/4 = (π/3.2) bw d. Every rectangle, tee and circle lies above it; an Ag in ft² does not.
bool gross_area_at_least_bd(const double* v) {
  return within_printed(std::numbers::pi / 3.2 * v[1] * v[2], v[0]);
}
bool below(const double* v) { return v[0] < v[1]; }
bool at_most(const double* v) { return within_printed(v[0], v[1]); }
bool at_least(const double* v) { return within_printed(v[1], v[0]); }
bool cover_leaves_a_core(const double* v) { return 2.0 * v[0] < v[1]; }
bool steel_below_circle(const double* v) { return v[0] < std::numbers::pi * v[1] * v[1] / 4.0; }

constexpr const char* kAsBd = "As must be less than b d, the area of the section";
constexpr const char* kAgBd =
    "Ag must be at least (π/3.2) bw d, a circle's with d = 0.8D of §22.5.2.2 (is it in another unit?)";
constexpr const char* kDh = "d must be less than h, or the steel lies outside the section";
constexpr const char* kDpD = "d' must be less than d";

constexpr Relation kRelations[] = {
    {"CbShearInput", {"asIn2", "bwIn", "dIn"}, steel_below_bd, kAsBd},
    {"CbShearInput", {"agIn2", "bwIn", "dIn"}, gross_area_at_least_bd, kAgBd},
    {"CbStirrupInput", {"asIn2", "bwIn", "dIn"}, steel_below_bd, kAsBd},
    {"CbStirrupInput", {"agIn2", "bwIn", "dIn"}, gross_area_at_least_bd, kAgBd},
    {"OneWayShearInput", {"asIn2", "bwIn", "dIn"}, steel_below_bd, kAsBd},
    {"OneWayShearInput", {"agIn2", "bwIn", "dIn"}, gross_area_at_least_bd, kAgBd},
    {"CbFlexureInput", {"dIn", "hIn"}, below, kDh},
    {"CbFlexureInput", {"asIn2", "bwIn", "dIn"}, steel_below_bd, kAsBd},
    {"CbFlexureInput", {"dPrimeIn", "dIn"}, below, kDpD},
    {"CbFlexureInput", {"hfIn", "hIn"}, at_most, "the flange's depth hf must be at most h"},
    {"CbFlexureInput", {"bfIn", "bwIn"}, at_least, "the flange's width bf must be at least bw"},
    {"CbMinSteelInput", {"asIn2", "bwIn", "dIn"}, steel_below_bd, kAsBd},
    {"CbDeflectionInput", {"dIn", "hIn"}, below, kDh},
    {"CbDeflectionInput", {"asIn2", "bIn", "dIn"}, steel_below_bd, kAsBd},
    {"CbDeflectionInput", {"dPrimeIn", "dIn"}, below, kDpD},
    {"SlenderWallInput", {"dIn", "hIn"}, below, kDh},
    {"SlenderWallInput", {"asIn2", "lwIn", "dIn"}, steel_below_bd, "As must be less than lw d, the area of the section"},
    {"FootingMinSteelInput", {"asIn2", "bIn", "hIn"}, steel_below_bd, "As must be less than b h, the area of the section"},
    {"WallFlexureInput", {"dIn", "hIn"}, below, kDh, "direction", "OutOfPlane"},
    {"CcAxialInput", {"astIn2", "bIn", "hIn"}, steel_below_bd, "Ast must be less than Ag = b h", "shape", "Rectangular"},
    {"CcAxialInput", {"astIn2", "diameterIn"}, steel_below_circle, "Ast must be less than Ag = π D²/4", "shape", "Circular"},
    {"ConcreteBearingInput", {"a2In2", "a1In2"}, at_least, "A2 must be at least the loaded area A1"},
    {"CcSeismicInput", {"coverIn", "bIn"}, cover_leaves_a_core, "the cover leaves no core (2 cover must be less than b)"},
    {"CcSeismicInput", {"coverIn", "hIn"}, cover_leaves_a_core, "the cover leaves no core (2 cover must be less than h)"},
};


// The failure modes whose design strengths the anchor interaction compares (§17.6 of 318-14,
// §17.7 and §17.8 of 318-19 and -25): the channels the anchor checks answer.
constexpr Spelling kAnchorModes[] = {
    {"steelTension"}, {"concreteBreakoutTension"}, {"pullout"}, {"sideFaceBlowout"},
    {"steelShear"},   {"concreteBreakoutShear"},   {"pryout"}};

constexpr TextRule kTexts[] = {
    text("channel", kAnchorModes).in("ModeCapacity"),
};

}  // namespace

RuleTable concrete_rules() { return {"concrete", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
