// Axial shortening of a wood post.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "wood/member_common.hpp"

namespace pv::calc::wood {

WoodResult check_shortening(const WoodShorteningInput& p, const NdsEdition& ed) {
  const double L_in = 12.0 * p.heightFeet;
  auto inter = [&](double delta, double limit) {
    Intermediates v;
    v.num("P_lb", std::fabs(p.pu)).num("L_in", L_in).num("A", p.a).num("E", p.e)
        .num("shorteningRatio", p.shorteningRatio).num("delta_in", delta).num("limit_in", limit);
    return v;
  };
  const std::string ref = ed.ref("§3.6 (PL/AE)");
  if (auto why = refused_input(p)) return unavailable("shortening", "in", 0.0, p.comboName, ref, *why, inter(0, 0));
  if (!(p.a > 0.0) || !(p.e > 0.0)) {
    return unavailable("shortening", "in", 0.0, p.comboName, ref, "Missing section properties.", inter(0, 0));
  }
  const double delta = std::fabs(p.pu) * L_in / (p.a * p.e);
  CheckResult r;
  r.channel = "shortening";
  r.unit = "in";
  r.combo = p.comboName;
  r.codeRef = ref;
  if (!(p.shorteningRatio > 0.0)) {
    r.demand = delta;
    r.status = Status::NotApplicable;
    r.note = "No shortening limit was given.";
    r.intermediates = inter(delta, 0.0);
    return r;
  }
  const double limit = L_in / p.shorteningRatio;
  finish(r, delta, limit);
  r.intermediates = inter(delta, limit);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_shortening, wood::check_shortening, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_shortening, wood::check_shortening, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_shortening, wood::check_shortening, wood::nds2024)
