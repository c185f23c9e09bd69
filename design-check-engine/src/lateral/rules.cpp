// The rule of every numeric input key of the ASCE 7 demand records and of the distribution to the
// lines of resistance, and the relations between them. A 0 that a record defaults to and that the
// operation reads as "not given" (`S1`, `TL`, `Omega0`, `computedPeriodS`, `Rs`) is no fault.
#include <array>

#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

// Spectral accelerations typed in %g land a hundred times above their range.
constexpr Range kShortPeriodG{0.001, 6.0, "g", {{{100.0, "%g"}, {}}}};
constexpr Range kLongPeriodG{0.001, 4.0, "g", {{{100.0, "%g"}, {}}}};
// Long-period transition periods of the maps: 4 to 16 s.
constexpr Range kTransitionPeriodS{1.0, 20.0, "s", {}};
// Table 12.2-1 (and Tables 15.4-1, 15.4-2): R 1 to 8, Cd 1 to 6.5, Ω0 1 to 3.
constexpr Range kResponseModification{1.0, 8.0, "", {}};
constexpr Range kDeflectionAmplification{1.0, 8.0, "", {}};
constexpr Range kOverstrength{1.0, 3.0, "", {}};
// Table 1.5-2: Ie 1.0, 1.25 or 1.5; §12.3.4: ρ 1.0 or 1.3.
constexpr Range kImportance{1.0, 1.5, "", {}};
constexpr Range kRedundancy{1.0, 1.3, "", {}};
// Wind: basic and tornado speeds, Table 26.6-1's Kd, §26.8's Kzt = (1 + K1 K2 K3)², the gust factor.
constexpr Range kWindSpeedMph{40.0, 300.0, "mph", {}};
constexpr Range kDirectionality{0.85, 1.0, "", {}};
constexpr Range kTopographic{1.0, 4.0, "", {}};
constexpr Range kGust{0.5, 2.0, "", {}};
constexpr Range kRoofSlopeDeg{0.0, 90.0, "deg", {}};
constexpr Bounds kShare{0.0, false, 1.0, false};
// ASCE 7 permits 0.5 on L in the seismic combinations where L0 is at most 100 psf.
constexpr Bounds kLiveLoadFactor{0.5, false, 1.0, false};

