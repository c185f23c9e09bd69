// The registry's steel ranges swept through each export that reads the key, and the base
// plates' rule that no answer passes with a negative length, force or thickness among its
// intermediates.
#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace pv::calc::test {
namespace {

constexpr const char* kBending =
    R"({"muKipFt": 266, "methodology": "LRFD", "section": {"shape": "I", "A": 14.7, "d": 18.0, "bf": 7.5,
    "tf": 0.57, "tw": 0.355, "h": 16.05, "Ix": 800, "Zx": 101, "Sx": 88.9, "Iy": 40.1, "ry": 1.65, "J": 1.24,
    "Cw": 3040, "rts": 1.98, "ho": 17.4, "Zy": 13.3, "Sy": 8.57}, "fyKsi": 50, "unbracedLengthFt": 0})";
constexpr const char* kCompression =
    R"({"puKip": 560, "methodology": "ASD", "section": {"shape": "I", "A": 38.8, "d": 14.7, "bf": 14.7, "tf": 1.03,
    "tw": 0.645, "h": 11.2, "Ix": 1530, "Iy": 548, "rx": 6.28, "ry": 3.76, "J": 12.3, "Cw": 25500}, "fyKsi": 50,
    "lcxFt": 30, "lcyFt": 30, "lczFt": 35})";
constexpr const char* kShear =
    R"({"vuKip": 251, "methodology": "LRFD", "section": {"shape": "I", "d": 23.7, "bf": 7.04, "tf": 0.59,
    "tw": 0.43, "h": 21.54}, "fyKsi": 50})";
constexpr const char* kTorsionHss =
    R"({"tuKipFt": 20, "methodology": "LRFD", "section": {"shape": "RectHSS", "B": 6, "H": 6, "t": 0.349}, "fyKsi": 50})";
constexpr const char* kTorsionOpen = R"({"fnKsi": -30, "fvKsi": 10, "fyKsi": 50, "methodology": "LRFD"})";
constexpr const char* kShortening = R"({"puKip": 500, "heightFeet": 14, "A": 38.8, "shorteningRatio": 1000})";
constexpr const char* kWeld =
    R"({"ruKipPerIn": 5, "methodology": "LRFD", "weldSizeIn": 0.3125, "fexxKsi": 70, "baseThicknessIn": 0.5,
    "fyBaseKsi": 50, "fuBaseKsi": 65})";
constexpr const char* kHole =
    R"({"rKip": 50, "methodology": "LRFD", "boltDiaIn": 0.75, "tIn": 1, "fuKsi": 65, "lcIn": 2.1875})";
constexpr const char* kPanel =
    R"({"ruKip": 150, "prKip": 300, "column": {"shape": "I", "A": 26.5, "d": 14.0, "bf": 14.5, "tf": 0.71,
    "tw": 0.44}, "fyKsi": 50, "methodology": "LRFD"})";
constexpr const char* kPlates =
    R"({"ruKip": 300, "column": {"shape": "I", "A": 26.5, "d": 14.0, "bf": 14.5, "tf": 0.71, "tw": 0.44,
    "h": 11.2}, "fyKsi": 50, "lbIn": 0.75, "distanceFromEndIn": 100, "pairedForces": true, "plateWidthIn": 6.5,
    "plateThicknessIn": 0.5, "plateFyKsi": 50, "methodology": "LRFD"})";
constexpr const char* kBearing = R"({"puKip": 700, "methodology": "LRFD", "fcKsi": 3, "bIn": 22, "nIn": 22})";
constexpr const char* kBasePlate =
    R"({"puKip": 700, "vuKip": 60, "methodology": "LRFD", "column": {"shape": "I", "d": 12.7, "bf": 12.2, "tf": 0.9,
    "tw": 0.55}, "bIn": 22, "nIn": 22, "tpIn": 2.0, "fyPlateKsi": 36, "fcKsi": 3, "weldSizeIn": 0.3125,
    "fexxKsi": 70, "lug": {"widthIn": 8, "heightIn": 6, "thicknessIn": 1.25, "groutIn": 2, "fyKsi": 36,
    "fuKsi": 58}})";
