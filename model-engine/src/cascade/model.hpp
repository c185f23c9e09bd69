// A beam's line with its optional supports and spans, as the bearing column cascade reads it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connections/decoders.hpp"
#include "connections/format.hpp"

namespace pv::model {

struct Support {
  std::optional<std::string> condition;  // only "free" means something: an unsupported end
};

template <>
struct RecordTraits<Support> {
  static constexpr std::string_view name = "Support";
  static constexpr std::array fields = {
      field<&Support::condition>("condition", Presence::optional)};
};

struct Span {
  std::optional<double> lengthFeet;  // none counts as 0 ft
};

template <>
struct RecordTraits<Span> {
  static constexpr std::string_view name = "Span";
  static constexpr std::array fields = {field<&Span::lengthFeet>("lengthFeet", Presence::optional)};
};

struct BeamGeometry {
  std::vector<Support> supports;  // from the start point to the end point; support k is R(k+1)
  std::vector<Span> spans;        // span k runs from support k to support k + 1
  std::optional<double> lengthFeet;
};

template <>
struct RecordTraits<BeamGeometry> {
  using R = BeamGeometry;
  static constexpr std::string_view name = "BeamGeometry";
  static constexpr std::array fields = {field<&R::supports>("supports"), field<&R::spans>("spans"),
                                        field<&R::lengthFeet>("lengthFeet", Presence::optional)};
};

struct LinearMember {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  std::optional<BeamGeometry> geometry;
};

template <>
struct RecordTraits<LinearMember> {
  using R = LinearMember;
  static constexpr std::string_view name = "LinearMember";
  static constexpr std::array fields = {field<&R::x1>("x1"), field<&R::y1>("y1"),
                                        field<&R::x2>("x2"), field<&R::y2>("y2"),
                                        field<&R::geometry>("geometry", Presence::optional)};
};

// A member's plan length; plain squares, so a NaN or infinite end gives NaN or infinity.
inline double member_length(const LinearMember& m) {
  const double dx = m.x2 - m.x1;
  const double dy = m.y2 - m.y1;
  return std::sqrt(dx * dx + dy * dy);
}

// "R" and the reaction's number, as bearing points are labelled.
inline std::string reaction_label(std::uint64_t n) { return "R" + decimal(n); }

}  // namespace pv::model
