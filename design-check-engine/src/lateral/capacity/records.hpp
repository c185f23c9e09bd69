#pragma once
// Input and answer records of the wood shear walls, piers, hold-downs and diaphragms
// (SDPWS). Lengths in feet, unit shears in plf, forces in lb, as the key names say.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/value/record.hpp"

namespace pv::calc::lateral::capacity {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

struct ShearWallElementParams {
  double shearLb = 0.0;
  double lengthFt = 0.0;
  double heightFt = 0.0;
  double nominalUnitShearPlf = 0.0;
  std::string loadType;  // "Seismic" / "Wind"
  std::string methodology;
  std::string material = "WSP";
  std::string comboName;
};

struct ShearWallSegment {
  double lengthFt = 0.0;
  double heightFt = 0.0;
};

struct ShearWallLineParams {
  double shearLb = 0.0;
  std::vector<ShearWallSegment> segments;
  double nominalUnitShearPlf = 0.0;
  std::string loadType;
  std::string methodology;
  std::string comboName;
};

struct ShearWallRigidityParams {
  double unitShearPlf = 0.0;
  double heightFt = 0.0;
  double lengthFt = 0.0;
  double chordEPsi = 0.0;
  double chordAreaIn2 = 0.0;
  double gaKipsPerIn = 0.0;
  double anchorageSlipIn = 0.0;
};

struct ShearWallRigidity {
  std::optional<double> deflectionIn, bendingIn, shearIn, anchorageIn, stiffnessLbPerIn;
  std::string codeRef;
  std::string note;
};

// A refused input: no deflection or stiffness, the note, whatever the formula made of the number.
inline void refuse_answer(ShearWallRigidity& r, std::string_view note) {
  r.deflectionIn.reset();
  r.bendingIn.reset();
  r.shearIn.reset();
  r.anchorageIn.reset();
  r.stiffnessLbPerIn.reset();
  r.note = std::string(note);
}

struct HoldDownParams {
  double shearLb = 0.0;
  double heightFt = 0.0;
  double lengthFt = 0.0;
  double holdDownOffsetIn = 0.0;  // wall end to the hold-down's centre
  double deadLoadPlf = 0.0;
  double deadLoadFactor = 0.0;
  double allowableLb = 0.0;
  std::string comboName;
};

struct WoodDiaphragmParams {
  double wPlf = 0.0;
  double spanFt = 0.0;
  double depthFt = 0.0;
  double nominalUnitShearPlf = 0.0;
  std::string loadType;
  std::string methodology;
  bool blocked = false;
  double chordEPsi = 0.0;
  double chordAreaIn2 = 0.0;
  double gaKipsPerIn = 0.0;
  double chordSlipSumIn = 0.0;  // sum of x * delta_c over the chord splices, ft * in
  std::string comboName;
};

struct ShearWallPierParams {
  double wallShearLb = 0.0;
  std::vector<double> pierWidthsFt;
  double pierHeightFt = 0.0;
  double nominalUnitShearPlf = 0.0;
  std::string loadType;
  std::string methodology;
  std::string comboName;
};

template <>
struct RecordTraits<ShearWallElementParams> {
  using R = ShearWallElementParams;
  static constexpr std::string_view name = "ShearWallElementParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::shearLb>("shearLb"),         field<&R::lengthFt>("lengthFt"),
      field<&R::heightFt>("heightFt"),       field<&R::nominalUnitShearPlf>("nominalUnitShearPlf"),
      defaulted<&R::loadType>("loadType"),   defaulted<&R::methodology>("methodology"),
      defaulted<&R::material>("material"),   defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<ShearWallSegment> {
  using R = ShearWallSegment;
  static constexpr std::string_view name = "ShearWallSegment";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {field<&R::lengthFt>("lengthFt"), field<&R::heightFt>("heightFt")};
};

template <>
struct RecordTraits<ShearWallLineParams> {
  using R = ShearWallLineParams;
  static constexpr std::string_view name = "ShearWallLineParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::shearLb>("shearLb"),
      field<&R::segments>("segments"),
      field<&R::nominalUnitShearPlf>("nominalUnitShearPlf"),
      defaulted<&R::loadType>("loadType"),
      defaulted<&R::methodology>("methodology"),
      defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<ShearWallRigidityParams> {
  using R = ShearWallRigidityParams;
  static constexpr std::string_view name = "ShearWallRigidityParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::unitShearPlf>("unitShearPlf"),    field<&R::heightFt>("heightFt"),
      field<&R::lengthFt>("lengthFt"),            defaulted<&R::chordEPsi>("chordEPsi"),
      defaulted<&R::chordAreaIn2>("chordAreaIn2"), defaulted<&R::gaKipsPerIn>("gaKipsPerIn"),
      defaulted<&R::anchorageSlipIn>("anchorageSlipIn")};
};

template <>
struct RecordTraits<ShearWallRigidity> {
  using R = ShearWallRigidity;
  static constexpr std::string_view name = "ShearWallRigidity";
  static constexpr std::array fields = {
      optional<&R::deflectionIn>("deflectionIn"), optional<&R::bendingIn>("bendingIn"),
      optional<&R::shearIn>("shearIn"),           optional<&R::anchorageIn>("anchorageIn"),
      optional<&R::stiffnessLbPerIn>("stiffnessLbPerIn"), defaulted<&R::codeRef>("codeRef"),
      defaulted<&R::note>("note")};
};

template <>
struct RecordTraits<HoldDownParams> {
  using R = HoldDownParams;
  static constexpr std::string_view name = "HoldDownParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::shearLb>("shearLb"),
      field<&R::heightFt>("heightFt"),
      field<&R::lengthFt>("lengthFt"),
      defaulted<&R::holdDownOffsetIn>("holdDownOffsetIn"),
      defaulted<&R::deadLoadPlf>("deadLoadPlf"),
      defaulted<&R::deadLoadFactor>("deadLoadFactor"),
      field<&R::allowableLb>("allowableLb"),
      defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<WoodDiaphragmParams> {
  using R = WoodDiaphragmParams;
  static constexpr std::string_view name = "WoodDiaphragmParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::wPlf>("wPlf"),
      field<&R::spanFt>("spanFt"),
      field<&R::depthFt>("depthFt"),
      field<&R::nominalUnitShearPlf>("nominalUnitShearPlf"),
      defaulted<&R::loadType>("loadType"),
      defaulted<&R::methodology>("methodology"),
      defaulted<&R::blocked>("blocked"),
      defaulted<&R::chordEPsi>("chordEPsi"),
      defaulted<&R::chordAreaIn2>("chordAreaIn2"),
      defaulted<&R::gaKipsPerIn>("gaKipsPerIn"),
      defaulted<&R::chordSlipSumIn>("chordSlipSumIn"),
      defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<ShearWallPierParams> {
  using R = ShearWallPierParams;
  static constexpr std::string_view name = "ShearWallPierParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::wallShearLb>("wallShearLb"),
      field<&R::pierWidthsFt>("pierWidthsFt"),
      field<&R::pierHeightFt>("pierHeightFt"),
      field<&R::nominalUnitShearPlf>("nominalUnitShearPlf"),
      defaulted<&R::loadType>("loadType"),
      defaulted<&R::methodology>("methodology"),
      defaulted<&R::comboName>("comboName")};
};

}  // namespace pv::calc::lateral::capacity
