// Elastic axial shortening P L / (A E) against height / ratio (serviceability, Chapter L).
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_shortening(const SteelShorteningInput& in, const Aisc360Edition& ed) {
  const char* channel = "shortening";
  const std::string ref = ed.ref("§L3");
  std::vector<std::string> section, other;
  if (!(in.A > 0.0)) section.emplace_back("A");
  if (!(in.heightFeet > 0.0)) other.emplace_back("heightFeet");
  if (!(in.shorteningRatio > 0.0)) other.emplace_back("shorteningRatio");
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "in", 0.0, in.comboName, ref, missing_note("shortening", section, other));
  }
  const double E = modulus_or_default(in.eKsi), L = 12.0 * in.heightFeet;
  const double delta = std::fabs(in.puKip) * L / (in.A * E);
  const double allow = L / in.shorteningRatio;
  Intermediates v;
  v.num("P", std::fabs(in.puKip)).num("L", L).num("A", in.A).num("E", E).num("delta", delta).num("allow", allow);
  return rated(channel, "in", delta, allow, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_shortening, steel::check_shortening, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_shortening, steel::check_shortening, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_shortening, steel::check_shortening, steel::aisc360_22)
