// The rule of every numeric input key of the family's records, and the relations between them.
// Every row names its record: the steel keys ("t", "D", "lbIn", "cb") mean something of their own
// here. Keys of the general table (A, d, bf, tf, tw, h, Ix, Iy, J, Cw, fyKsi, eKsi, phi, ...) take
// its rows.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/ranges.hpp"
#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

// A weld's load angle enters through |sin θ|: either sign, and a turn either way.
constexpr Range kWeldAngleDeg{-360.0, 360.0, "deg", {}};
// A stress of the open-section torsion check: a buckling stress may lie far below Fy.
constexpr Range kStressKsi{0.0, 150.0, "ksi", {{{1000.0, "psi"}, {}}}};
// Cb of F1-1 = 12.5 Mmax / (2.5 Mmax + 3 MA + 4 MB + 3 MC) lies in [1, 5]: 1 under a uniform
// moment, 12.5/2.5 with MA = MB = MC = 0. 360-10, -16 and -22 set no cap of their own (the 3.0
// belonged to the older form with Rm), so anything F1-1 can give is taken.
constexpr Bounds kCb{1.0, false, 5.0, false};
// L/240 is 240: a ratio of 1 or less is the limit typed as a fraction. 0 is a limit not asked for.
constexpr Bounds kSpanRatio{1.0, true, 1e300, false};
constexpr std::string_view kSpanRatioWhy = "a span ratio: 240 for L/240";
// Cd is 1.0, or 2.0 for the brace nearest the inflection point in reverse curvature.
constexpr Bounds kCd{1.0, false, 2.0, false};

