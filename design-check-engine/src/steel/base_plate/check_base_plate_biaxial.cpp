// Base plate under axial compression with moments about both axes: a rigid plate on linear
// no-tension bearing, the peak bearing pressure against the available bearing stress of J8.
#include <cmath>
#include <optional>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/base_plate.hpp"
#include "steel/base_plate/biaxial.hpp"

namespace pv::calc::steel {

SteelResult check_base_plate_biaxial(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "concreteBearing";
  const char* unit = "ksi";
  const std::string ref = ed.ref("§J8");
  if (auto bad = base_plate_problem(in)) return not_made(channel, unit, 0.0, in.comboName, ref, *bad);
  std::vector<std::string> missing;
  for (auto [k, v] : {std::pair{"bIn", in.bIn}, {"nIn", in.nIn}, {"fcKsi", in.fcKsi}})
    if (!(v > 0.0)) missing.emplace_back(k);
  if (!missing.empty()) return not_made(channel, unit, 0.0, in.comboName, ref, missing_note("base plate biaxial bearing", {}, missing));
  if (in.puKip <= 0.0) {
    return not_made(channel, unit, 0.0, in.comboName, ref,
                    "Axial compression (puKip > 0) is needed for bearing; with net uplift the anchor rods carry the load "
                    "(check_base_plate_plate_bending_uplift).");
  }
  const double N = in.nIn, B = in.bIn, P = in.puKip;
  const double eN = in.muxKipFt * 12.0 / P;
  const double eB = in.muyKipFt * 12.0 / P;
  // A moment that is not a number places the resultant nowhere; the refusal of that input says why.
  if (!std::isfinite(eN) || !std::isfinite(eB)) return not_made(channel, unit, 0.0, in.comboName, ref, {});
  if (!(std::fabs(eN) < N / 2.0) || !(std::fabs(eB) < B / 2.0)) {
    // Equilibrium then needs anchor tension about both axes at once, which depends on the rods'
    // layout and stiffness; the record does not carry them, so no number is given.
    return not_made(channel, unit, 0.0, in.comboName, ref,
                    "The resultant lies outside the plate: bearing alone cannot balance the load, and the anchor "
                    "tension under biaxial moments depends on the rods' layout and stiffness, which this record does "
                    "not carry. Check each axis with anchor tension by check_base_plate_combined_pm.");
  }
  const BiaxialBearing s = biaxial_bearing(N, B, P, eN, eB);
  if (!s.solved) {
    return not_made(channel, unit, 0.0, in.comboName, ref,
                    "The contact zone of the plate was not found (the resultant is too close to the plate's edge).");
  }
  const bool lrfd = is_lrfd(in.methodology);
  const Bearing b = concrete_bearing(in.fcKsi, B, N, in.a2In2);
  const double fp_available = available_bearing(b, lrfd);
  Intermediates v;
  v.opt("phi", lrfd ? std::optional<double>(0.65) : std::nullopt)
      .opt("omega", lrfd ? std::nullopt : std::optional<double>(2.31))
      .num("eN", eN)
      .num("eB", eB)
      .num("A1", b.A1)
      .num("A2", b.A2)
      .num("sqrtA2A1", b.sqrtA2A1)
      .num("fpMax", fp_available)
      .num("qMax", s.q_max)
      .num("qMin", s.q_min)
      .num("contactArea", s.contact_area)
      .num("contactRatio", s.contact_area / b.A1)
      .str("regime", s.full_contact ? "full contact" : "partial contact")
      .num("Tu", 0.0);
  return rated(channel, unit, s.q_max, fp_available, in.comboName, ref, std::move(v),
               "The resultant lies within the plate, so bearing alone balances the load: anchor tension 0. Linear "
               "bearing on a rigid plate (check_rigid_plate_validation); rods that a flexible plate would engage are "
               "not counted, which raises the peak pressure.");
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_base_plate_biaxial, steel::check_base_plate_biaxial, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_base_plate_biaxial, steel::check_base_plate_biaxial, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_base_plate_biaxial, steel::check_base_plate_biaxial, steel::aisc360_22)
