#pragma once
// Input records of the wood checks (one set for the three NDS editions).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pv::calc::wood {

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
  double lexFt = 0.0;
  double leyFt = 0.0;
  double plyCount = 0.0;
  std::optional<std::string> plyConnectionType;
  std::optional<WoodOverrides> overrides;
};

}  // namespace pv::calc::wood
