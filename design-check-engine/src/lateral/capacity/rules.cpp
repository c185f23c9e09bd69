// The rule of every numeric input key of the lateral capacity records (special structural walls,
// seismic steel frames, braced bays and portal frames, SDPWS walls and diaphragms), and the
// relations between them. Keys the general table holds (lwIn, fcPsi, rhoT, lambda, ...) keep its
// rows, except where a record gives 0 a meaning of its own or cannot take 0 at all.
#include "common/ranges.hpp"
#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

// SDPWS: every sheathing and diaphragm of the standard's tables lies inside these; a unit shear
// typed in klf, a stiffness in lb/in or a modulus in ksi does not.
constexpr Range kNominalUnitShearPlf{100.0, 6000.0, "plf", {{{0.001, "klf"}, {}}}};
// A chord's modulus runs from sawn lumber and glulam (about 1e6 psi) to steel ledgers and
// reinforcing bars (29e6 psi); 30e6 allows for older steel tables. E in ksi (29,000 for steel) or
// in million psi (1.6 for lumber) lands below the range.
constexpr Range kChordEPsi{100000.0, 30000000.0, "psi", {{{0.001, "ksi"}, {1.0e-6, "million psi"}}}};
constexpr Range kGaKipsPerIn{2.0, 200.0, "kips/in", {{{1000.0, "lb/in"}, {}}}};
constexpr Range kHoldDownLb{100.0, 200000.0, "lb", {{{0.001, "kips"}, {}}}};
// The factor on the dead load that resists uplift (0.6 under ASD, 0.9 under LRFD): more than 1
// would count more dead load than there is.
constexpr Bounds kDeadLoadFactor{0.0, false, 1.0, false};

// f'c of the general rows: Table 19.2.1.1's least value up.
constexpr Range kFcAcceptedPsi{2500.0, 20000.0, "psi", {{{0.001, "ksi"}, {}}}};
// ωv runs from 1.0 to its cap of 1.8 (Table 18.10.3.1.2); Ωv is at least 1.0.
constexpr Bounds kOmegaV{1.0, false, 1.8, false};
// Ry and Rt of Table A3.1 lie in 1.1–1.6; 0.13 is 1.3 with a slipped point.
constexpr Bounds kMaterialFactor{1.0, false, 2.0, false};
// A brace between horizontal and vertical.
constexpr Bounds kBraceAngle{0.0, true, 90.0, true};

