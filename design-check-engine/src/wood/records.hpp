#pragma once
// Input records of the wood checks (one set for the three NDS editions).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pv/value/record.hpp"

namespace pv::calc::wood {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

struct WoodOverrides {
  std::optional<double> cm, ct, ci, cr, cfu, cf, cdOverride, cmPerp, cmE, ctE, ciE, cvr, lambda, cvScl;
};

enum class AllSpansKind { FullyBraced, TopFlangeBraced, BottomFlangeBraced, LengthFt };
struct WoodAllSpans {
  AllSpansKind kind = AllSpansKind::FullyBraced;
  double lengthFt = 0.0;
};

enum class SpanBracingKind { FullyBraced, FullyUnbraced, TopFlangeBraced, BottomFlangeBraced, LengthFt };
struct WoodSpanBracing {
  SpanBracingKind kind = SpanBracingKind::FullyBraced;
  double lengthFt = 0.0;
};

enum class BracingKind { Full, None, Detailed };
struct WoodBracing {
  BracingKind kind = BracingKind::None;
  std::optional<WoodAllSpans> all_spans;
  std::vector<WoodSpanBracing> per_span;
};

enum class MomentSign { Positive, Negative, Mixed, Zero };

struct BendingParams {
  double demand = 0.0;  // lb-ft
  std::string comboName;
  double cd = 0.0;
  double b = 0.0;
  double d = 0.0;
  double sx = 0.0;
  double fb = 0.0;
  double emin = 0.0;
  std::optional<double> eminY;
  std::string methodology;
  std::string memberType;
  std::optional<std::string> sizeClass;
  std::optional<std::string> grade;
  std::optional<std::string> species;
  std::optional<WoodBracing> bracing;
  std::optional<double> unbracedLengthFt;
  double lengthFeet = 0.0;
  std::optional<MomentSign> momentSign;
  std::optional<WoodOverrides> overrides;
};

struct ShearParams {
  double demand = 0.0;  // lb
  std::string comboName;
  double cd = 0.0;
  double b = 0.0;
  double d = 0.0;
  double a = 0.0;
  double fv = 0.0;
  std::string methodology;
  double nSpans = 0.0;
  std::optional<WoodOverrides> overrides;
};

struct BearingParams {
  double rPerp = 0.0;  // lb
  double bearingLengthIn = 0.0;
  bool bearingAtMemberEnd = false;
  double b = 0.0;
  double fcPerp = 0.0;
  std::string comboName;
  std::string methodology;
  std::optional<WoodOverrides> overrides;
};

struct WoodShorteningInput {
  double pu = 0.0;  // lb
  double heightFeet = 0.0;
  double a = 0.0;  // in^2
  double e = 0.0;  // psi
  double shorteningRatio = 0.0;
  std::string comboName;
};

struct CompressionParams {
  double pu = 0.0;  // lb
  std::string comboName;
  double cd = 0.0;
  double a = 0.0;
  double b = 0.0;
  double d = 0.0;
  double fc = 0.0;
  double emin = 0.0;
  std::optional<double> eminY;
  std::string methodology;
  std::string memberType;
  std::optional<std::string> sizeClass;
  std::optional<std::string> grade;
  std::optional<std::string> species;
  // An axis left out takes the other axis's length; an explicit 0 is braced.
  std::optional<double> lexFt;
  std::optional<double> leyFt;
  double plyCount = 0.0;
  std::optional<std::string> plyConnectionType;
  std::optional<WoodOverrides> overrides;
};

// Variants that carry data ({"LengthFt": 12}, {"Detailed": {...}}): decoded by hand.
value::Result<void> decode_value(value::Value v, WoodAllSpans& out);
value::Result<void> decode_value(value::Value v, WoodSpanBracing& out);
value::Result<void> decode_value(value::Value v, WoodBracing& out);

// Their numbers, for the input sweep and the registry's coverage test: {"LengthFt": 12} is the
// record's `LengthFt`, {"Detailed": {...}} the record `WoodBracing::Detailed` in the field `Detailed`.
void pv_walk(value::Walker& w, WoodAllSpans& x);
void pv_walk(value::Walker& w, WoodSpanBracing& x);
void pv_walk(value::Walker& w, WoodBracing& x);
void pv_describe(value::Describer& d, const WoodAllSpans*);
void pv_describe(value::Describer& d, const WoodSpanBracing*);
void pv_describe(value::Describer& d, const WoodBracing*);

template <>
struct EnumTraits<MomentSign> {
  static constexpr std::string_view name = "MomentSign";
  static constexpr std::array variants = {
      value::variant("Positive", MomentSign::Positive), value::variant("Negative", MomentSign::Negative),
      value::variant("Mixed", MomentSign::Mixed), value::variant("Zero", MomentSign::Zero)};
};

template <>
struct RecordTraits<WoodOverrides> {
  using R = WoodOverrides;
  static constexpr std::string_view name = "WoodOverrides";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      optional<&R::cm>("cm"),       optional<&R::ct>("ct"),   optional<&R::ci>("ci"),
      optional<&R::cr>("cr"),       optional<&R::cfu>("cfu"), optional<&R::cf>("cf"),
      optional<&R::cdOverride>("cdOverride"), optional<&R::cmPerp>("cmPerp"), optional<&R::cmE>("cmE"),
      optional<&R::ctE>("ctE"),     optional<&R::ciE>("ciE"), optional<&R::cvr>("cvr"),
      optional<&R::lambda>("lambda"), optional<&R::cvScl>("cvScl")};
};