constexpr const char* kBrace =
    R"({"system": "SCBF", "configuration": "X", "brace": {"shape": "RectHSS", "A": 9.74, "rx": 2.28, "ry": 2.28,
    "B": 6, "H": 6, "t": 0.465}, "fyKsi": 50, "fuKsi": 62, "Ry": 1.4, "Rt": 1.3, "eKsi": 29000, "braceLcFt": 15,
    "puBraceKip": 250, "tuBraceKip": 300, "methodology": "LRFD"})";
constexpr const char* kJoint =
    R"({"system": "SMF", "columnBelow": {"shape": "I", "A": 68.5, "d": 16.0, "bf": 15.9, "tf": 1.72, "tw": 1.07,
    "h": 11.24, "Zx": 436}, "fycKsi": 50, "pucBelowKip": 500, "beams": [{"section": {"shape": "I", "A": 18.2,
    "d": 23.7, "bf": 7.04, "tf": 0.59, "tw": 0.43, "h": 21.5, "Zx": 153}, "fyKsi": 50, "fuKsi": 65, "Ry": 1.1,
    "lhFt": 25, "shIn": 12, "gravityShearKip": 20, "side": "Left"}], "methodology": "LRFD"})";

TEST(SteelRanges, EveryMaterialKeyIsSweptThroughTheChecksThatReadIt) {
  const RangeSweep sweeps[] = {
      {"bending Fy", "aisc360_16_check_bending", kBending, "fyKsi", {}},
      {"bending E", "aisc360_22_check_bending", kBending, "eKsi", {}},
      {"minor-axis bending Fy", "aisc360_10_check_bending_y", kBending, "fyKsi", {}},
      {"compression Fy", "aisc360_16_check_compression", kCompression, "fyKsi", {}},
      {"compression E", "aisc360_10_check_compression", kCompression, "eKsi", {}},
      {"compression G", "aisc360_22_check_compression", kCompression, "gKsi", {}},
      {"shear Fy", "aisc360_10_check_shear", kShear, "fyKsi", {}},
      {"shear E", "aisc360_16_check_column_shear", kShear, "eKsi", {}},
      {"HSS torsion Fy", "aisc360_16_check_torsion_hss", kTorsionHss, "fyKsi", {}},
      {"HSS torsion E", "aisc360_16_check_torsion_hss", kTorsionHss, "eKsi", {}},
      {"open-section torsion Fy", "aisc360_22_check_torsion_open", kTorsionOpen, "fyKsi", {}},
      {"shortening E", "aisc360_16_check_shortening", kShortening, "eKsi", {}},
      {"fillet weld FEXX", "aisc360_16_check_fillet_weld_line", kWeld, "fexxKsi", {}},
      {"weld base metal Fy", "aisc360_10_check_fillet_weld_line", kWeld, "fyBaseKsi", {}},
      {"weld base metal Fu", "aisc360_22_check_fillet_weld_line", kWeld, "fuBaseKsi", {}},
      {"bolt-hole bearing Fu", "aisc360_22_check_plate_hole_bearing", kHole, "fuKsi", {}},
      {"panel zone Fy", "aisc360_16_check_panel_zone_shear", kPanel, "fyKsi", {}},
      {"flange forces Fy", "aisc360_16_check_column_flange_forces", kPlates, "fyKsi", {}},
      {"continuity plate Fy", "aisc360_16_check_continuity_plates", kPlates, "plateFyKsi", {}},
      {"bearing f'c", "aisc360_16_check_base_plate_concrete_bearing", kBearing, "fcKsi", {}},
      {"plate bending Fy", "aisc360_16_check_base_plate_plate_bending", kBasePlate, "fyPlateKsi",
       {}},
      {"plate bending f'c", "aisc360_22_check_base_plate_plate_bending", kBasePlate, "fcKsi", {}},
      {"biaxial bearing f'c", "aisc360_16_check_base_plate_biaxial", kBasePlate, "fcKsi", {}},
      {"lug local bending plate Fy", "aisc360_10_check_base_plate_lug_local_bending", kBasePlate, "fyPlateKsi",
       {}},
      {"lug bending Fy", "aisc360_16_check_shear_lug_plate_bending", kBasePlate, "lug.fyKsi", {}},
      {"lug rupture Fu", "aisc360_16_check_shear_lug_flexural_rupture", kBasePlate, "lug.fuKsi", {}},
      {"column weld FEXX", "aisc360_22_check_column_to_plate_weld", kBasePlate, "fexxKsi", {}},
      {"lug weld FEXX", "aisc360_16_check_shear_lug_weld", kBasePlate, "fexxKsi", {}},
      {"brace Fy", "lateral_braced_frame_aisc341_16", kBrace, "fyKsi", {}},
      {"brace Fu", "lateral_braced_frame_aisc341_10", kBrace, "fuKsi", {}},
      {"brace E", "lateral_braced_frame_aisc341_16", kBrace, "eKsi", {}},
      {"joint column Fy", "lateral_moment_frame_aisc341_16", kJoint, "fycKsi", {}},
  };
  for (const RangeSweep& s : sweeps) sweep_range(s);
}

