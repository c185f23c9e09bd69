#pragma once
// Input records of the steel checks (one set for the three AISC 360 editions). Kips, inches,
// ksi; moments in kip-ft and lengths in feet where the key says so. Section properties are the
// caller's tabulated values: nothing here looks a shape up by name.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pv/value/record.hpp"

namespace pv::calc::steel {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

struct SteelSection {
  std::string shape;  // "I", "C", "Tee", "DoubleAngle", "Angle", "RectHSS", "RoundHSS", "RectBar", "RoundBar"
  bool builtUp = false;
  double A = 0, d = 0, bf = 0, tf = 0, tw = 0, h = 0;
  double Ix = 0, Zx = 0, Sx = 0, rx = 0, Iy = 0, Zy = 0, Sy = 0, ry = 0;
  double J = 0, Cw = 0, rts = 0, ho = 0, roBar = 0, hFlex = 0;
  double B = 0, H = 0, t = 0, D = 0;
};

struct SteelOverrides {
  std::optional<double> phi, omega, cb;
};

struct SteelBendingInput {
  double muKipFt = 0;
  std::string comboName, methodology;
  SteelSection section;
  double fyKsi = 0, eKsi = 0;
  std::optional<double> unbracedLengthFt;  // absent: not braced (0 is braced)
  std::optional<double> cb;
  bool stemInCompression = false;
  std::optional<SteelOverrides> overrides;
};

struct SteelCompressionInput {
  double puKip = 0;
  std::string comboName, methodology;
  SteelSection section;
  double fyKsi = 0, eKsi = 0, gKsi = 0;
  std::optional<double> lcxFt, lcyFt, lczFt;  // absent: the other axis's length (0 is braced)
  std::optional<SteelOverrides> overrides;
};

struct SteelShearInput {
  double vuKip = 0;
  std::string comboName, methodology;
  SteelSection section;
  double fyKsi = 0, eKsi = 0;
  std::string axis;  // "x" (default) or "y"
  double stiffenerSpacingIn = 0;
  bool tensionField = false, endPanel = false;
  double lvFt = 0;
  std::optional<SteelOverrides> overrides;
};

struct SteelInteractionInput {
  double prKip = 0, pcKip = 0, mrxKipFt = 0, mcxKipFt = 0, mryKipFt = 0, mcyKipFt = 0;
  bool axialTension = false;
  std::string comboName, methodology;
};

struct MomentDiagramInput {
  std::vector<double> xFt, mKipFt;
  double startFt = 0, endFt = 0;
  bool transverseLoading = false;
};

struct CbResult {
  bool available = true;
  double cb = 1.0, mMaxKipFt = 0, mAKipFt = 0, mBKipFt = 0, mCKipFt = 0;
  std::string codeRef, note;
};

struct CmResult {
  bool available = true;
  double cm = 1.0, m1KipFt = 0, m2KipFt = 0, ratio = 0;
  std::string curvature;
  bool transverse = false;
  std::string codeRef, note;
};

// The not-made form of a factor from a diagram: available false, the factor at its conservative
// 1.0 and no moments. The refused number's note replaces any the function gave: a station that is
// not a number also makes the segment look empty.
inline void refuse_answer(CbResult& r, std::string_view note) {
  r = CbResult{.available = false, .codeRef = std::move(r.codeRef), .note = std::string(note)};
}
inline void refuse_answer(CmResult& r, std::string_view note) {
  r = CmResult{.available = false, .codeRef = std::move(r.codeRef), .note = std::string(note)};
}

struct BeamBracingInput {
  double mrKipFt = 0, hoIn = 0, lbrFt = 0, cd = 0, braceStiffnessKipPerIn = 0, braceStrengthKip = 0;
  std::string comboName, methodology;
};

struct SteelDeflectionInput {
  double deltaLiveIn = 0, deltaTotalIn = 0, lengthFeet = 0, liveRatio = 0, totalRatio = 0;
  bool cantilever = false;
  std::string comboName;
};

struct SteelShorteningInput {
  double puKip = 0, heightFeet = 0, A = 0, eKsi = 0, shorteningRatio = 0;
  std::string comboName;
};

struct FilletWeldLineInput {
  double ruKipPerIn = 0;
  std::string comboName, methodology;
  double weldSizeIn = 0, fexxKsi = 0, angleDeg = 0, baseThicknessIn = 0, fyBaseKsi = 0, fuBaseKsi = 0;
};

struct BasePlateBearingInput {
  double puKip = 0;
  std::string comboName, methodology;
  double fcKsi = 0, bIn = 0, nIn = 0, a2In2 = 0;
  std::optional<SteelOverrides> overrides;
};

struct PlateHoleBearingInput {
  double rKip = 0;
  std::string comboName, methodology;
  double boltDiaIn = 0, tIn = 0, fuKsi = 0, lcIn = 0;
  bool deformationNotConsidered = false;
};

struct PanelZoneInput {
  double ruKip = 0, prKip = 0;
  SteelSection column;
  double fyKsi = 0, dbIn = 0;
  bool deformationConsidered = false;
  double doublerThicknessIn = 0;
  std::string comboName, methodology;
};

struct FlangeForceInput {
  double ruKip = 0;
  SteelSection column;
  double fyKsi = 0, lbIn = 0, distanceFromEndIn = 0;
  bool tension = false, pairedForces = false;
  double plateWidthIn = 0, plateThicknessIn = 0, plateFyKsi = 0;
  std::string comboName, methodology;
};

struct ShearLug {
  double widthIn = 0, heightIn = 0, thicknessIn = 0, groutIn = 0, fyKsi = 0, fuKsi = 0;
};

struct BasePlateInput {
  double puKip = 0, muxKipFt = 0, muyKipFt = 0, vuKip = 0, tuKip = 0;
  SteelSection column;
  double bIn = 0, nIn = 0, tpIn = 0, fyPlateKsi = 0, fcKsi = 0, a2In2 = 0, anchorOffsetIn = 0, anchorsInTension = 0;
  double weldSizeIn = 0, fexxKsi = 0;
  std::optional<ShearLug> lug;
  std::string comboName, methodology;
};

struct TorsionHssInput {
  double tuKipFt = 0;
  std::string comboName, methodology;
  SteelSection section;
  double fyKsi = 0, eKsi = 0, lengthFeet = 0;
};

struct TorsionOpenInput {
  double fnKsi = 0, fvKsi = 0, fcrKsi = 0, fyKsi = 0;
  std::string comboName, methodology;
};

template <>
struct RecordTraits<SteelSection> {
  using R = SteelSection;
  static constexpr std::string_view name = "SteelSection";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::shape>("shape"), defaulted<&R::builtUp>("builtUp"), defaulted<&R::A>("A"),
      defaulted<&R::d>("d"),     defaulted<&R::bf>("bf"),           defaulted<&R::tf>("tf"),
      defaulted<&R::tw>("tw"),   defaulted<&R::h>("h"),             defaulted<&R::Ix>("Ix"),
      defaulted<&R::Zx>("Zx"),   defaulted<&R::Sx>("Sx"),           defaulted<&R::rx>("rx"),
      defaulted<&R::Iy>("Iy"),   defaulted<&R::Zy>("Zy"),           defaulted<&R::Sy>("Sy"),
      defaulted<&R::ry>("ry"),   defaulted<&R::J>("J"),             defaulted<&R::Cw>("Cw"),
      defaulted<&R::rts>("rts"), defaulted<&R::ho>("ho"),           defaulted<&R::roBar>("roBar"),
      defaulted<&R::hFlex>("hFlex"), defaulted<&R::B>("B"),         defaulted<&R::H>("H"),
      defaulted<&R::t>("t"),     defaulted<&R::D>("D")};
};