constexpr KeyRule kRules[] = {
    // Site and system parameters.
    range("SS", kShortPeriodG),
    range("SS", kShortPeriodG).zero_is_left_out().in("MultiPeriodSpectrumInput"),
    range("SMS", kShortPeriodG),
    range("SDS", kShortPeriodG),
    range("S1", kLongPeriodG).zero_is_left_out(),
    range("S1", kLongPeriodG).in("SpectrumInput"),
    range("SM1", kLongPeriodG),
    range("SD1", kLongPeriodG),
    range("TL", kTransitionPeriodS).zero_is_left_out(),
    range("R", kResponseModification),
    range("Cd", kDeflectionAmplification),
    range("Omega0", kOverstrength).zero_is_left_out(),
    range("Omega0", kOverstrength).in("AlternativeDiaphragmForceInput"),
    range("Ie", kImportance),
    range("rho", kRedundancy).in("LoadEffectsInput"),
    range("rho", kRedundancy).in("StoryDriftInput"),
    range("rho", kRedundancy).in("StoryDriftLimitInput"),
    range("rho", kRedundancy).in("DiaphragmForceInput"),
    positive("Fa"),
    positive("Fv"),
    non_negative("periods"),
    non_negative("periodS"),
    non_negative("SaG"),
    // Period and base shear.
    positive("hnFt"),
    non_negative("computedPeriodS"),  // 0: not computed
    non_negative("storyCount"),       // read only by periodMethod "storyCount", which needs it
    positive("Ct"),
    positive("Cu"),
    positive("x").in("PeriodOverrides"),
    non_negative("weightKip"),
    // Effective seismic weight.
    non_negative("deadKip"),
    non_negative("areaFt2"),
    non_negative("storageLiveKip"),
    non_negative("partitionPsf"),
    non_negative("equipmentKip"),
    non_negative("flatRoofSnowPsf"),
    non_negative("landscapingKip"),
    // Load effects: D, L and S are load effects of either sign.
    finite("L").in("LoadEffectsInput"),
    finite("S").in("LoadEffectsInput"),
    finite("QE"),
    non_negative("Ecl"),  // 0: no capacity-limited effect given
    factor("liveLoadFactor", kLiveLoadFactor),
    non_negative("minPerimeterBays"),
    // Drift: each story answers for itself, one that cannot be formed is not made and the others are.
    any("heightFt", "a story of no height is not made; the others are").in("DriftStory"),
    any("elasticDisplacementIn", "a story without a finite displacement is not made, nor the one above it"),
    positive("heightFt").in("StoryDriftLimitInput"),
    // Diaphragms and collectors.
    non_negative("wpxKip"),
    non_negative("FxKip"),
    non_negative("FpxKip"),
    non_negative("transferForceKip"),
    factor("collectorFraction", kShare, "the share of the diaphragm force the collector takes"),
    non_negative("Cs"),
    positive("storiesAboveGrade"),
    non_negative("Rs"),  // 0: from the edition's table by diaphragm system and condition
    positive("dimensionFt"),
    non_negative("deltaMaxIn"),
    non_negative("deltaMinIn"),
    // Wind.
    range("windSpeedMph", kWindSpeedMph),
    range("Kd", kDirectionality),
    range("Kzt", kTopographic),
    range("G", kGust).in("MwfrsInput"),
    finite("groundElevationFt"),
    positive("meanRoofHeightFt"),
    positive("lengthFt").in("MwfrsInput"),
    positive("widthFt"),
    range("roofSlopeDeg", kRoofSlopeDeg),
    non_negative("heightsFt"),
    non_negative("leastDimensionFt"),  // 0: no end zones
    positive("Kz"),
    positive("Kh"),
    positive("Ke"),
    non_negative("GCpi"),
    // Distribution to the lines of resistance.
    non_negative("storyForceKip"),
    finite("centerOfMassXFt"),
    finite("centerOfMassYFt"),
    non_negative("dimensionXFt"),
    non_negative("dimensionYFt"),
    factor("Ax", kAtLeastOne, "ASCE 7 §12.8.4.3, Eq. 12.8-14").in("DiaphragmDistributeInput"),
    finite("positionFt"),
    non_negative("stiffnessKipPerIn"),
};

// The ridge is at most twice the mean roof height (the eave is not below the ground), so no wall
// height lies above 2 h; the operation bounds it by the roof's own slope as well.
bool wall_height_below_ridge(const double* v) { return within_printed(v[0], 2.0 * v[1]); }

constexpr Relation kRelations[] = {
    {"MwfrsInput", {"heightsFt", "meanRoofHeightFt"}, &wall_height_below_ridge,
     "a height on the windward wall lies at most at the top of the building, which is not above twice the mean "
     "roof height (a height typed in inches is 12 times too large)"},
};


// The diaphragm systems and conditions of ASCE 7 Table 12.10-1, every edition's; a pair the
// edition does not publish is the check's to refuse.
constexpr Spelling kDiaphragmSystems[] = {
    {"Cast-in-place concrete"}, {"Precast concrete"}, {"Wood sheathed"}, {"Bare steel deck"}};
constexpr Spelling kDiaphragmConditions[] = {
    {"shear-controlled"},            {"flexure-controlled"}, {"elastic design option (EDO)"},
    {"EDO", "elastic design option (EDO)"}, {"basic design option (BDO)"}, {"BDO", "basic design option (BDO)"},
    {"reduced design option (RDO)"}, {"RDO", "reduced design option (RDO)"}, {"special seismic requirements"},
    {"other"}};

constexpr TextRule kTexts[] = {
    text("diaphragmSystem", kDiaphragmSystems).in("AlternativeDiaphragmForceInput"),
    text("condition", kDiaphragmConditions).in("AlternativeDiaphragmForceInput"),
    any_text("unit", "the unit of QE and D, which the answer's effects carry").in("LoadEffectsInput"),
};

}  // namespace

RuleTable lateral_rules() { return {"lateral", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
