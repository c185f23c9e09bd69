// Input records of the reconcile commands, each with its field table (field order = the
// order of the array form and of the missing-field check).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connections/bearing.hpp"
#include "connections/decoders.hpp"
#include "connections/joist.hpp"
#include "connections/supporter.hpp"
#include "segment.hpp"

namespace pv::model {

struct LineBearingInput {
  std::string recordId;
  std::string reaction;
  std::string supportingId;
  std::string supportedId;
  Segment supported;
  std::optional<std::string> supportedTag;
  std::string supportedArrayKey;
  std::optional<double> supportedLengthFeet;
  std::optional<double> supportedOverrideLength;
  Segment supporterNext;
  std::optional<std::string> supporterNextTag;
  SupporterLengthCandidates supporterNextLen;
};

template <>
struct RecordTraits<LineBearingInput> {
  using R = LineBearingInput;
  static constexpr std::string_view name = "LineBearingInput";
  static constexpr std::array fields = {
      field<&R::recordId>("recordId"),
      field<&R::reaction>("reaction"),
      field<&R::supportingId>("supportingId"),
      field<&R::supportedId>("supportedId"),
      field<&R::supported>("supported"),
      field<&R::supportedTag>("supportedTag", Presence::optional),
      field<&R::supportedArrayKey>("supportedArrayKey"),
      field<&R::supportedLengthFeet>("supportedLengthFeet", Presence::optional),
      field<&R::supportedOverrideLength>("supportedOverrideLength", Presence::optional),
      field<&R::supporterNext>("supporterNext"),
      field<&R::supporterNextTag>("supporterNextTag", Presence::optional),
      field<&R::supporterNextLen>("supporterNextLen")};
};

struct JoistBearingInput {
  std::string recordId;
  std::string reaction;
  std::string supportingId;
  std::string supportedId;
  JoistGeom joist;
  std::string joistId;
  std::optional<std::string> joistTag;
  std::string joistArrayKey;
  std::optional<double> joistLeftOverhang;
  std::optional<double> joistRightOverhang;
  Segment supporterNext;
  std::optional<std::string> supporterNextTag;
  SupporterLengthCandidates supporterNextLen;
  Segment supporterPrev;
};

template <>
struct RecordTraits<JoistBearingInput> {
  using R = JoistBearingInput;
  static constexpr std::string_view name = "JoistBearingInput";
  static constexpr std::array fields = {
      field<&R::recordId>("recordId"),
      field<&R::reaction>("reaction"),
      field<&R::supportingId>("supportingId"),
      field<&R::supportedId>("supportedId"),
      field<&R::joist>("joist"),
      field<&R::joistId>("joistId"),
      field<&R::joistTag>("joistTag", Presence::optional),
      field<&R::joistArrayKey>("joistArrayKey"),
      field<&R::joistLeftOverhang>("joistLeftOverhang", Presence::optional),
      field<&R::joistRightOverhang>("joistRightOverhang", Presence::optional),
      field<&R::supporterNext>("supporterNext"),
      field<&R::supporterNextTag>("supporterNextTag", Presence::optional),
      field<&R::supporterNextLen>("supporterNextLen"),
      field<&R::supporterPrev>("supporterPrev")};
};

struct ColumnAboveBeamInput {
  std::string recordId;
  std::string reaction;
  std::string supportingId;
  std::string supportedId;
  std::optional<double> recordTargetRatio;
  double colX = 0;
  double colY = 0;
  std::optional<std::string> colTag;
  std::string colId;
  std::string colArrayKey;
  std::optional<std::string> colLinkedBeamId;
  Segment beamNext;
  std::optional<std::string> beamNextTag;
  Segment beamPrev;
  std::optional<double> thresholdPx;
  std::optional<Point> translateTarget;
};

template <>
struct RecordTraits<ColumnAboveBeamInput> {
  using R = ColumnAboveBeamInput;
  static constexpr std::string_view name = "ColumnAboveBeamInput";
  static constexpr std::array fields = {
      field<&R::recordId>("recordId"),
      field<&R::reaction>("reaction"),
      field<&R::supportingId>("supportingId"),
      field<&R::supportedId>("supportedId"),
      field<&R::recordTargetRatio>("recordTargetRatio", Presence::optional),
      field<&R::colX>("colX"),
      field<&R::colY>("colY"),
      field<&R::colTag>("colTag", Presence::optional),
      field<&R::colId>("colId"),
      field<&R::colArrayKey>("colArrayKey"),
      field<&R::colLinkedBeamId>("colLinkedBeamId", Presence::optional),
      field<&R::beamNext>("beamNext"),
      field<&R::beamNextTag>("beamNextTag", Presence::optional),
      field<&R::beamPrev>("beamPrev"),
      field<&R::thresholdPx>("thresholdPx", Presence::optional),
      field<&R::translateTarget>("translateTarget", Presence::optional)};
};

struct FrsBearingEdge {
  std::int64_t edgeIndex = 0;
  std::optional<std::string> supportRefId;
};

template <>
struct RecordTraits<FrsBearingEdge> {
  using R = FrsBearingEdge;
  static constexpr std::string_view name = "FrsBearingEdge";
  static constexpr std::array fields = {field<&R::edgeIndex>("edgeIndex"),
                                        field<&R::supportRefId>("supportRefId", Presence::optional)};
};

struct FrsReconcileInput {
  std::string recordId;
  std::string supportingId;
  std::string supportedId;
  std::optional<std::string> frsTag;
  Segment supporterNext;
  std::optional<std::string> supporterNextTag;
  std::vector<Point> polygon;
  std::vector<FrsBearingEdge> bearingEdges;
};

template <>
struct RecordTraits<FrsReconcileInput> {
  using R = FrsReconcileInput;
  static constexpr std::string_view name = "FrsReconcileInput";
  static constexpr std::array fields = {
      field<&R::recordId>("recordId"),
      field<&R::supportingId>("supportingId"),
      field<&R::supportedId>("supportedId"),
      field<&R::frsTag>("frsTag", Presence::optional),
      field<&R::supporterNext>("supporterNext"),
      field<&R::supporterNextTag>("supporterNextTag", Presence::optional),
      field<&R::polygon>("polygon"),
      field<&R::bearingEdges>("bearingEdges")};
};

}  // namespace pv::model
