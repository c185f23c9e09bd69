// Combined axial force and flexure of doubly and singly symmetric members (H1.1; H1.2 in tension).
#include <cmath>
#include <limits>
#include <optional>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

namespace {

// |demand| / capacity; a demand on no strength is unbounded, nothing on nothing is 0.
double ratio(double demand, double capacity) {
  const double d = std::fabs(demand);
  if (capacity > 0.0) return d / capacity;
  return d > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

SteelResult check_interaction(const SteelInteractionInput& in, const Aisc360Edition& ed) {
  const char* channel = "interaction";
  const std::string ref = ed.ref(in.axialTension ? "§H1.2" : "§H1.1");
  if (!(in.pcKip > 0.0) && !(in.mcxKipFt > 0.0) && !(in.mcyKipFt > 0.0)) {
    return not_made(channel, "", 0.0, in.comboName, ref,
                    "Interaction check requires at least one available strength: pcKip, mcxKipFt, mcyKipFt.");
  }
  const double rp = ratio(in.prKip, in.pcKip), rx = ratio(in.mrxKipFt, in.mcxKipFt), ry = ratio(in.mryKipFt, in.mcyKipFt);
  const bool a = rp >= 0.2;
  const double left = a ? rp + 8.0 / 9.0 * (rx + ry) : rp / 2.0 + rx + ry;
  Intermediates v;
  // A ratio on no strength is unbounded: written as null.
  const auto finite = [](double x) { return std::isfinite(x) ? std::optional<double>(x) : std::nullopt; };
  v.opt("ratioP", finite(rp)).opt("ratioMx", finite(rx)).opt("ratioMy", finite(ry)).str("equation", a ? "H1-1a" : "H1-1b");
  if (!std::isfinite(left)) {
    SteelResult r = rated(channel, "", 999.0, 1.0, in.comboName, ref, std::move(v),
                          "A required strength meets an available strength of zero.");
    return r;
  }
  return rated(channel, "", left, 1.0, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_interaction, steel::check_interaction, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_interaction, steel::check_interaction, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_interaction, steel::check_interaction, steel::aisc360_22)
