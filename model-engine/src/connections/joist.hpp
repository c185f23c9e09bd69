// The geometry of a joist area: its rectangle (px), angle, span stations and length (ft).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "connections/decoders.hpp"

namespace pv::model {

struct JoistSupport {
  double posFt = 0;
};

template <>
struct RecordTraits<JoistSupport> {
  static constexpr std::string_view name = "JoistSupport";
  static constexpr std::array fields = {field<&JoistSupport::posFt>("posFt")};
};

struct JoistGeom {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  std::optional<double> joistAngle;
  bool rotated = false;
  std::vector<JoistSupport> supports;
  std::optional<double> lengthFeet;
  std::optional<std::uint32_t> numSpans;
};

template <>
struct RecordTraits<JoistGeom> {
  using R = JoistGeom;
  static constexpr std::string_view name = "JoistGeom";
  static constexpr std::array fields = {
      field<&R::x>("x"),
      field<&R::y>("y"),
      field<&R::w>("w"),
      field<&R::h>("h"),
      field<&R::joistAngle>("joistAngle", Presence::optional),
      field<&R::rotated>("rotated"),
      field<&R::supports>("supports"),
      field<&R::lengthFeet>("lengthFeet", Presence::optional),
      field<&R::numSpans>("numSpans", Presence::optional)};
};

enum class SpanAxis : std::uint8_t { x, y };

// θ = joistAngle, else 90 when rotated, else 0; the span runs along x when 45 < θ < 135.
double joist_angle(const JoistGeom& g);
SpanAxis span_axis(const JoistGeom& g);

// Stations when there are at least two; else numSpans + 1 when numSpans is above 0; else 2.
// 64 bits so that numSpans = 4294967295 cannot wrap.
std::uint64_t reaction_count(const JoistGeom& g);

}  // namespace pv::model
