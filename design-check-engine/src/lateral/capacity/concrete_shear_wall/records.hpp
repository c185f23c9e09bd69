#pragma once
// Input records of the special structural wall operations (ACI 318-19 §18.10). Lengths in, areas
// in², forces kip, moments kip-ft, stresses psi; compression positive.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "concrete/column/records.hpp"
#include "lateral/capacity/concrete_shear_wall/common.hpp"
#include "pv/value/record.hpp"

namespace pv::calc::lateral::capacity::csw {

PV_VALUE_RECORD_NAMESPACE();
using concrete::BarLayer;
using value::defaulted;
using value::field;
using value::optional;

enum class CeilingScope { SharedSegments, IndividualSegment };
enum class TriggerMethod { Displacement, Stress };

template <>
struct EnumTraits<CeilingScope> {
  static constexpr std::string_view name = "CeilingScope";
  static constexpr std::array variants = {value::variant("SharedSegments", CeilingScope::SharedSegments),
                                          value::variant("IndividualSegment", CeilingScope::IndividualSegment)};
};
template <>
struct EnumTraits<TriggerMethod> {
  static constexpr std::string_view name = "TriggerMethod";
  static constexpr std::array variants = {value::variant("Displacement", TriggerMethod::Displacement),
                                          value::variant("Stress", TriggerMethod::Stress)};
};

#define PV_CSW_RECORD(T, ...)                                 \
  template <>                                                 \
  struct RecordTraits<T> {                                    \
    using R = T;                                              \
    static constexpr std::string_view name = #T;              \
    static constexpr bool object_only = true;                 \
    static constexpr std::array fields = {__VA_ARGS__};       \
  }

struct CswGrossShearAreaInput { double lwIn = 0, twIn = 0; };
PV_CSW_RECORD(CswGrossShearAreaInput, field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"));

struct CswAlphaCInput { double hwIn = 0, lwIn = 0; };
PV_CSW_RECORD(CswAlphaCInput, field<&R::hwIn>("hwIn"), field<&R::lwIn>("lwIn"));

struct CswAlphaCNetTensionInput { double nuKip = 0, agIn2 = 0; };
PV_CSW_RECORD(CswAlphaCNetTensionInput, field<&R::nuKip>("nuKip"), field<&R::agIn2>("agIn2"));

struct CswNominalShearInput {
  double lwIn = 0, twIn = 0, hwIn = 0, fcPsi = 0, rhoT = 0, fytPsi = 0, lambda = 0, nuKip = 0;
};
PV_CSW_RECORD(CswNominalShearInput, field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"), field<&R::hwIn>("hwIn"),
              field<&R::fcPsi>("fcPsi"), defaulted<&R::rhoT>("rhoT"), defaulted<&R::fytPsi>("fytPsi"),
              defaulted<&R::lambda>("lambda"), defaulted<&R::nuKip>("nuKip"));

struct CswShearCeilingInput {
  double lwIn = 0, twIn = 0, fcPsi = 0;
  CeilingScope scope = CeilingScope::SharedSegments;
};
PV_CSW_RECORD(CswShearCeilingInput, field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"), field<&R::fcPsi>("fcPsi"),
              defaulted<&R::scope>("scope"));

struct CswTransverseRatioInput {
  double vuKip = 0, phi = 0, lwIn = 0, twIn = 0, hwIn = 0, fcPsi = 0, fytPsi = 0, lambda = 0;
};
PV_CSW_RECORD(CswTransverseRatioInput, defaulted<&R::vuKip>("vuKip"), defaulted<&R::phi>("phi"),
              field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"), field<&R::hwIn>("hwIn"), field<&R::fcPsi>("fcPsi"),
              field<&R::fytPsi>("fytPsi"), defaulted<&R::lambda>("lambda"));

struct CswShearPhiInput { double vnKip = 0, vAtMnKip = 0; };
PV_CSW_RECORD(CswShearPhiInput, defaulted<&R::vnKip>("vnKip"), defaulted<&R::vAtMnKip>("vAtMnKip"));

struct CswDynamicAmplificationInput { double nStories = 0, hwcsIn = 0, lwIn = 0; };
PV_CSW_RECORD(CswDynamicAmplificationInput, defaulted<&R::nStories>("nStories"), field<&R::hwcsIn>("hwcsIn"),
              field<&R::lwIn>("lwIn"));

struct CswOverstrengthInput { double mprKipFt = 0, muKipFt = 0, hwcsIn = 0, lwIn = 0; };
PV_CSW_RECORD(CswOverstrengthInput, defaulted<&R::mprKipFt>("mprKipFt"), defaulted<&R::muKipFt>("muKipFt"),
              field<&R::hwcsIn>("hwcsIn"), field<&R::lwIn>("lwIn"));

struct CswAmplifiedShearInput { double vuKip = 0, overstrength = 0, dynamicAmplification = 0; };
PV_CSW_RECORD(CswAmplifiedShearInput, defaulted<&R::vuKip>("vuKip"), defaulted<&R::overstrength>("overstrength"),
              defaulted<&R::dynamicAmplification>("dynamicAmplification"));

struct CswMinimumThresholdInput { double vuKip = 0, lwIn = 0, twIn = 0, fcPsi = 0, lambda = 0; };
PV_CSW_RECORD(CswMinimumThresholdInput, defaulted<&R::vuKip>("vuKip"), field<&R::lwIn>("lwIn"),
              field<&R::twIn>("twIn"), field<&R::fcPsi>("fcPsi"), defaulted<&R::lambda>("lambda"));

// hwIn and rhoT (0: not given) decide ρl ≥ ρt of a squat wall (§18.10.4.3).
struct CswMinimumReinforcementInput {
  double vuKip = 0, lwIn = 0, twIn = 0, fcPsi = 0, fyPsi = 0, barDiameterIn = 0, lambda = 0, hwIn = 0, rhoT = 0;
};
PV_CSW_RECORD(CswMinimumReinforcementInput, defaulted<&R::vuKip>("vuKip"), field<&R::lwIn>("lwIn"),
              field<&R::twIn>("twIn"), field<&R::fcPsi>("fcPsi"), defaulted<&R::fyPsi>("fyPsi"),
              defaulted<&R::barDiameterIn>("barDiameterIn"), defaulted<&R::lambda>("lambda"),
              defaulted<&R::hwIn>("hwIn"), defaulted<&R::rhoT>("rhoT"));

struct CswBarSpacingInput { double lwIn = 0, twIn = 0; };
PV_CSW_RECORD(CswBarSpacingInput, field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"));

struct CswBarLayoutInput {
  double lwIn = 0, twIn = 0, rhoL = 0, barAreaIn2 = 0;
  value::Index curtains{};
  double vuKip = 0, hwIn = 0, fcPsi = 0, maxSpacingIn = 0;
};
PV_CSW_RECORD(CswBarLayoutInput, field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"), field<&R::rhoL>("rhoL"),
              field<&R::barAreaIn2>("barAreaIn2"), defaulted<&R::curtains>("curtains"), defaulted<&R::vuKip>("vuKip"),
              defaulted<&R::hwIn>("hwIn"), defaulted<&R::fcPsi>("fcPsi"), defaulted<&R::maxSpacingIn>("maxSpacingIn"));

struct CswTiesRequiredInput { double rhoBoundary = 0, fyPsi = 0; };
PV_CSW_RECORD(CswTiesRequiredInput, field<&R::rhoBoundary>("rhoBoundary"), field<&R::fyPsi>("fyPsi"));

struct CswLongitudinalRatioInput { double fcPsi = 0, fyPsi = 0; };
PV_CSW_RECORD(CswLongitudinalRatioInput, field<&R::fcPsi>("fcPsi"), field<&R::fyPsi>("fyPsi"));

struct CswBoundaryLongitudinalInput { double lwIn = 0, twIn = 0, fcPsi = 0, fyPsi = 0; };
PV_CSW_RECORD(CswBoundaryLongitudinalInput, field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"),
              field<&R::fcPsi>("fcPsi"), field<&R::fyPsi>("fyPsi"));

struct CswWallThicknessInput {
  double huIn = 0, lwIn = 0;
  bool bearing = true;  // the thicker limit unless the wall is said to carry no gravity load
};
PV_CSW_RECORD(CswWallThicknessInput, field<&R::huIn>("huIn"), defaulted<&R::lwIn>("lwIn"),
              defaulted<&R::bearing>("bearing"));

struct CswSectionInput {
  double puKip = 0, lwIn = 0, twIn = 0, fcPsi = 0, fyPsi = 0;
  std::optional<double> esPsi;
  std::vector<BarLayer> bars;
};
PV_CSW_RECORD(CswSectionInput, defaulted<&R::puKip>("puKip"), field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"),
              field<&R::fcPsi>("fcPsi"), field<&R::fyPsi>("fyPsi"), optional<&R::esPsi>("esPsi"),
              field<&R::bars>("bars"));
// The diagram's record: the section's keys and `nPoints`.
struct CswDiagramInput {
  double puKip = 0, lwIn = 0, twIn = 0, fcPsi = 0, fyPsi = 0;
  std::optional<double> esPsi;
  std::vector<BarLayer> bars;
  value::Index nPoints{};
};
PV_CSW_RECORD(CswDiagramInput, defaulted<&R::puKip>("puKip"), field<&R::lwIn>("lwIn"), field<&R::twIn>("twIn"),
              field<&R::fcPsi>("fcPsi"), field<&R::fyPsi>("fyPsi"), optional<&R::esPsi>("esPsi"),
              field<&R::bars>("bars"), defaulted<&R::nPoints>("nPoints"));

struct CswTriggerInput {
  TriggerMethod method = TriggerMethod::Displacement;
  double cIn = 0, lwIn = 0, twIn = 0, hwIn = 0, hwcsIn = 0, deltaUIn = 0, puKip = 0, muKipFt = 0, fcPsi = 0;
};
PV_CSW_RECORD(CswTriggerInput, field<&R::method>("method"), defaulted<&R::cIn>("cIn"), field<&R::lwIn>("lwIn"),
              defaulted<&R::twIn>("twIn"), defaulted<&R::hwIn>("hwIn"), defaulted<&R::hwcsIn>("hwcsIn"),
              defaulted<&R::deltaUIn>("deltaUIn"),
              defaulted<&R::puKip>("puKip"), defaulted<&R::muKipFt>("muKipFt"), defaulted<&R::fcPsi>("fcPsi"));

struct CswHorizontalExtentInput { double cIn = 0, lwIn = 0; };
PV_CSW_RECORD(CswHorizontalExtentInput, field<&R::cIn>("cIn"), field<&R::lwIn>("lwIn"));

struct CswVerticalExtentInput { double lwIn = 0, muKipFt = 0, vuKip = 0; };
PV_CSW_RECORD(CswVerticalExtentInput, field<&R::lwIn>("lwIn"), defaulted<&R::muKipFt>("muKipFt"),
              defaulted<&R::vuKip>("vuKip"));

struct CswBoundaryWidthAlternativeInput { double cIn = 0, lwIn = 0; };
PV_CSW_RECORD(CswBoundaryWidthAlternativeInput, field<&R::cIn>("cIn"), field<&R::lwIn>("lwIn"));

struct CswBoundaryMinimumWidthInput { double huIn = 0, cIn = 0, lwIn = 0, hwIn = 0; };
PV_CSW_RECORD(CswBoundaryMinimumWidthInput, field<&R::huIn>("huIn"), defaulted<&R::cIn>("cIn"),
              field<&R::lwIn>("lwIn"), defaulted<&R::hwIn>("hwIn"));

struct CswDriftCapacityInput {
  double lwIn = 0, bIn = 0, cIn = 0, veKip = 0, fcPsi = 0, acvIn2 = 0, deltaUIn = 0, hwIn = 0;
};
PV_CSW_RECORD(CswDriftCapacityInput, field<&R::lwIn>("lwIn"), field<&R::bIn>("bIn"), field<&R::cIn>("cIn"),
              defaulted<&R::veKip>("veKip"), field<&R::fcPsi>("fcPsi"), field<&R::acvIn2>("acvIn2"),
              defaulted<&R::deltaUIn>("deltaUIn"), field<&R::hwIn>("hwIn"));

struct CswWallSegment {
  double heightIn = 0, lwIn = 0, twIn = 0, fcPsi = 0, inertiaFactor = 0, lateralKip = 0;
};
PV_CSW_RECORD(CswWallSegment, defaulted<&R::heightIn>("heightIn"), defaulted<&R::lwIn>("lwIn"),
              defaulted<&R::twIn>("twIn"), defaulted<&R::fcPsi>("fcPsi"), defaulted<&R::inertiaFactor>("inertiaFactor"),
              defaulted<&R::lateralKip>("lateralKip"));

struct CswStackedDeflectionInput {
  std::vector<CswWallSegment> segments;
  bool includeShear = false;
};
PV_CSW_RECORD(CswStackedDeflectionInput, field<&R::segments>("segments"), defaulted<&R::includeShear>("includeShear"));

#undef PV_CSW_RECORD

}  // namespace pv::calc::lateral::capacity::csw
