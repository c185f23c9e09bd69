// Small helpers for writing engine results through a pv::value::Builder. Every result writer
// builds its record in field order with these; `encode` runs one writer into compact JSON text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connections/joist.hpp"
#include "pv/value/json_text_writer.hpp"
#include "pv/value/value.hpp"
#include "segment.hpp"

namespace pv::model {

using value::Builder;

inline void write_number_member(Builder& b, std::string_view key, double v) {
  b.key(key);
  b.number(v);
}

inline void write_string_member(Builder& b, std::string_view key, std::string_view v) {
  b.key(key);
  b.string(v);
}

// Optional numbers: either left out when absent, or written as null when absent.
inline void write_number_if_present(Builder& b, std::string_view key, const std::optional<double>& v) {
  if (v.has_value()) write_number_member(b, key, *v);
}

inline void write_number_or_null(Builder& b, std::string_view key, const std::optional<double>& v) {
  b.key(key);
  if (v.has_value()) {
    b.number(*v);
  } else {
    b.null();
  }
}

inline void write_string_or_null(Builder& b, std::string_view key, const std::optional<std::string>& v) {
  b.key(key);
  if (v.has_value()) {
    b.string(*v);
  } else {
    b.null();
  }
}

inline void write_point(Builder& b, const Point& p) {
  b.begin_object();
  write_number_member(b, "x", p.x);
  write_number_member(b, "y", p.y);
  b.end_object();
}

inline void write_points(Builder& b, const std::vector<Point>& points) {
  b.begin_array();
  for (const auto& p : points) write_point(b, p);
  b.end_array();
}

// A joist's station list: [{"posFt":N},...].
inline void write_supports(Builder& b, const std::vector<JoistSupport>& supports) {
  b.begin_array();
  for (const auto& s : supports) {
    b.begin_object();
    write_number_member(b, "posFt", s.posFt);
    b.end_object();
  }
  b.end_array();
}

// Compact JSON text of whatever `write(Builder&)` builds.
template <class Writer>
std::string encode_with(Writer&& write) {
  std::string out;
  out.reserve(128);
  value::JsonTextWriter w(out);
  write(static_cast<Builder&>(w));
  return out;
}

}  // namespace pv::model