constexpr KeyRule kRules[] = {
    // SteelSection: properties of the caller's table; 0 is a property left out, which each
    // check names among the missing ones.
    positive("B").zero_is_left_out().in("SteelSection"),
    positive("H").zero_is_left_out().in("SteelSection"),
    positive("t").zero_is_left_out().in("SteelSection"),
    positive("D").zero_is_left_out().in("SteelSection"),
    positive("Sx").zero_is_left_out().in("SteelSection"),
    positive("Sy").zero_is_left_out().in("SteelSection"),
    positive("Zx").zero_is_left_out().in("SteelSection"),
    positive("Zy").zero_is_left_out().in("SteelSection"),
    positive("rx").zero_is_left_out().in("SteelSection"),
    positive("ry").zero_is_left_out().in("SteelSection"),
    positive("rts").zero_is_left_out().in("SteelSection"),
    positive("ho").zero_is_left_out().in("SteelSection"),
    positive("roBar").zero_is_left_out().in("SteelSection"),
    // H = 1 − (xo² + yo²)/r̄o² of E4.
    factor("hFlex", kUnitInterval).zero_is_left_out().in("SteelSection"),

    // Overrides: φ takes the general row; Ω and φ are also held to §B3 by the checks, which cite
    // the edition's numbering.
    // φ in (0, 1] and Ω ≥ 1 are §B3's: the checks word them with the edition's numbering.
    finite("phi").in("SteelOverrides"),
    finite("omega").in("SteelOverrides"),
    factor("cb", kCb, "Cb of F1-1").in("SteelOverrides"),

    // Members.
    factor("cb", kCb, "Cb of F1-1").in("SteelBendingInput"),
    range("gKsi", ranges::kSteelShearModulusKsi).zero_is_left_out().in("SteelCompressionInput"),
    non_negative("lcxFt").in("SteelCompressionInput"),  // an explicit 0 is a braced axis
    non_negative("lcyFt").in("SteelCompressionInput"),
    non_negative("lczFt").in("SteelCompressionInput"),
    positive("stiffenerSpacingIn").zero_is_left_out().in("SteelShearInput"),  // 0: unstiffened
    positive("lvFt").zero_is_left_out().in("SteelShearInput"),
    non_negative("pcKip").in("SteelInteractionInput"),  // 0: no axial strength given
    non_negative("mcxKipFt").in("SteelInteractionInput"),
    non_negative("mcyKipFt").in("SteelInteractionInput"),
    finite("mrxKipFt").in("SteelInteractionInput"),
    finite("mryKipFt").in("SteelInteractionInput"),
    finite("tuKipFt").in("TorsionHssInput"),
    finite("fnKsi").in("TorsionOpenInput"),
    finite("fvKsi").in("TorsionOpenInput"),
    range("fcrKsi", kStressKsi).in("TorsionOpenInput"),  // 0: not given, Fy governs
    finite("deltaLiveIn").in("SteelDeflectionInput"),
    finite("deltaTotalIn").in("SteelDeflectionInput"),
    factor("liveRatio", kSpanRatio, kSpanRatioWhy).zero_is_left_out().in("SteelDeflectionInput"),
    factor("totalRatio", kSpanRatio, kSpanRatioWhy).zero_is_left_out().in("SteelDeflectionInput"),
    factor("shorteningRatio", kSpanRatio, kSpanRatioWhy).zero_is_left_out().in("SteelShorteningInput"),

    // Moment diagrams: stations and the segment are coordinates along the member.
    finite("mKipFt").in("MomentDiagramInput"),
    finite("startFt").in("MomentDiagramInput"),
    finite("endFt").in("MomentDiagramInput"),

    // Point bracing.
    positive("hoIn").zero_is_left_out().in("BeamBracingInput"),
    positive("lbrFt").zero_is_left_out().in("BeamBracingInput"),
    positive("braceStiffnessKipPerIn").zero_is_left_out().in("BeamBracingInput"),
    positive("braceStrengthKip").zero_is_left_out().in("BeamBracingInput"),
    factor("cd", kCd, "Cd of Appendix 6").zero_is_left_out().in("BeamBracingInput"),

    // Connections.
    finite("ruKipPerIn").in("FilletWeldLineInput"),
    positive("weldSizeIn").zero_is_left_out().in("FilletWeldLineInput"),
    range("fexxKsi", ranges::kWeldStrengthKsi).zero_is_left_out().in("FilletWeldLineInput"),
    range("angleDeg", kWeldAngleDeg).in("FilletWeldLineInput"),
    positive("baseThicknessIn").zero_is_left_out().in("FilletWeldLineInput"),  // 0: base metal not checked
    range("fyBaseKsi", ranges::kSteelStrengthKsi).zero_is_left_out().in("FilletWeldLineInput"),
    range("fuBaseKsi", ranges::kSteelStrengthKsi).zero_is_left_out().in("FilletWeldLineInput"),
    finite("rKip").in("PlateHoleBearingInput"),
    positive("boltDiaIn").zero_is_left_out().in("PlateHoleBearingInput"),
    finite("ruKip").in("PanelZoneInput"),
    non_negative("doublerThicknessIn").in("PanelZoneInput"),  // 0: no doubler
    finite("ruKip").in("FlangeForceInput"),
    non_negative("lbIn").in("FlangeForceInput"),              // 0: a force at a point
    non_negative("distanceFromEndIn").in("FlangeForceInput"),  // 0: at the member end
    positive("plateWidthIn").zero_is_left_out().in("FlangeForceInput"),
    positive("plateThicknessIn").zero_is_left_out().in("FlangeForceInput"),
    range("plateFyKsi", ranges::kSteelStrengthKsi).zero_is_left_out().in("FlangeForceInput"),

    // Base plates and shear lugs.
    range("fcKsi", ranges::kConcreteStrengthKsi).zero_is_left_out().in("BasePlateBearingInput"),
    positive("nIn").zero_is_left_out().in("BasePlateBearingInput"),
    finite("muxKipFt").in("BasePlateInput"),
    finite("tuKip").in("BasePlateInput"),
    positive("nIn").zero_is_left_out().in("BasePlateInput"),
    positive("tpIn").zero_is_left_out().in("BasePlateInput"),
    range("fyPlateKsi", ranges::kSteelStrengthKsi).zero_is_left_out().in("BasePlateInput"),
    range("fcKsi", ranges::kConcreteStrengthKsi).zero_is_left_out().in("BasePlateInput"),
    non_negative("anchorOffsetIn").in("BasePlateInput"),
    non_negative("anchorsInTension").in("BasePlateInput"),
    positive("weldSizeIn").zero_is_left_out().in("BasePlateInput"),
    range("fexxKsi", ranges::kWeldStrengthKsi).zero_is_left_out().in("BasePlateInput"),
    positive("widthIn").zero_is_left_out().in("ShearLug"),
    positive("thicknessIn").zero_is_left_out().in("ShearLug"),
    non_negative("groutIn").in("ShearLug"),  // 0: the lug bears from the plate down
};

constexpr double kPi = 3.14159265358979323846;

// Relations. "At most" bounds that a real section meets exactly allow the rounding of printed
// values; strict ones that no real section comes near take none.

