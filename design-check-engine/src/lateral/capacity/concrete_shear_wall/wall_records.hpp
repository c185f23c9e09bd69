#pragma once
// The whole-wall check's record and answer.

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "common/check_result.hpp"
#include "concrete/common.hpp"
#include "lateral/capacity/concrete_shear_wall/records.hpp"
#include "lateral/steps/calc_step.hpp"

namespace pv::calc::lateral::capacity::csw {

using steps::CalcStep;

struct ConcreteShearWallInput {
  std::string comboName;
  double lwIn = 0, twIn = 0, hwIn = 0, hwcsIn = 0, huIn = 0, nStories = 0, fcPsi = 0, fyPsi = 0, fytPsi = 0;
  double lambda = 0, rhoL = 0, rhoT = 0;
  std::optional<std::vector<BarLayer>> bars;
  double puKip = 0, muKipFt = 0, vuKip = 0, mprKipFt = 0, deltaUIn = 0, boundaryWidthIn = 0;
  CeilingScope scope = CeilingScope::SharedSegments;
  std::optional<TriggerMethod> triggerMethod;
};

template <>
struct RecordTraits<ConcreteShearWallInput> {
  using R = ConcreteShearWallInput;
  static constexpr std::string_view name = "ConcreteShearWallInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::comboName>("comboName"), field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"), field<&R::hwIn>("hwIn"),
      defaulted<&R::hwcsIn>("hwcsIn"), defaulted<&R::huIn>("huIn"), defaulted<&R::nStories>("nStories"),
      field<&R::fcPsi>("fcPsi"), field<&R::fyPsi>("fyPsi"), defaulted<&R::fytPsi>("fytPsi"),
      defaulted<&R::lambda>("lambda"), defaulted<&R::rhoL>("rhoL"), defaulted<&R::rhoT>("rhoT"),
      optional<&R::bars>("bars"), defaulted<&R::puKip>("puKip"), defaulted<&R::muKipFt>("muKipFt"),
      defaulted<&R::vuKip>("vuKip"), defaulted<&R::mprKipFt>("mprKipFt"), defaulted<&R::deltaUIn>("deltaUIn"),
      defaulted<&R::boundaryWidthIn>("boundaryWidthIn"), defaulted<&R::scope>("scope"),
      optional<&R::triggerMethod>("triggerMethod")};
};

struct ConcreteShearWallResult {
  std::vector<ConcreteResult> checks;
  std::vector<CalcStep> steps;
  std::optional<bool> boundaryElementRequired;
  std::optional<double> c, Ve, overstrength, dynamicAmplification;
};

// A check of the wall not made: "N/A", capacity and unity 0, the reason in intermediates.note.
using concrete::not_made;

// The wall not assessed: every check not made with the one note, whatever it answered on its
// own, and no steps or numbers.
inline void refuse_answer(ConcreteShearWallResult& r, std::string_view note) {
  for (ConcreteResult& c : r.checks) c = not_made(c, 0.0, std::string(note));
  r.steps.clear();
  r.boundaryElementRequired.reset();
  r.c.reset();
  r.Ve.reset();
  r.overstrength.reset();
  r.dynamicAmplification.reset();
}

// Written by hand: its checks are answers only, never decoded.
inline void encode_value(value::Builder& out, const ConcreteShearWallResult& r) {
  out.begin_object();
  out.key("checks");
  out.begin_array();
  for (const ConcreteResult& c : r.checks) encode_value(out, c);
  out.end_array();
  out.key("steps");
  value::encode_value(out, r.steps);
  out.key("boundaryElementRequired");
  if (r.boundaryElementRequired) out.boolean(*r.boundaryElementRequired); else out.null();
  const std::pair<const char*, const std::optional<double>*> nums[] = {
      {"c", &r.c}, {"Ve", &r.Ve}, {"overstrength", &r.overstrength}, {"dynamicAmplification", &r.dynamicAmplification}};
  for (const auto& [k, x] : nums) {
    out.key(k);
    if (*x) out.number(**x); else out.null();
  }
  out.end_object();
}

}  // namespace pv::calc::lateral::capacity::csw