constexpr KeyRule kRules[] = {
    // Special structural walls (ACI 318-19 §18.10).
    positive("hwcsIn").zero_is_left_out(),  // 0: hw
    positive("huIn").zero_is_left_out(),
    non_negative("nStories"),
    non_negative("mprKipFt"),
    non_negative("deltaUIn"),
    positive("boundaryWidthIn").zero_is_left_out(),  // 0: tw
    non_negative("cIn"),
    positive("acvIn2").zero_is_left_out(),
    non_negative("veKip"),
    positive("vnKip").zero_is_left_out(),
    positive("vAtMnKip").zero_is_left_out(),
    positive("maxSpacingIn").zero_is_left_out(),  // 0: the code's limit alone
    range("rhoBoundary", ranges::kSteelRatio),
    factor("overstrength", kAtLeastOne, "ACI 318-19 Table 18.10.3.1.2").zero_is_left_out(),  // 0: 1.0
    factor("dynamicAmplification", kOmegaV, "ACI 318-19 §18.10.3.1.2").zero_is_left_out(),  // 0: 1.0
    factor("inertiaFactor", kUnitInterval).zero_is_left_out(),                                // 0: 0.5
    finite("lateralKip"),
    // The building blocks take the shear and moment as magnitudes; the whole wall by their sign.
    non_negative("vuKip").in("CswAmplifiedShearInput"),
    non_negative("vuKip").in("CswVerticalExtentInput"),
    non_negative("vuKip").in("CswMinimumThresholdInput"),
    non_negative("vuKip").in("CswMinimumReinforcementInput"),
    non_negative("vuKip").in("CswBarLayoutInput"),
    non_negative("vuKip").in("CswTransverseRatioInput"),
    non_negative("muKipFt").in("CswOverstrengthInput"),
    non_negative("muKipFt").in("CswVerticalExtentInput"),
    non_negative("muKipFt").in("CswTriggerInput"),
    // 0: not given (the number of curtains is then taken as two; the stress method not asked for).
    range("fcPsi", kFcAcceptedPsi).zero_is_left_out().in("CswBarLayoutInput"),
    range("fcPsi", kFcAcceptedPsi).zero_is_left_out().in("CswTriggerInput"),
    // 0: not given (the ratios of other deformed bars).
    range("fyPsi", ranges::kRebarYieldPsi).zero_is_left_out().in("CswMinimumReinforcementInput"),

    // Seismic steel frames (AISC 341).
    factor("Ry", kMaterialFactor, "AISC 341 Table A3.1"),
    factor("Rt", kMaterialFactor, "AISC 341 Table A3.1").zero_is_left_out(),  // enters no number
    range("fyKsi", ranges::kSteelStrengthKsi).in("BracedFrameInput"),
    range("fyKsi", ranges::kSteelStrengthKsi).in("MomentFrameBeam"),
    range("fuKsi", ranges::kSteelStrengthKsi).in("MomentFrameBeam"),
    range("fycKsi", ranges::kSteelStrengthKsi),
    positive("braceLcFt"),
    finite("puBraceKip"),
    finite("tuBraceKip"),
    positive("zeIn3"),
    positive("lhFt"),
    non_negative("shIn"),
    finite("gravityShearKip"),
    finite("pucAboveKip"),
    finite("pucBelowKip"),
    non_negative("gravityCompressionKip"),
    non_negative("gravityTensionReliefKip"),
    non_negative("tensionKip"),
    non_negative("compressionKip"),
    non_negative("postBucklingKip"),
    factor("angleDeg", kBraceAngle).in("BraceLevel"),

    // Braced bays and portal frames: loads of one direction, as magnitudes.
    positive("bayWidthFt"),
    range("eKsi", ranges::kSteelModulusKsi).in("BracedBayInput"),
    range("eKsi", ranges::kSteelModulusKsi).in("PortalFrameInput"),
    positive("heightFt").in("BracedStory"),
    positive("heightFt").in("PortalFrameInput"),
    positive("spanFt").in("PortalFrameInput"),
    positive("braceAreaIn2"),
    non_negative("lateralKip").in("BracedStory"),
    non_negative("lateralKip").in("PortalFrameInput"),
    non_negative("gravityKip"),
    non_negative("gravityLeftKip"),
    non_negative("gravityRightKip"),
    non_negative("leaningGravityKip"),

    // SDPWS shear walls, hold-downs and diaphragms; 0 is a key left out, each check says what it
    // does then. Shears act either way and are taken by their size.
    finite("shearLb"),
    finite("wallShearLb"),
    finite("wPlf"),
    range("nominalUnitShearPlf", kNominalUnitShearPlf).zero_is_left_out(),
    range("chordEPsi", kChordEPsi).zero_is_left_out(),
    range("gaKipsPerIn", kGaKipsPerIn).zero_is_left_out(),
    range("allowableLb", kHoldDownLb).zero_is_left_out(),
    positive("chordAreaIn2").zero_is_left_out(),
    non_negative("unitShearPlf"),
    non_negative("anchorageSlipIn"),
    non_negative("chordSlipSumIn"),
    non_negative("holdDownOffsetIn"),
    non_negative("deadLoadPlf"),
    factor("deadLoadFactor", kDeadLoadFactor),
    non_negative("pierWidthsFt"),
    positive("pierHeightFt").zero_is_left_out(),
};

// Fu of a steel is never below its Fy.
bool fu_not_below_fy(const double* v) { return v[1] >= v[0]; }

// The hold-downs, e in from each end of the segment, leave a moment arm bs − 2e/12.
bool leaves_moment_arm(const double* v) { return 2.0 * v[0] / 12.0 < v[1]; }

constexpr Relation kRelations[] = {
    {"MomentFrameBeam", {"fyKsi", "fuKsi"}, fu_not_below_fy, "Fu must not be below Fy"},
    {"HoldDownParams", {"holdDownOffsetIn", "lengthFt"}, leaves_moment_arm,
     "the hold-down offsets must leave a moment arm across the segment (2e/12 less than bs)"},
};


// The load a shear wall or diaphragm resists: SDPWS reads its nominal unit shear for seismic
// (vs) or wind (vw).
constexpr Spelling kLoadTypes[] = {{"Seismic"}, {"Wind"}};
// The sheathing of a wood shear-wall element (SDPWS Table 4.3A to 4.3D).
constexpr Spelling kWallMaterials[] = {{"WSP"}, {"WSP_UNBLOCKED"}, {"PARTICLEBOARD"}, {"DIAGONAL_LUMBER"}};

constexpr TextRule kTexts[] = {
    text("loadType", kLoadTypes),
    text("material", kWallMaterials).in("ShearWallElementParams"),
};

}  // namespace

RuleTable lateral_capacity_rules() { return {"lateral capacity", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
