#pragma once
// Input and answer records of the column, tension, end-grain, interaction, deflection and
// service-condition checks (one set for the three NDS editions). Every key may be left out.

#include <optional>
#include <string>
#include <vector>

#include "pv/value/record.hpp"
#include "wood/records.hpp"

namespace pv::calc::wood {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

struct ColumnBendingParams {
  double mu = 0.0;  // lb-ft
  std::string comboName;
  double cd = 0.0;
  double b = 0.0;
  double d = 0.0;
  double sx = 0.0;
  double fb = 0.0;
  double emin = 0.0;
  std::optional<double> eminY;
  double fby = 0.0;
  std::string methodology;
  std::string memberType;
  std::optional<std::string> sizeClass;
  std::optional<std::string> grade;
  std::optional<std::string> species;
  double unbracedLengthFt = 0.0;
  double heightFeet = 0.0;
  std::optional<WoodOverrides> overrides;
};

struct ColumnShearParams {
  double vu = 0.0;  // lb
  std::string comboName;
  double cd = 0.0;
  double a = 0.0;
  double fv = 0.0;
  std::string methodology;
  std::optional<WoodOverrides> overrides;
};

struct TensionParams {
  double tu = 0.0;  // lb
  std::string comboName;
  double cd = 0.0;
  double a = 0.0;  // net area, in^2
  double b = 0.0;
  double d = 0.0;
  double ft = 0.0;
  std::string methodology;
  std::string memberType;
  std::optional<std::string> sizeClass;
  std::optional<std::string> grade;
  std::optional<std::string> species;
  std::optional<WoodOverrides> overrides;
};

struct PostEndGrainBearingParams {
  double p = 0.0;  // lb
  double netAreaIn2 = 0.0;
  double fc = 0.0;
  double cm = 0.0;  // a factor left out (0) counts as 1.0
  double ct = 0.0;
  double cf = 0.0;
  double ci = 0.0;
  std::string methodology;
  double cd = 0.0;
  double lambda = 0.0;
  std::string comboName;
};

struct InteractionParams {
  double fc = 0.0;  // psi
  double Fc_prime = 0.0;
  double FcEx = 0.0;  // 0: braced about x
  double FcEy = 0.0;
  double fbx = 0.0;
  double Fbx_prime = 0.0;
  double FbE = 0.0;
  double fby = 0.0;
  double Fby_prime = 0.0;
  bool compressionAvailable = false;
  bool bendingXAvailable = false;
  bool bendingYAvailable = false;
  std::string comboName;
};

struct DeflectionCaseDef {
  std::string key;
  std::string kind;  // "dead"; any other kind counts as live
};

struct DeflectionParams {
  value::StringMap<double> deltaByCase;  // in
  std::vector<DeflectionCaseDef> caseDefs;
  std::string selfWeightCaseKey;
  double lengthFeet = 0.0;
  double liveRatio = 0.0;   // L/ratio; 0 = not checked
  double totalRatio = 0.0;
  double nSpans = 0.0;
  std::string ibcLabel;
};

struct ServiceConditionParams {
  std::string sizeClass;
  std::string species;
  std::string grade;
  std::string moisture;         // "Dry" / "Wet"
  std::string temperatureBand;  // "T100", "T125", "T150"
  bool incised = false;
  double incisingFactorStrength = 0.0;   // > 0 replaces the table's 0.80
  double incisingFactorStiffness = 0.0;  // > 0 replaces the table's 0.95
  double fb = 0.0;
  double fc = 0.0;
  double b = 0.0;
  double d = 0.0;
};

struct PropertyFactors {
  double fb = 1.0, ft = 1.0, fv = 1.0, fcPerp = 1.0, fc = 1.0, e = 1.0;
};

struct ServiceConditionFactors {
  PropertyFactors cm, ct, ci;
  std::string cmBasis, ctBasis, ciBasis;
  std::vector<std::string> notes;
  std::optional<std::string> refusal;
  std::vector<std::string> missing;
};

// A refused input: no factor can be given, so every factor is 1.0 and `refusal` says why (a
// refusal of the answer's own is kept).
void refuse_answer(ServiceConditionFactors& out, std::string_view note);

template <>
struct RecordTraits<ColumnBendingParams> {
  using R = ColumnBendingParams;
  static constexpr std::string_view name = "ColumnBendingParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::mu>("mu"),                 defaulted<&R::comboName>("comboName"),
      defaulted<&R::cd>("cd"),                 defaulted<&R::b>("b"),
      defaulted<&R::d>("d"),                   defaulted<&R::sx>("sx"),
      defaulted<&R::fb>("fb"),                 defaulted<&R::emin>("emin"),
      optional<&R::eminY>("eminY"),            defaulted<&R::fby>("fby"),
      defaulted<&R::methodology>("methodology"), defaulted<&R::memberType>("memberType"),
      optional<&R::sizeClass>("sizeClass"),    optional<&R::grade>("grade"),
      optional<&R::species>("species"),        defaulted<&R::unbracedLengthFt>("unbracedLengthFt"),
      defaulted<&R::heightFeet>("heightFeet"), optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<ColumnShearParams> {
  using R = ColumnShearParams;
  static constexpr std::string_view name = "ColumnShearParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::vu>("vu"), defaulted<&R::comboName>("comboName"), defaulted<&R::cd>("cd"),
      defaulted<&R::a>("a"),   defaulted<&R::fv>("fv"),               defaulted<&R::methodology>("methodology"),
      optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<TensionParams> {
  using R = TensionParams;
  static constexpr std::string_view name = "TensionParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::tu>("tu"),                 defaulted<&R::comboName>("comboName"),
      defaulted<&R::cd>("cd"),                 defaulted<&R::a>("a"),
      defaulted<&R::b>("b"),                   defaulted<&R::d>("d"),
      defaulted<&R::ft>("ft"),                 defaulted<&R::methodology>("methodology"),
      defaulted<&R::memberType>("memberType"), optional<&R::sizeClass>("sizeClass"),
      optional<&R::grade>("grade"),            optional<&R::species>("species"),
      optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<PostEndGrainBearingParams> {
  using R = PostEndGrainBearingParams;
  static constexpr std::string_view name = "PostEndGrainBearingParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::p>("p"),   defaulted<&R::netAreaIn2>("netAreaIn2"), defaulted<&R::fc>("fc"),
      defaulted<&R::cm>("cm"), defaulted<&R::ct>("ct"),                 defaulted<&R::cf>("cf"),
      defaulted<&R::ci>("ci"), defaulted<&R::methodology>("methodology"), defaulted<&R::cd>("cd"),
      defaulted<&R::lambda>("lambda"), defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<InteractionParams> {
  using R = InteractionParams;
  static constexpr std::string_view name = "InteractionParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::fc>("fc"),
      defaulted<&R::Fc_prime>("Fc_prime"),
      defaulted<&R::FcEx>("FcEx"),
      defaulted<&R::FcEy>("FcEy"),
      defaulted<&R::fbx>("fbx"),
      defaulted<&R::Fbx_prime>("Fbx_prime"),
      defaulted<&R::FbE>("FbE"),
      defaulted<&R::fby>("fby"),
      defaulted<&R::Fby_prime>("Fby_prime"),
      defaulted<&R::compressionAvailable>("compressionAvailable"),
      defaulted<&R::bendingXAvailable>("bendingXAvailable"),
      defaulted<&R::bendingYAvailable>("bendingYAvailable"),
      defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<DeflectionCaseDef> {
  using R = DeflectionCaseDef;
  static constexpr std::string_view name = "DeflectionCaseDef";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::key>("key"), defaulted<&R::kind>("kind")};
};

template <>
struct RecordTraits<DeflectionParams> {
  using R = DeflectionParams;
  static constexpr std::string_view name = "DeflectionParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::deltaByCase>("deltaByCase"),
      defaulted<&R::caseDefs>("caseDefs"),
      defaulted<&R::selfWeightCaseKey>("selfWeightCaseKey"),
      defaulted<&R::lengthFeet>("lengthFeet"),
      defaulted<&R::liveRatio>("liveRatio"),
      defaulted<&R::totalRatio>("totalRatio"),
      defaulted<&R::nSpans>("nSpans"),
      defaulted<&R::ibcLabel>("ibcLabel")};
};

template <>
struct RecordTraits<ServiceConditionParams> {
  using R = ServiceConditionParams;
  static constexpr std::string_view name = "ServiceConditionParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::sizeClass>("sizeClass"),
      defaulted<&R::species>("species"),
      defaulted<&R::grade>("grade"),
      defaulted<&R::moisture>("moisture"),
      defaulted<&R::temperatureBand>("temperatureBand"),
      defaulted<&R::incised>("incised"),
      defaulted<&R::incisingFactorStrength>("incisingFactorStrength"),
      defaulted<&R::incisingFactorStiffness>("incisingFactorStiffness"),
      defaulted<&R::fb>("fb"),
      defaulted<&R::fc>("fc"),
      defaulted<&R::b>("b"),
      defaulted<&R::d>("d")};
};

template <>
struct RecordTraits<PropertyFactors> {
  using R = PropertyFactors;
  static constexpr std::string_view name = "PropertyFactors";
  static constexpr std::array fields = {defaulted<&R::fb>("fb"),         defaulted<&R::ft>("ft"),
                                        defaulted<&R::fv>("fv"),         defaulted<&R::fcPerp>("fcPerp"),
                                        defaulted<&R::fc>("fc"),         defaulted<&R::e>("e")};
};

template <>
struct RecordTraits<ServiceConditionFactors> {
  using R = ServiceConditionFactors;
  static constexpr std::string_view name = "ServiceConditionFactors";
  static constexpr std::array fields = {
      defaulted<&R::cm>("cm"),           defaulted<&R::ct>("ct"),           defaulted<&R::ci>("ci"),
      defaulted<&R::cmBasis>("cmBasis"), defaulted<&R::ctBasis>("ctBasis"), defaulted<&R::ciBasis>("ciBasis"),
      defaulted<&R::notes>("notes"),     optional<&R::refusal>("refusal"),  defaulted<&R::missing>("missing")};
};

}  // namespace pv::calc::wood