// Numbers of an answer's intermediates that are lengths, forces or thicknesses of the plate.
constexpr const char* kNonNegative[] = {"Y", "q", "fp", "Tu", "m", "n", "x", "l", "lambda_n", "tBearing",
                                        "tTension", "tRequired", "bEffective", "hbearing"};

TEST(SteelBasePlates, NoPassingAnswerCarriesANegativeLengthForceOrThickness) {
  const char* exports[] = {"aisc360_16_check_base_plate_plate_bending", "aisc360_16_check_base_plate_plate_bending_uplift",
                           "aisc360_16_check_base_plate_combined_pm", "aisc360_16_check_rigid_plate_validation",
                           "aisc360_10_check_base_plate_combined_pm", "aisc360_22_check_base_plate_plate_bending"};
  struct Geometry {
    double n, b, offset, mux, pu, tu;
  };
  // Plates from the column's own size up, rods from the edge to past the far edge, moments from
  // none to beyond what bearing can balance.
  const Geometry grid[] = {
      {22, 22, 1.5, 0, 700, 0},     {22, 22, 1.5, 250, 376, 0},  {20, 20, 1.5, 250, 376, 0},
      {20, 20, 8.0, 250, 376, 0},   {20, 20, 10.0, 250, 376, 0}, {20, 20, 25.0, 250, 376, 0},
      {20, 20, 3.5, 250, 376, 40},  {13, 13, 1.0, 95, 376, 0},   {12, 20, 1.5, 95, 376, 0},
      {20, 12, 1.5, 95, 376, 0},    {20, 20, 1.5, 95, -50, 30},  {20, 20, 4.0, 0, -50, 30},
      {20, 20, 1.5, 5000, 376, 0},  {16, 16, 1.5, 60, 900, 0},   {24, 24, 2.0, 150, 100, 0},
  };
  for (const char* e : exports) {
    for (const Geometry& g : grid) {
      const std::string json = R"({"puKip": )" + std::to_string(g.pu) + R"(, "muxKipFt": )" + std::to_string(g.mux) +
                               R"(, "tuKip": )" + std::to_string(g.tu) +
                               R"(, "methodology": "LRFD", "column": {"shape": "I", "d": 12.7, "bf": 12.2, "tf": 0.9,
                               "tw": 0.55}, "bIn": )" + std::to_string(g.b) + R"(, "nIn": )" + std::to_string(g.n) +
                               R"(, "tpIn": 2.5, "fyPlateKsi": 36, "fcKsi": 4, "anchorsInTension": 2,
                               "anchorOffsetIn": )" + std::to_string(g.offset) + "}";
      SCOPED_TRACE(std::string(e) + " " + json);
      const Value a = ok(e, json);
      const std::string status = str(a, "status");
      if (status != "OK" && status != "WARN") continue;
      for (const char* k : kNonNegative) {
        const Value& x = at(a, std::string("intermediates.") + k);
        if (x.kind() == Kind::Number) {
          EXPECT_GE(x.as_number(), 0.0) << k << " in " << to_json(a);
        }
      }
    }
  }
}

}  // namespace
}  // namespace pv::calc::test