// Sx ≤ Zx (the shape factor is at least 1): Zx and Sx swapped is refused. Sy ≤ Zy likewise.
bool modulus_at_most_plastic(const double* v) { return within_printed(v[0], v[1]); }
// tw < bf: a web (or a double angle's leg) is thinner than the flange is wide.
bool thinner_than_wide(const double* v) { return v[0] < v[1]; }
// A radius of gyration is at most the farthest fibre's distance from the axis: half the width
// across a symmetric axis, the whole width across another.
bool radius_within_half(const double* v) { return within_printed(v[0], v[1] / 2.0); }
bool radius_within_whole(const double* v) { return within_printed(v[0], v[1]); }
// A tube's wall is thinner than half the tube.
bool wall_below_half(const double* v) { return v[0] < v[1] / 2.0; }
// The design wall is 0.93 of the nominal, so the area, modulus or plastic modulus of a round tube
// of D and the nominal t is at most 1/0.93 (1.075) times the table's; 1.25 leaves room for every
// round HSS and pipe, while a wall typed in mm (25.4 times) is far beyond it. A wall in mm is often
// still below D/2 (20 x 0.174 in: D/t 115, in mm 4.5), and the least D/t of the shapes made
// (2.9 for the 1/2 in double-extra-strong pipe of B36.10) is below that, so no least D/t serves.
constexpr double kRoundWall = 1.25;
bool round_wall_area(const double* v) {  // t, D, A
  const double t = v[0], D = v[1];
  return kPi * t * (D - t) <= kRoundWall * v[2];
}
bool round_wall_modulus(const double* v) {  // t, D, Sx
  const double t = v[0], D = v[1], d = std::max(0.0, D - 2.0 * t);
  return kPi * (std::pow(D, 4) - std::pow(d, 4)) / (32.0 * D) <= kRoundWall * v[2];
}
bool round_wall_plastic(const double* v) {  // t, D, Zx
  const double t = v[0], D = v[1], d = std::max(0.0, D - 2.0 * t);
  return (std::pow(D, 3) - std::pow(d, 3)) / 6.0 <= kRoundWall * v[2];
}
// A rectangular tube's walls with square corners, 2t(B + H − 2t), exceed the table's area (corner
// radii of 2t, design wall 0.93 t) by at most about 22 % (HSS 3x3x1/2); 1.5 is beyond every shape
// made, and a wall in mm (25.4 times) far beyond 1.5.
bool rect_wall_area(const double* v) {  // t, B, H, A
  const double t = v[0], B = v[1], H = v[2];
  return 2.0 * t * (B + H - 2.0 * t) <= 1.5 * v[3];
}
// §F13.2 limits the web of an I-shaped member: h/tw at most 12.0 √(E/Fy) for a/h ≤ 1.5 and
// 0.42 E/Fy (360-10) or 0.40 E/Fy (360-16, -22) beyond. The larger of all three is taken, so no
// edition's girder is refused; E is 29,000 ksi.
bool web_within_f13(double h, double tw, double Fy) {
  constexpr double E = 29000.0;
  const double limit = std::max(12.0 * std::sqrt(E / Fy), 0.42 * E / Fy);
  return within_printed(h / tw, limit);
}
bool web_h_within_f13(const double* v) { return web_within_f13(v[0], v[1], v[2]); }  // h, tw, Fy
// A welded girder's h is d − 2tf; a rolled shape's is less, so this side of it is never the closer.
bool web_d_within_f13(const double* v) { return web_within_f13(v[0] - 2.0 * v[1], v[2], v[3]); }  // d, tf, tw, Fy

constexpr std::string_view kPlastic = "Z must be at least S, as a plastic modulus is never below the elastic one";
constexpr std::string_view kThin = "tw must be less than bf, as a web is thinner than the flange is wide";
constexpr std::string_view kHalfWidth = "a radius of gyration cannot exceed half the section's width across its axis";
constexpr std::string_view kWholeWidth = "a radius of gyration cannot exceed the section's width across its axis";
constexpr std::string_view kHalfTube = "an HSS wall must be thinner than half the tube";
constexpr std::string_view kRoundWallWhy =
    "the tube's D and t give over 1.25 times this property, more than any round HSS or pipe has (its design "
    "wall is 0.93 t)";
constexpr std::string_view kRectWallWhy =
    "the tube's B, H and t give over 1.5 times this area, more than any rectangular HSS has";
constexpr std::string_view kF13 =
    "h/tw exceeds the limit of §F13.2 for I-shaped members, the larger of 12.0 √(E/Fy) and 0.42 E/Fy with "
    "E 29,000 ksi";

