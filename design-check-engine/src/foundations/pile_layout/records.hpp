#pragma once
// Records of the pile layout under a grade beam: positions and spacings in ft, distributed load
// lb/ft (downward), forces lb, moments lb-ft, depths in inches.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "common/object.hpp"
#include "pv/value/record.hpp"

namespace pv::calc::foundations::pile_layout {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::Index;

struct LoadStation {
  double xFt = 0.0, wLbPerFt = 0.0;  // piecewise linear between consecutive stations
};
struct PointLoad {
  double xFt = 0.0, pLb = 0.0;  // downward
};
struct CandidateDepth {
  double depthIn = 0.0, momentCapacityLbFt = 0.0, shearCapacityLb = 0.0;
};
struct LayoutCosts {
  double perPile = 0.0, perFtPerInDepth = 0.0;
};

struct PileLayoutParams {
  double memberLengthFt = 0.0;
  std::vector<LoadStation> stations;
  std::vector<PointLoad> pointLoads;
  std::vector<double> mandatorySupportXFt;
  double minSpacingFt = 0.0, maxSpacingFt = 0.0, endDistanceFt = 0.0;
  double supportCapacityLb = 0.0, supportUpliftCapacityLb = 0.0;
  std::vector<CandidateDepth> candidateDepths;
  LayoutCosts costs;
  Index lMaxSamples;  // trial spacings, at least 2; 0: 10
};

// The answer (`PileLayoutResult`).
struct PileLayoutResult {
  std::vector<Object> depths, excludedDepths, costCurve;
  std::optional<double> bestDepthIn;
  std::vector<Object> refusals;  // {code, message}
};
void encode_value(value::Builder& out, const PileLayoutResult& r);
// A refused input: no layout, and a refusal naming it ("non-finite-input", or "input-refused");
// an answer that refused its input itself keeps its own refusals.
void refuse_answer(PileLayoutResult& r, std::string_view note);

template <>
struct RecordTraits<LoadStation> {
  using R = LoadStation;
  static constexpr std::string_view name = "LoadStation";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::xFt>("xFt"), defaulted<&R::wLbPerFt>("wLbPerFt")};
};
template <>
struct RecordTraits<PointLoad> {
  using R = PointLoad;
  static constexpr std::string_view name = "PointLoad";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::xFt>("xFt"), defaulted<&R::pLb>("pLb")};
};
template <>
struct RecordTraits<CandidateDepth> {
  using R = CandidateDepth;
  static constexpr std::string_view name = "CandidateDepth";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {field<&R::depthIn>("depthIn"),
                                        defaulted<&R::momentCapacityLbFt>("momentCapacityLbFt"),
                                        defaulted<&R::shearCapacityLb>("shearCapacityLb")};
};
template <>
struct RecordTraits<LayoutCosts> {
  using R = LayoutCosts;
  static constexpr std::string_view name = "LayoutCosts";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::perPile>("perPile"),
                                        defaulted<&R::perFtPerInDepth>("perFtPerInDepth")};
};
template <>
struct RecordTraits<PileLayoutParams> {
  using R = PileLayoutParams;
  static constexpr std::string_view name = "PileLayoutParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::memberLengthFt>("memberLengthFt"),
      defaulted<&R::stations>("stations"),
      defaulted<&R::pointLoads>("pointLoads"),
      defaulted<&R::mandatorySupportXFt>("mandatorySupportXFt"),
      defaulted<&R::minSpacingFt>("minSpacingFt"),
      defaulted<&R::maxSpacingFt>("maxSpacingFt"),
      defaulted<&R::endDistanceFt>("endDistanceFt"),
      defaulted<&R::supportCapacityLb>("supportCapacityLb"),
      defaulted<&R::supportUpliftCapacityLb>("supportUpliftCapacityLb"),
      field<&R::candidateDepths>("candidateDepths"),
      defaulted<&R::costs>("costs"),
      defaulted<&R::lMaxSamples>("lMaxSamples")};
};

}  // namespace pv::calc::foundations::pile_layout
