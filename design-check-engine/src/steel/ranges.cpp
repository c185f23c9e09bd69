#include "steel/ranges.hpp"

namespace pv::calc::steel {

namespace {

std::string_view last_part(std::string_view key) {
  const auto dot = key.rfind('.');
  return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

}  // namespace

std::optional<std::string> outside(std::string_view key, double value) {
  if (value == 0.0) return std::nullopt;
  return outside_range(key, value, range_of(kSteelRanges, last_part(key)));
}

std::optional<std::string> out_of_range(std::initializer_list<Property> props, std::string_view opening) {
  Guard g(opening);
  for (const Property& p : props)
    if (p.value != 0.0) g.in_range(p.key, p.value, range_of(kSteelRanges, last_part(p.key)));
  if (g.ok()) return std::nullopt;
  return g.why();
}

std::optional<std::string> bad_overrides(const std::optional<SteelOverrides>& o, const Aisc360Edition& ed) {
  if (!o) return std::nullopt;
  // 360-10 gives the LRFD and ASD bases in §B3.3 and §B3.4; 360-16 on in §B3.1 and §B3.2.
  const bool old = !ed.since_2016();
  Guard g(kNotMade);
  g.factor("overrides.phi", o->phi, kUnitInterval, ed.ref(old ? "§B3.3" : "§B3.1"))
      .factor("overrides.omega", o->omega, kAtLeastOne, ed.ref(old ? "§B3.4" : "§B3.2"));
  if (g.ok()) return std::nullopt;
  return g.why();
}

std::optional<std::string> unknown_shape(std::string_view key, std::string_view shape) {
  for (std::string_view k : kShapes)
    if (k == shape) return std::nullopt;
  std::string list;
  for (std::string_view k : kShapes) {
    if (!list.empty()) list += ", ";
    list += "\"" + std::string(k) + "\"";
  }
  return std::string(kNotMade) + "`" + std::string(key) + "` \"" + std::string(shape) + "\" is not one of " + list + ".";
}

}  // namespace pv::calc::steel
