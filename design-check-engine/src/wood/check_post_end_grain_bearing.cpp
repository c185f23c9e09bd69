// Bearing on the end grain of a post (NDS §3.10.1): fc = P / An against Fc*, the compression
// reference value without the column stability factor.
#include <cmath>

#include "common/export.hpp"
#include "wood/member_common.hpp"
#include "wood/member_records.hpp"

namespace pv::calc::wood {

namespace {

constexpr double kKfCompression = 2.40;
constexpr double kPhiCompression = 0.90;

struct Bits {
  double Fc_tab = 0, CD = 0, CM = 0, Ct = 0, CF = 0, Ci = 0;
  std::optional<double> KF, phi_c, lambda;
  double Fc_star = 0, fc = 0, P_lb = 0, An = 0;
  bool plateRequired = false;
};

Intermediates intermediates_of(const Bits& k) {
  Intermediates v;
  v.num("Fc_tab", k.Fc_tab).num("CD", k.CD).num("CM", k.CM).num("Ct", k.Ct).num("CF", k.CF).num("Ci", k.Ci)
      .opt("KF", k.KF).opt("phi_c", k.phi_c).opt("lambda", k.lambda).num("Fc_star", k.Fc_star).num("fc", k.fc)
      .num("P_lb", k.P_lb).num("An", k.An).flag("plateRequired", k.plateRequired);
  return v;
}

// A factor left out (0) is the ordinary condition.
double given_or_one(double factor) { return factor == 0.0 ? 1.0 : factor; }

}  // namespace

WoodResult check_post_end_grain_bearing(const PostEndGrainBearingParams& p, const NdsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  auto not_made = [&](std::string note) -> WoodResult {
    return unavailable("endGrainBearing", "psi", std::fabs(p.p), p.comboName, ed.ref("§3.10.1"), std::move(note),
                       intermediates_of(Bits{}));
  };
  if (auto why = refused_input(p)) return not_made(*why);
  if (!(p.fc > 0.0) || !(p.netAreaIn2 > 0.0)) return not_made("Missing design values or section properties.");

  Bits k;
  k.Fc_tab = p.fc;
  k.CD = p.cd;
  k.CM = given_or_one(p.cm);
  k.Ct = given_or_one(p.ct);
  k.CF = given_or_one(p.cf);
  k.Ci = given_or_one(p.ci);
  if (lrfd) {
    std::optional<WoodOverrides> lambda_given;
    if (p.lambda > 0.0) lambda_given = WoodOverrides{.lambda = p.lambda};
    k.KF = kKfCompression;
    k.phi_c = kPhiCompression;
    k.lambda = time_effect_factor(lambda_given, k.CD);
    k.Fc_star = p.fc * kKfCompression * kPhiCompression * *k.lambda * k.CM * k.Ct * k.CF * k.Ci;
  } else {
    k.Fc_star = p.fc * k.CD * k.CM * k.Ct * k.CF * k.Ci;
  }
  k.P_lb = std::fabs(p.p);
  k.An = p.netAreaIn2;
  k.fc = k.P_lb / k.An;
  k.plateRequired = k.fc > 0.75 * k.Fc_star;

  CheckResult r;
  r.channel = "endGrainBearing";
  r.unit = "psi";
  r.combo = p.comboName;
  r.codeRef = method_ref(ed, "§3.10.1", lrfd);
  finish(r, k.fc, k.Fc_star);
  if (k.plateRequired) {
    r.note = "fc exceeds 0.75 Fc*: the post must bear on a steel plate or another rigid, durable insert that "
             "spreads the load (" + ed.ref("§3.10.1.3") + ").";
  }
  r.intermediates = intermediates_of(k);
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_post_end_grain_bearing, wood::check_post_end_grain_bearing, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_post_end_grain_bearing, wood::check_post_end_grain_bearing, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_post_end_grain_bearing, wood::check_post_end_grain_bearing, wood::nds2024)
