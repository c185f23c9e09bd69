// Deflection of a wood member against the span ratios (NDS §3.5). The deflections come per
// load case from the analysis, creep (Kcr) already folded in by the caller.
#include <cmath>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "wood/member_common.hpp"
#include "wood/member_records.hpp"

namespace pv::calc::wood {

WoodResult check_deflection(const DeflectionParams& p, const NdsEdition& ed) {
  CheckResult r;
  r.channel = "deflection";
  r.unit = "in";
  r.codeRef = ed.ref("§3.5");
  const double L_in = 12.0 * p.lengthFeet;

  double live = 0.0, total = 0.0;
  std::vector<std::string> undefined_cases;
  for (const auto& [key, delta] : p.deltaByCase) {
    bool dead = key == p.selfWeightCaseKey && !key.empty();
    bool defined = dead;
    for (const DeflectionCaseDef& c : p.caseDefs) {
      if (c.key != key) continue;
      defined = true;
      if (equals_ignore_case(c.kind, "dead")) dead = true;
    }
    if (!defined) undefined_cases.push_back(key);
    total += delta;
    if (!dead) live += delta;
  }
  const double delta_live = std::fabs(live), delta_total = std::fabs(total);
  const std::optional<double> limit_live = p.liveRatio > 0.0 ? std::optional(L_in / p.liveRatio) : std::nullopt;
  const std::optional<double> limit_total = p.totalRatio > 0.0 ? std::optional(L_in / p.totalRatio) : std::nullopt;
  std::optional<double> unity_live, unity_total;
  std::optional<std::string> governing;

  auto intermediates = [&] {
    Intermediates v;
    v.num("deltaLive", delta_live).num("deltaTotal", delta_total).opt("limitLive", limit_live)
        .opt("limitTotal", limit_total).opt("unityLive", unity_live).opt("unityTotal", unity_total)
        .opt_str("governing", governing).num("L_in", L_in).num("liveRatio", p.liveRatio)
        .num("totalRatio", p.totalRatio).num("nSpans", p.nSpans).str("ibcLabel", p.ibcLabel);
    return v;
  };
  const std::optional<std::string> refused = refused_input(p);
  if (refused || !(p.lengthFeet > 0.0) || !(limit_live || limit_total)) {
    r.demand = std::isfinite(delta_total) ? delta_total : 0.0;
    r.not_made(refused                 ? *refused
               : !(p.lengthFeet > 0.0) ? "No span length was given, so the deflection is not checked."
                                       : "No deflection limit was given, so the deflection is not checked.");
    r.intermediates = intermediates();
    return r;
  }

  if (limit_live) unity_live = unity_or_999(delta_live, *limit_live);
  if (limit_total) unity_total = unity_or_999(delta_total, *limit_total);
  const bool live_governs = unity_live && (!unity_total || *unity_live > *unity_total);
  governing = live_governs ? "live" : "total";
  if (live_governs) {
    r.rate(delta_live, *limit_live);
  } else {
    r.rate(delta_total, *limit_total);
  }
  if (!undefined_cases.empty()) {
    std::string list;
    for (const std::string& k : undefined_cases) list += (list.empty() ? "" : ", ") + k;
    r.note = "Counted as live, having no case definition: " + list + ".";
  }
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_deflection, wood::check_deflection, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_deflection, wood::check_deflection, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_deflection, wood::check_deflection, wood::nds2024)
