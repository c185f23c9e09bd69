#include "steel/ranges.hpp"

namespace pv::calc::steel {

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
