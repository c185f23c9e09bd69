// Axial compressive strength of a masonry wall or column (strength design).
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult lrfd_axial(const MasonryAxialInput& in, const TmsEdition& ed) {
  const bool reinf = in.reinforced;
  CheckResult r = start("axial", "lb", in.comboName, ed.ref(reinf ? "§9.3.4.1.1" : "§9.2.4"));
  Section s = resolve_section(in);
  if (auto problem = axial_input_problem(in, s); !problem.empty()) return not_made(r, std::move(problem));
  const double Ast = reinf && in.tied ? in.astIn2 : 0.0;
  if (Ast > 0.0 && !(s.fy > 0.0)) return not_made(r, "Tied steel is counted but no fy was given; the check is not made.");
  std::string limits;
  if (auto problem = apply_strength_limits(s, Ast > 0.0, ed, limits); !problem.empty()) return not_made(r, problem);
  const double h_r = in.heightIn / s.r;
  const double R = slenderness_factor(h_r);
  const double phi = reinf ? 0.90 : 0.60;
  const double Pn = 0.80 * (0.80 * s.fm * (s.An - Ast) + s.fy * Ast) * R;
  r.rate(in.pLb, phi * Pn);
  add_note(r, limits);
  r.intermediates.num("An", s.An).num("r", s.r).num("hOverR", h_r).num("slendernessFactor", R).num("Ast", Ast)
      .num("Pn", Pn).num("phi", phi).num("phiPn", phi * Pn);
  return r;
}

template <class E>
typename E::Result check_lrfd_axial(const MasonryAxialInput& in, const E& ed) {
  return lrfd_axial(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_lrfd_axial, masonry::check_lrfd_axial<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_lrfd_axial, masonry::check_lrfd_axial<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_lrfd_axial, masonry::check_lrfd_axial<masonry::Ed>, masonry::tms402_22)