template <>
struct RecordTraits<BendingParams> {
  using R = BendingParams;
  static constexpr std::string_view name = "BendingParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::demand>("demand"),         defaulted<&R::comboName>("comboName"),
      defaulted<&R::cd>("cd"),                 defaulted<&R::b>("b"),
      defaulted<&R::d>("d"),                   defaulted<&R::sx>("sx"),
      defaulted<&R::fb>("fb"),                 defaulted<&R::emin>("emin"),
      optional<&R::eminY>("eminY"),            defaulted<&R::methodology>("methodology"),
      defaulted<&R::memberType>("memberType"), optional<&R::sizeClass>("sizeClass"),
      optional<&R::grade>("grade"),            optional<&R::species>("species"),
      optional<&R::bracing>("bracing"),        optional<&R::unbracedLengthFt>("unbracedLengthFt"),
      defaulted<&R::lengthFeet>("lengthFeet"), optional<&R::momentSign>("momentSign"),
      optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<ShearParams> {
  using R = ShearParams;
  static constexpr std::string_view name = "ShearParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::demand>("demand"), defaulted<&R::comboName>("comboName"), defaulted<&R::cd>("cd"),
      defaulted<&R::b>("b"),           defaulted<&R::d>("d"),                 defaulted<&R::a>("a"),
      defaulted<&R::fv>("fv"),         defaulted<&R::methodology>("methodology"),
      defaulted<&R::nSpans>("nSpans"), optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<BearingParams> {
  using R = BearingParams;
  static constexpr std::string_view name = "BearingParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::rPerp>("rPerp"), defaulted<&R::bearingLengthIn>("bearingLengthIn"),
      defaulted<&R::bearingAtMemberEnd>("bearingAtMemberEnd"), defaulted<&R::b>("b"),
      defaulted<&R::fcPerp>("fcPerp"), defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology"), optional<&R::overrides>("overrides")};
};

template <>
struct RecordTraits<WoodShorteningInput> {
  using R = WoodShorteningInput;
  static constexpr std::string_view name = "WoodShorteningInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::pu>("pu"), field<&R::heightFeet>("heightFeet"), field<&R::a>("a"), field<&R::e>("e"),
      defaulted<&R::shorteningRatio>("shorteningRatio"), defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<CompressionParams> {
  using R = CompressionParams;
  static constexpr std::string_view name = "CompressionParams";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::pu>("pu"),                 defaulted<&R::comboName>("comboName"),
      defaulted<&R::cd>("cd"),                 defaulted<&R::a>("a"),
      defaulted<&R::b>("b"),                   defaulted<&R::d>("d"),
      defaulted<&R::fc>("fc"),                 defaulted<&R::emin>("emin"),
      optional<&R::eminY>("eminY"),            defaulted<&R::methodology>("methodology"),
      defaulted<&R::memberType>("memberType"), optional<&R::sizeClass>("sizeClass"),
      optional<&R::grade>("grade"),            optional<&R::species>("species"),
      optional<&R::lexFt>("lexFt"),            optional<&R::leyFt>("leyFt"),
      defaulted<&R::plyCount>("plyCount"),     optional<&R::plyConnectionType>("plyConnectionType"),
      optional<&R::overrides>("overrides")};
};

}  // namespace pv::calc::wood
