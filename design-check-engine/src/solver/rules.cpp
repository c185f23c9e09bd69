// The rule of every numeric input key of the solvers' records. Loads, moments, coordinates and
// positions take any sign (a position off its member is refused with the member, by the solver);
// stiffnesses, section properties and lengths that are divided by must be greater than 0; a
// spring or an axial stiffness may be 0.
#include <array>

#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

// A count of divisions sizes the answer: bounded so that a typo cannot ask for gigabytes.
constexpr Range kDivisions{1.0, 10000.0, "", {}};

// The shear centre lies inside the section: the flange thickness is less than the depth.
bool flange_inside_depth(const double* v) { return v[0] < v[1]; }

constexpr KeyRule kRules[] = {
    // Beams.
    positive("EI"),
    non_negative("EA"),  // 0: axially rigid
    positive("lengthFt").in("BeamGeometry"),
    finite("hinges"),
    range("divisionsPerSpan", kDivisions).zero_is_left_out(),
    non_negative("kyLbPerIn"),
    non_negative("kmzLbInPerRad"),
    finite("startFt").in("BeamLoad"),
    finite("endFt").in("BeamLoad"),
    finite("wStartLbPerFt"),
    finite("wEndLbPerFt"),
    finite("mLbFt"),
    // Columns.
    positive("E"),
    positive("E").zero_is_left_out().in("IShapeStressInput"),    // 0: 29,000,000 psi
    positive("E").zero_is_left_out().in("TorsionAnalyzeInput"),  // 0: 29,000,000 psi
    positive("I"),
    positive("A").in("ColumnAxisInput"),
    positive("A").in("ColumnMaterial"),
    positive("Ix").in("ColumnMaterial"),
    positive("Iy").in("ColumnMaterial"),
    positive("heightFt").in("ColumnGeometry"),
    range("divisions", kDivisions).zero_is_left_out(),
    non_negative("kLbPerIn"),
    finite("zFt"),
    finite("startFt").in("ColumnLoadItem"),
    finite("endFt").in("ColumnLoadItem"),
    finite("exIn"),
    finite("eyIn"),
    // Plane frames.
    finite("x").in("FrameNodeDto"),
    finite("y"),
    positive("A").in("FrameElementDto"),
    non_negative("nodeI"),
    non_negative("nodeJ"),
    non_negative("nodeIndex"),
    non_negative("elementIndex"),
    finite("P"),
    finite("M"),
    finite("startIn"),
    finite("endIn"),
    finite("wStartLbIn"),
    finite("wEndLbIn"),
    finite("Fx"),
    finite("Fy"),
    finite("Mz"),
    non_negative("kx"),
    non_negative("ky"),
    non_negative("kmz"),
    finite("offsetXIn"),
    finite("offsetYIn"),
    finite("stations"),  // taken between 2 and 1001
    // Torsion.
    positive("lengthIn").in("TorsionAnalyzeInput"),
    positive("J").in("TorsionAnalyzeInput"),
    positive("Cw").in("TorsionAnalyzeInput"),
    finite("tLbIn").in("TorsionLoad"),
    finite("mLbInPerIn"),
    finite("mStartLbInPerIn"),
    finite("mEndLbInPerIn"),
    positive("d").in("IShapeStressInput"),
    positive("bf").in("IShapeStressInput"),
    positive("tf").in("IShapeStressInput"),
    positive("tw").in("IShapeStressInput"),
    finite("theta1"),
    finite("theta2"),
    finite("theta3"),
    positive("Wno"),
    positive("Sw1"),
};

constexpr Relation kRelations[] = {
    {"IShapeStressInput", {"tf", "d"}, &flange_inside_depth, "the flange thickness must be less than the depth"},
};


// The loads a plane-frame element carries.
constexpr Spelling kFrameLoadTypes[] = {{"distributed"}, {"point"}, {"moment"}};

constexpr TextRule kTexts[] = {
    text("type", kFrameLoadTypes).in("FrameLoadDto"),
    any_text("caseKey", "the name of a load case"),
    any_text("key", "the name of a load case").in("CaseDef"),
};

}  // namespace

RuleTable solver_rules() { return {"solver", kRules, kRelations, kTexts}; }

}  // namespace pv::calc