template <>
struct RecordTraits<SteelOverrides> {
  using R = SteelOverrides;
  static constexpr std::string_view name = "SteelOverrides";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {optional<&R::phi>("phi"), optional<&R::omega>("omega"),
                                        optional<&R::cb>("cb")};
};

template <>
struct RecordTraits<SteelBendingInput> {
  using R = SteelBendingInput;
  static constexpr std::string_view name = "SteelBendingInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::muKipFt>("muKipFt"),   defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), field<&R::section>("section"),
      defaulted<&R::fyKsi>("fyKsi"),       defaulted<&R::eKsi>("eKsi"),
      optional<&R::unbracedLengthFt>("unbracedLengthFt"), optional<&R::cb>("cb"),
      defaulted<&R::stemInCompression>("stemInCompression"), optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<SteelCompressionInput> {
  using R = SteelCompressionInput;
  static constexpr std::string_view name = "SteelCompressionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::puKip>("puKip"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), field<&R::section>("section"),
      defaulted<&R::fyKsi>("fyKsi"), defaulted<&R::eKsi>("eKsi"), defaulted<&R::gKsi>("gKsi"),
      optional<&R::lcxFt>("lcxFt"), optional<&R::lcyFt>("lcyFt"), optional<&R::lczFt>("lczFt"),
      optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<SteelShearInput> {
  using R = SteelShearInput;
  static constexpr std::string_view name = "SteelShearInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::vuKip>("vuKip"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), field<&R::section>("section"),
      defaulted<&R::fyKsi>("fyKsi"), defaulted<&R::eKsi>("eKsi"), defaulted<&R::axis>("axis"),
      defaulted<&R::stiffenerSpacingIn>("stiffenerSpacingIn"), defaulted<&R::tensionField>("tensionField"),
      defaulted<&R::endPanel>("endPanel"), defaulted<&R::lvFt>("lvFt"), optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<SteelInteractionInput> {
  using R = SteelInteractionInput;
  static constexpr std::string_view name = "SteelInteractionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::prKip>("prKip"),       defaulted<&R::pcKip>("pcKip"),
      defaulted<&R::mrxKipFt>("mrxKipFt"), defaulted<&R::mcxKipFt>("mcxKipFt"),
      defaulted<&R::mryKipFt>("mryKipFt"), defaulted<&R::mcyKipFt>("mcyKipFt"),
      defaulted<&R::axialTension>("axialTension"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<MomentDiagramInput> {
  using R = MomentDiagramInput;
  static constexpr std::string_view name = "MomentDiagramInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::xFt>("xFt"), defaulted<&R::mKipFt>("mKipFt"), defaulted<&R::startFt>("startFt"),
      defaulted<&R::endFt>("endFt"), defaulted<&R::transverseLoading>("transverseLoading")};
};

template <>
struct RecordTraits<CbResult> {
  using R = CbResult;
  static constexpr std::string_view name = "CbResult";
  static constexpr std::array fields = {
      defaulted<&R::available>("available"), defaulted<&R::cb>("cb"), defaulted<&R::mMaxKipFt>("mMaxKipFt"),
      defaulted<&R::mAKipFt>("mAKipFt"),     defaulted<&R::mBKipFt>("mBKipFt"),
      defaulted<&R::mCKipFt>("mCKipFt"),     defaulted<&R::codeRef>("codeRef"), defaulted<&R::note>("note")};
};

template <>
struct RecordTraits<CmResult> {
  using R = CmResult;
  static constexpr std::string_view name = "CmResult";
  static constexpr std::array fields = {
      defaulted<&R::available>("available"), defaulted<&R::cm>("cm"),       defaulted<&R::m1KipFt>("m1KipFt"),
      defaulted<&R::m2KipFt>("m2KipFt"),     defaulted<&R::ratio>("ratio"), defaulted<&R::curvature>("curvature"),
      defaulted<&R::transverse>("transverse"), defaulted<&R::codeRef>("codeRef"), defaulted<&R::note>("note")};
};

template <>
struct RecordTraits<BeamBracingInput> {
  using R = BeamBracingInput;
  static constexpr std::string_view name = "BeamBracingInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::mrKipFt>("mrKipFt"), defaulted<&R::hoIn>("hoIn"), defaulted<&R::lbrFt>("lbrFt"),
      defaulted<&R::cd>("cd"), defaulted<&R::braceStiffnessKipPerIn>("braceStiffnessKipPerIn"),
      defaulted<&R::braceStrengthKip>("braceStrengthKip"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<SteelDeflectionInput> {
  using R = SteelDeflectionInput;
  static constexpr std::string_view name = "SteelDeflectionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::deltaLiveIn>("deltaLiveIn"), defaulted<&R::deltaTotalIn>("deltaTotalIn"),
      defaulted<&R::lengthFeet>("lengthFeet"),   defaulted<&R::liveRatio>("liveRatio"),
      defaulted<&R::totalRatio>("totalRatio"),   defaulted<&R::cantilever>("cantilever"),
      defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<SteelShorteningInput> {
  using R = SteelShorteningInput;
  static constexpr std::string_view name = "SteelShorteningInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::puKip>("puKip"), defaulted<&R::heightFeet>("heightFeet"), defaulted<&R::A>("A"),
      defaulted<&R::eKsi>("eKsi"),   defaulted<&R::shorteningRatio>("shorteningRatio"),
      defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<FilletWeldLineInput> {
  using R = FilletWeldLineInput;
  static constexpr std::string_view name = "FilletWeldLineInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::ruKipPerIn>("ruKipPerIn"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), defaulted<&R::weldSizeIn>("weldSizeIn"),
      defaulted<&R::fexxKsi>("fexxKsi"), defaulted<&R::angleDeg>("angleDeg"),
      defaulted<&R::baseThicknessIn>("baseThicknessIn"), defaulted<&R::fyBaseKsi>("fyBaseKsi"),
      defaulted<&R::fuBaseKsi>("fuBaseKsi")};
};

template <>
struct RecordTraits<BasePlateBearingInput> {
  using R = BasePlateBearingInput;
  static constexpr std::string_view name = "BasePlateBearingInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::puKip>("puKip"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), defaulted<&R::fcKsi>("fcKsi"), defaulted<&R::bIn>("bIn"),
      defaulted<&R::nIn>("nIn"), defaulted<&R::a2In2>("a2In2"), optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<PlateHoleBearingInput> {
  using R = PlateHoleBearingInput;
  static constexpr std::string_view name = "PlateHoleBearingInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::rKip>("rKip"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), defaulted<&R::boltDiaIn>("boltDiaIn"),
      defaulted<&R::tIn>("tIn"), defaulted<&R::fuKsi>("fuKsi"), defaulted<&R::lcIn>("lcIn"),
      defaulted<&R::deformationNotConsidered>("deformationNotConsidered")};
};

template <>
struct RecordTraits<PanelZoneInput> {
  using R = PanelZoneInput;
  static constexpr std::string_view name = "PanelZoneInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::ruKip>("ruKip"), defaulted<&R::prKip>("prKip"), field<&R::column>("column"),
      defaulted<&R::fyKsi>("fyKsi"), defaulted<&R::dbIn>("dbIn"),
      defaulted<&R::deformationConsidered>("deformationConsidered"),
      defaulted<&R::doublerThicknessIn>("doublerThicknessIn"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<FlangeForceInput> {
  using R = FlangeForceInput;
  static constexpr std::string_view name = "FlangeForceInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::ruKip>("ruKip"), field<&R::column>("column"), defaulted<&R::fyKsi>("fyKsi"),
      defaulted<&R::lbIn>("lbIn"), defaulted<&R::distanceFromEndIn>("distanceFromEndIn"),
      defaulted<&R::tension>("tension"), defaulted<&R::pairedForces>("pairedForces"),
      defaulted<&R::plateWidthIn>("plateWidthIn"), defaulted<&R::plateThicknessIn>("plateThicknessIn"),
      defaulted<&R::plateFyKsi>("plateFyKsi"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<ShearLug> {
  using R = ShearLug;
  static constexpr std::string_view name = "ShearLug";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::widthIn>("widthIn"), defaulted<&R::heightIn>("heightIn"),
      defaulted<&R::thicknessIn>("thicknessIn"), defaulted<&R::groutIn>("groutIn"),
      defaulted<&R::fyKsi>("fyKsi"), defaulted<&R::fuKsi>("fuKsi")};
};

template <>
struct RecordTraits<BasePlateInput> {
  using R = BasePlateInput;
  static constexpr std::string_view name = "BasePlateInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::puKip>("puKip"), defaulted<&R::muxKipFt>("muxKipFt"), defaulted<&R::muyKipFt>("muyKipFt"),
      defaulted<&R::vuKip>("vuKip"), defaulted<&R::tuKip>("tuKip"), field<&R::column>("column"),
      defaulted<&R::bIn>("bIn"), defaulted<&R::nIn>("nIn"), defaulted<&R::tpIn>("tpIn"),
      defaulted<&R::fyPlateKsi>("fyPlateKsi"), defaulted<&R::fcKsi>("fcKsi"), defaulted<&R::a2In2>("a2In2"),
      defaulted<&R::anchorOffsetIn>("anchorOffsetIn"), defaulted<&R::anchorsInTension>("anchorsInTension"),
      defaulted<&R::weldSizeIn>("weldSizeIn"), defaulted<&R::fexxKsi>("fexxKsi"), optional<&R::lug>("lug"),
      defaulted<&R::comboName>("comboName"), defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<TorsionHssInput> {
  using R = TorsionHssInput;
  static constexpr std::string_view name = "TorsionHssInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::tuKipFt>("tuKipFt"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), field<&R::section>("section"), defaulted<&R::fyKsi>("fyKsi"),
      defaulted<&R::eKsi>("eKsi"), defaulted<&R::lengthFeet>("lengthFeet")};
};

template <>
struct RecordTraits<TorsionOpenInput> {
  using R = TorsionOpenInput;
  static constexpr std::string_view name = "TorsionOpenInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::fnKsi>("fnKsi"), defaulted<&R::fvKsi>("fvKsi"), defaulted<&R::fcrKsi>("fcrKsi"),
      defaulted<&R::fyKsi>("fyKsi"), defaulted<&R::comboName>("comboName"), defaulted<&R::methodology>("methodology")};
};

}  // namespace pv::calc::steel
