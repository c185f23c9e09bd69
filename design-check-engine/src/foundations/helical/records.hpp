#pragma once
// Records of the helical pile check: shaft dimensions in inches, strengths psi, forces lb,
// plate depths and lengths in ft, soil capacity psf.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/check_result.hpp"
#include "common/object.hpp"
#include "pv/value/record.hpp"

namespace pv::calc::foundations::helical {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

enum class ShaftShape { Round, Square };
enum class MovementMode { Compression, Tension, Reversal };
enum class BucklingPosture { SoilBraced, Unbraced };

struct HelicalPlate {
  double diameterIn = 0.0, depthFt = 0.0;
};

struct HelicalProfile {
  ShaftShape shaftShape = ShaftShape::Round;
  double shaftOuterIn = 0.0;  // outside diameter, or the side of a square bar
  double shaftWallIn = 0.0;   // round pipe wall; 0 = solid
  double shaftFyPsi = 0.0;
  double shaftEPsi = 0.0;     // 0: 29e6
  double mechanicalCompressionLb = 0.0, mechanicalTensionLb = 0.0;  // rated ultimate; 0: Fy x shaft area
  std::vector<HelicalPlate> plates;
};

struct HelicalPileInput {
  HelicalProfile profile;
  double qUltSoilPsf = 0.0;
  std::optional<double> fs, fsMechanical;  // absent: 2.0
  MovementMode movementMode = MovementMode::Compression;
  BucklingPosture bucklingPosture = BucklingPosture::SoilBraced;
  double unbracedLengthFt = 0.0, bucklingKFactor = 0.0;
  double requiredReactionLb = 0.0, requiredReversalLb = 0.0;
  std::string comboName;
};

// The answer (`HelicalResult`): the pile's numbers, its checks, the refusals and the combination.
struct HelicalResult {
  Object pile;                      // plates to governingTension
  std::vector<CheckResult> checks;  // each in the footing shape
  std::vector<Object> refusals;     // {code, message}
  std::string combo;
};
void encode_value(value::Builder& out, const HelicalResult& r);
// A refused input: a refusal naming it ("non-finite-input", "out-of-range", or "input-refused")
// and every check not made; an answer that refused its input itself keeps its own refusals.
void refuse_answer(HelicalResult& r, std::string_view note);

template <>
struct EnumTraits<ShaftShape> {
  static constexpr std::string_view name = "ShaftShape";
  static constexpr std::array variants = {value::variant("Round", ShaftShape::Round),
                                          value::variant("Square", ShaftShape::Square)};
};
template <>
struct EnumTraits<MovementMode> {
  static constexpr std::string_view name = "MovementMode";
  static constexpr std::array variants = {value::variant("Compression", MovementMode::Compression),
                                          value::variant("Tension", MovementMode::Tension),
                                          value::variant("Reversal", MovementMode::Reversal)};
};
template <>
struct EnumTraits<BucklingPosture> {
  static constexpr std::string_view name = "BucklingPosture";
  static constexpr std::array variants = {value::variant("SoilBraced", BucklingPosture::SoilBraced),
                                          value::variant("Unbraced", BucklingPosture::Unbraced)};
};
template <>
struct RecordTraits<HelicalPlate> {
  using R = HelicalPlate;
  static constexpr std::string_view name = "HelicalPlate";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {field<&R::diameterIn>("diameterIn"), field<&R::depthFt>("depthFt")};
};
template <>
struct RecordTraits<HelicalProfile> {
  using R = HelicalProfile;
  static constexpr std::string_view name = "HelicalProfile";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::shaftShape>("shaftShape"),
      field<&R::shaftOuterIn>("shaftOuterIn"),
      defaulted<&R::shaftWallIn>("shaftWallIn"),
      defaulted<&R::shaftFyPsi>("shaftFyPsi"),
      defaulted<&R::shaftEPsi>("shaftEPsi"),
      defaulted<&R::mechanicalCompressionLb>("mechanicalCompressionLb"),
      defaulted<&R::mechanicalTensionLb>("mechanicalTensionLb"),
      defaulted<&R::plates>("plates")};
};
template <>
struct RecordTraits<HelicalPileInput> {
  using R = HelicalPileInput;
  static constexpr std::string_view name = "HelicalPileInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::profile>("profile"),
      field<&R::qUltSoilPsf>("qUltSoilPsf"),
      optional<&R::fs>("fs"),
      optional<&R::fsMechanical>("fsMechanical"),
      defaulted<&R::movementMode>("movementMode"),
      defaulted<&R::bucklingPosture>("bucklingPosture"),
      defaulted<&R::unbracedLengthFt>("unbracedLengthFt"),
      defaulted<&R::bucklingKFactor>("bucklingKFactor"),
      defaulted<&R::requiredReactionLb>("requiredReactionLb"),
      defaulted<&R::requiredReversalLb>("requiredReversalLb"),
      defaulted<&R::comboName>("comboName")};
};

}  // namespace pv::calc::foundations::helical
