// Base plate under axial compression and a major-axis moment: bearing length, anchor tension and
// the plate thickness on the bearing and the tension side.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "common/number_text.hpp"
#include "steel/base_plate/combined.hpp"

namespace pv::calc::steel {

SteelResult check_base_plate_combined_pm(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "plateThickness";
  const std::string ref = ed.ref("§J8");
  if (auto bad = base_plate_problem(in)) return not_made(channel, "in", 0.0, in.comboName, ref, *bad);
  const SteelSection& c = in.column;
  std::vector<std::string> section, other;
  for (auto [k, v] : {std::pair{"d", c.d}, {"bf", c.bf}, {"tf", c.tf}})
    if (!(v > 0.0)) section.emplace_back(k);
  for (auto [k, v] : {std::pair{"bIn", in.bIn}, {"nIn", in.nIn}, {"tpIn", in.tpIn}, {"fyPlateKsi", in.fyPlateKsi},
                      {"fcKsi", in.fcKsi}})
    if (!(v > 0.0)) other.emplace_back(k);
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "in", 0.0, in.comboName, ref, missing_note("base plate axial and moment", section, other));
  }
  if (!(in.puKip > 0.0)) {
    return not_made(channel, "in", 0.0, in.comboName, ref,
                    "Axial compression (puKip > 0) is needed for the bearing of this check; uplift is checked by check_base_plate_plate_bending_uplift.");
  }
  const bool lrfd = is_lrfd(in.methodology);
  const double P = in.puKip, M = std::fabs(in.muxKipFt) * 12.0;
  const CombinedBearing cb = combined_bearing(in, P, M, lrfd);
  Intermediates v;
  v.opt("phi", lrfd ? std::optional<double>(0.90) : std::nullopt)
      .opt("omega", lrfd ? std::nullopt : std::optional<double>(1.67))
      .num("e", cb.e)
      .num("ecrit", cb.ecrit)
      .str("regime", cb.large ? "large eccentricity" : "small eccentricity")
      .num("fpMax", cb.fp_max);
  if (!cb.solvable) {
    v.nul("Y");
    SteelResult r = rated(channel, "in", 0.0, in.tpIn, in.comboName, ref, std::move(v),
                          cb.large && !(in.anchorOffsetIn > 0.0)
                              ? "The eccentricity needs anchor tension: give anchorOffsetIn (edge distance of the rods)."
                              : "Bearing cannot balance the load and moment (no bearing length Y): enlarge the plate.");
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    return r;
  }
  // The rods must lie on the tension side of the plate, and the solution must be a real one.
  if (cb.large && !(in.anchorOffsetIn < in.nIn / 2.0)) {
    return not_made(channel, "in", 0.0, in.comboName, ref,
                    std::string(kNotMade) + "the anchor rods (`anchorOffsetIn` = " + shortest_decimal(in.anchorOffsetIn) +
                        " in) are not on the tension side of the plate (less than N/2 = " +
                        shortest_decimal(in.nIn / 2.0) + " in from its edge): the bearing length and rod tension have no solution.");
  }
  if (!(cb.Y > 0.0) || cb.Tu < 0.0) {
    return not_made(channel, "in", 0.0, in.comboName, ref,
                    std::string(kNotMade) + "the bearing length Y = " + shortest_decimal(cb.Y) +
                        " in and the rod tension Tu = " + shortest_decimal(cb.Tu) +
                        " kip have no physical meaning: bearing cannot carry the load; enlarge the plate.");
  }
  const double x = cb.f - c.d / 2.0 + c.tf / 2.0;
  if (cb.Tu > 0.0 && !(x > 0.0)) {
    return not_made(channel, "in", 0.0, in.comboName, ref,
                    std::string(kNotMade) + "the anchor rods lie within the column's flanges (x = " + shortest_decimal(x) +
                        " in): the plate's tension side under Tu = " + shortest_decimal(cb.Tu) +
                        " kip is not checked by this method.");
  }
  const double m = (in.nIn - 0.95 * c.d) / 2.0, n = (in.bIn - 0.8 * c.bf) / 2.0;
  const double Mm = cb.Y >= m ? cb.fp * m * m / 2.0 : cb.fp * cb.Y * (m - cb.Y / 2.0);
  const double Mn = cb.fp * n * n / 2.0;
  const double t_bearing = thickness_for(std::max(Mm, Mn), in.fyPlateKsi, lrfd);
  const double t_tension = cb.Tu > 0.0 ? thickness_for(cb.Tu * x / in.bIn, in.fyPlateKsi, lrfd) : 0.0;
  const double t_req = std::max(t_bearing, t_tension);
  v.num("Y", cb.Y)
      .num("q", cb.q)
      .num("fp", cb.fp)
      .num("Tu", cb.Tu)
      .num("m", m)
      .num("n", n)
      .opt("x", cb.Tu > 0.0 ? std::optional<double>(x) : std::nullopt)
      .num("tBearing", t_bearing)
      .num("tTension", t_tension)
      .num("tRequired", t_req);
  return rated(channel, "in", t_req, in.tpIn, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_base_plate_combined_pm, steel::check_base_plate_combined_pm, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_base_plate_combined_pm, steel::check_base_plate_combined_pm, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_base_plate_combined_pm, steel::check_base_plate_combined_pm, steel::aisc360_22)
