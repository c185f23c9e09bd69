// Allowable axial compressive force of a masonry wall or column (allowable stress design).
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

CheckResult asd_axial(const MasonryAxialInput& in, const TmsEdition& ed) {
  const bool reinf = in.reinforced;
  CheckResult r = start("axial", "lb", in.comboName, ed.ref(reinf ? "§8.3.4.2.1" : "§8.2.4.1"));
  if (reinf) {
    if (auto problem = steel_stress_problem(in.fsPsi, in.fyPsi, ed); !problem.empty()) return not_made(r, problem);
  }
  const Section s = resolve_section(in);
  if (auto problem = axial_input_problem(in, s); !problem.empty()) return not_made(r, std::move(problem));
  const double h_r = in.heightIn / s.r;
  const double R = slenderness_factor(h_r);
  const double Ast = reinf && in.tied ? in.astIn2 : 0.0;
  const double Fa = 0.25 * s.fm * R;
  const double Pa = reinf ? (0.25 * s.fm * s.An + 0.65 * Ast * s.Fs) * R : Fa * s.An;
  r.rate(in.pLb, Pa);
  if (ed.year == 22 && reinf) {
    r.note = "Allowable axial force by the 0.25 f'm An + 0.65 Ast Fs expression of the earlier editions, which is "
             "not more than this edition allows.";
  }
  r.intermediates.num("An", s.An).num("r", s.r).num("hOverR", h_r).num("slendernessFactor", R)
      .num("Ast", Ast).num("Fs", s.Fs).num("Fa", Fa).num("Pa", Pa);
  return r;
}

template <class Ed>
typename Ed::Result check_asd_axial(const MasonryAxialInput& in, const Ed& ed) {
  return asd_axial(in, ed);
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_check_asd_axial, masonry::check_asd_axial<masonry::Ed>, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_check_asd_axial, masonry::check_asd_axial<masonry::Ed16>, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_check_asd_axial, masonry::check_asd_axial<masonry::Ed>, masonry::tms402_22)
