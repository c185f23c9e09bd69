// Special moment frame columns (§18.7.5): the spacing hx of the supported bars (§18.7.5.2(e), and
// (f) from 318-19 on), confinement Ash of Table 18.7.5.4 (318-19 on adds
// 0.2 kf kn Pu/(fyt Ach) above Pu = 0.3 Ag f'c or f'c = 10,000 psi), hoop spacing so of §18.7.5.3
// and the length lo of §18.7.5.1.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/column/records.hpp"
#include "concrete/detailing.hpp"

namespace pv::calc::concrete {

ConcreteResult check_cc_seismic_detailing(const CcSeismicInput& in, const Aci318Edition& ed) {
  CheckResult r = answer("seismicDetailing", "ratio", in.comboName,
                         ed.ref("§18.7.5, Table 18.7.5.4"));
  // Longitudinal bars of special moment frames: Grade 60 (318-14), up to Grade 80 (318-19 on).
  const double fy_most = ed.year >= 2019 ? 80000.0 : 60000.0;
  // Signs, ranges, the bar counts and the cover against b and h are the registry's rows; the
  // provisions' own limits on f'c and fy for special moment frames are tested here.
  Guard g;
  // Each limit is tested on a value its row accepts, so that a value in the wrong unit is named as one.
  g.require(!(in.fcPsi >= kFcLeastPsi && in.fcPsi < kFcLeastSpecialPsi),
            "`fcPsi` = " + shortest_decimal(in.fcPsi) + " is below " + thousands(kFcLeastSpecialPsi) +
                " psi, the least f'c of special moment frames and special structural walls (Table 19.2.1.1).")
      .require(!(in.fyPsi > fy_most && in.fyPsi <= ranges::kRebarYieldPsi.hi), "`fyPsi` = " + shortest_decimal(in.fyPsi) + " is above " +
                                         thousands(fy_most) +
                                         " psi, the most §20.2.2.5 permits for the longitudinal bars of special "
                                         "moment frames.");
  if (!g.ok()) return not_made(r, 0.0, g.why());

  const double ag = in.bIn * in.hIn;
  const double bc = std::max(in.bIn, in.hIn) - 2.0 * in.coverIn;  // the larger core dimension governs
  const double ach = (in.bIn - 2.0 * in.coverIn) * (in.hIn - 2.0 * in.coverIn);
  const double fyt = std::min(in.fytPsi, 100000.0);
  const double pu = std::max(in.puKip, 0.0) * kLbPerKip;
  const double nb = static_cast<double>(in.barsAlongB.value);
  const double nh = static_cast<double>(in.barsAlongH.value);
  const double nl = 2.0 * nb + 2.0 * (nh - 2.0);  // every bar taken as laterally supported
  double ratio = std::max(0.3 * (ag / ach - 1.0) * in.fcPsi / fyt, 0.09 * in.fcPsi / fyt);
  std::optional<double> kf, kn;
  const bool high_axial = pu > 0.3 * ag * in.fcPsi || in.fcPsi > 10000.0;
  if (ed.year >= 2019 && high_axial) {
    kf = std::max(in.fcPsi / 25000.0 + 0.6, 1.0);
    kn = nl / (nl - 2.0);
    ratio = std::max(ratio, 0.2 * *kf * *kn * pu / (fyt * ach));
  }
  const double ash_required = ratio * in.hoopSpacingIn * bc;
  // so: a quarter of the least dimension, 6 db (5 db for Grade 80 bars from 318-19 on), and
  // 4 + (14 − hx)/3 within 4 to 6 in, hx the largest spacing of the bars around the perimeter.
  const double hx = std::max((in.bIn - 2.0 * in.coverIn) / (nb - 1.0), (in.hIn - 2.0 * in.coverIn) / (nh - 1.0));
  const double so = std::clamp(4.0 + (14.0 - hx) / 3.0, 4.0, 6.0);
  const double db_limit = (ed.year >= 2019 && in.fyPsi > 60000.0 ? 5.0 : 6.0) * in.barDiameterIn;
  const double s_max = std::min({std::min(in.bIn, in.hIn) / 4.0, db_limit, so});
  const double lo = std::max({std::max(in.bIn, in.hIn), in.clearHeightIn / 6.0, 18.0});
  std::vector<Requirement> list{{"Ash", ash_required, in.ashIn2, "Table 18.7.5.4"},
                                {"hoopSpacing", in.hoopSpacingIn, s_max, "§18.7.5.3"},
                                {"hx", hx, 14.0, "§18.7.5.2(e)"}};
  // 318-19 on: under high axial load or with f'c above 10,000 psi every bar is supported (as
  // taken here) and hx is at most 8 in.
  if (ed.year >= 2019 && high_axial) list.push_back({"hxHighAxial", hx, 8.0, "§18.7.5.2(f)"});
  if (in.loProvidedIn) list.push_back({"lo", lo, *in.loProvidedIn, "§18.7.5.1"});
  r.intermediates.num("Ag", ag).num("Ach", ach).num("bc", bc).num("AshOverSbc", ratio).num("AshRequired", ash_required)
      .opt("kf", kf).opt("kn", kn).num("hx", hx).num("so", so).num("sMax", s_max).num("lo", lo);
  return rate_requirements(r, list, "");
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_cc_seismic_detailing, concrete::check_cc_seismic_detailing, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_cc_seismic_detailing, concrete::check_cc_seismic_detailing, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_cc_seismic_detailing, concrete::check_cc_seismic_detailing, concrete::aci318_25)