constexpr Relation kRelations[] = {
    {"SteelSection", {"Sx", "Zx"}, modulus_at_most_plastic, kPlastic},
    {"SteelSection", {"Sy", "Zy"}, modulus_at_most_plastic, kPlastic},
    {"SteelSection", {"tw", "bf"}, thinner_than_wide, kThin, "shape", "I"},
    {"SteelSection", {"tw", "bf"}, thinner_than_wide, kThin, "shape", "C"},
    {"SteelSection", {"tw", "bf"}, thinner_than_wide, kThin, "shape", "Tee"},
    {"SteelSection", {"tw", "bf"}, thinner_than_wide, kThin, "shape", "DoubleAngle"},
    {"SteelSection", {"rx", "d"}, radius_within_half, kHalfWidth, "shape", "I"},
    {"SteelSection", {"ry", "bf"}, radius_within_half, kHalfWidth, "shape", "I"},
    {"SteelSection", {"rx", "d"}, radius_within_half, kHalfWidth, "shape", "C"},
    {"SteelSection", {"ry", "bf"}, radius_within_whole, kWholeWidth, "shape", "C"},
    {"SteelSection", {"rx", "d"}, radius_within_whole, kWholeWidth, "shape", "Tee"},
    {"SteelSection", {"ry", "bf"}, radius_within_half, kHalfWidth, "shape", "Tee"},
    {"SteelSection", {"rx", "d"}, radius_within_whole, kWholeWidth, "shape", "DoubleAngle"},
    {"SteelSection", {"rx", "H"}, radius_within_half, kHalfWidth, "shape", "RectHSS"},
    {"SteelSection", {"ry", "B"}, radius_within_half, kHalfWidth, "shape", "RectHSS"},
    {"SteelSection", {"t", "B"}, wall_below_half, kHalfTube, "shape", "RectHSS"},
    {"SteelSection", {"t", "H"}, wall_below_half, kHalfTube, "shape", "RectHSS"},
    {"SteelSection", {"t", "B", "H", "A"}, rect_wall_area, kRectWallWhy, "shape", "RectHSS"},
    {"SteelSection", {"rx", "D"}, radius_within_half, kHalfWidth, "shape", "RoundHSS"},
    {"SteelSection", {"ry", "D"}, radius_within_half, kHalfWidth, "shape", "RoundHSS"},
    {"SteelSection", {"t", "D"}, wall_below_half, kHalfTube, "shape", "RoundHSS"},
    {"SteelSection", {"t", "D", "A"}, round_wall_area, kRoundWallWhy, "shape", "RoundHSS"},
    {"SteelSection", {"t", "D", "Sx"}, round_wall_modulus, kRoundWallWhy, "shape", "RoundHSS"},
    {"SteelSection", {"t", "D", "Zx"}, round_wall_plastic, kRoundWallWhy, "shape", "RoundHSS"},
    {"SteelSection", {"rx", "d"}, radius_within_half, kHalfWidth, "shape", "RectBar"},
    {"SteelSection", {"ry", "t"}, radius_within_half, kHalfWidth, "shape", "RectBar"},
    {"SteelSection", {"rx", "D"}, radius_within_half, kHalfWidth, "shape", "RoundBar"},
    {"SteelSection", {"ry", "D"}, radius_within_half, kHalfWidth, "shape", "RoundBar"},
    {"SteelBendingInput", {"section.h", "section.tw", "fyKsi"}, web_h_within_f13, kF13, "section.shape", "I"},
    {"SteelBendingInput", {"section.d", "section.tf", "section.tw", "fyKsi"}, web_d_within_f13, kF13,
     "section.shape", "I"},
    {"SteelShearInput", {"section.h", "section.tw", "fyKsi"}, web_h_within_f13, kF13, "section.shape", "I"},
    {"SteelShearInput", {"section.d", "section.tf", "section.tw", "fyKsi"}, web_d_within_f13, kF13,
     "section.shape", "I"},
};


// The section shapes the checks know, with the names of the rolled shapes that are each of them
// (AISC Manual Part 1): W, S, M and HP are I-shapes, WT, MT and ST tees, MC channels, L angles,
// 2L double angles, a pipe a round hollow section and a plate a rectangular bar. "HSS" alone is
// either hollow shape and is not taken.
constexpr Spelling kShapes[] = {
    {"I"},        {"W", "I"},           {"S", "I"},         {"M", "I"},       {"HP", "I"},
    {"C"},        {"MC", "C"},          {"Tee"},            {"WT", "Tee"},    {"MT", "Tee"},
    {"ST", "Tee"}, {"DoubleAngle"},     {"2L", "DoubleAngle"}, {"Angle"},     {"L", "Angle"},
    {"RectHSS"},  {"RoundHSS"},         {"Pipe", "RoundHSS"}, {"RectBar"},    {"PL", "RectBar"},
    {"Plate", "RectBar"}, {"RoundBar"},
};
// The axis a shear acts along: "x" is the strong axis (the web), "y" the weak one.
constexpr Spelling kShearAxes[] = {{"x"}, {"y"}};

constexpr TextRule kTexts[] = {
    text("shape", kShapes).in("SteelSection"),
    text("axis", kShearAxes).in("SteelShearInput"),
};

}  // namespace

RuleTable steel_rules() { return {"steel", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
