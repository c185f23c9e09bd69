// Serviceability deflection (Chapter L): live and total deflection against span / ratio.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_deflection(const SteelDeflectionInput& in, const Aisc360Edition& ed) {
  const char* channel = "deflection";
  const std::string ref = ed.ref("§L3");
  const double worst = std::max(magnitude(in.deltaLiveIn), magnitude(in.deltaTotalIn));
  if (!(in.lengthFeet > 0.0)) {
    return not_made(channel, "in", worst, in.comboName, ref, missing_note("deflection", {}, {"lengthFeet"}));
  }
  if (!(in.liveRatio > 0.0) && !(in.totalRatio > 0.0)) {
    return not_made(channel, "in", worst, in.comboName, ref,
                    "Deflection check requires a limit: liveRatio or totalRatio.");
  }
  // A cantilever's limit is taken on twice its length.
  const double span = 12.0 * in.lengthFeet * (in.cantilever ? 2.0 : 1.0);
  const std::optional<double> allow_live =
      in.liveRatio > 0.0 ? std::optional<double>(span / in.liveRatio) : std::nullopt;
  const std::optional<double> allow_total =
      in.totalRatio > 0.0 ? std::optional<double>(span / in.totalRatio) : std::nullopt;
  const double live = std::fabs(in.deltaLiveIn), total = std::fabs(in.deltaTotalIn);
  const double u_live = allow_live ? live / *allow_live : 0.0;
  const double u_total = allow_total ? total / *allow_total : 0.0;
  const bool live_governs = allow_live && (!allow_total || u_live >= u_total);
  Intermediates v;
  v.num("deltaLive", live)
      .num("deltaTotal", total)
      .num("span", span)
      .opt("allowLive", allow_live)
      .opt("allowTotal", allow_total)
      .num("unityLive", u_live)
      .num("unityTotal", u_total)
      .str("governs", live_governs ? "live" : "total");
  return rated(channel, "in", live_governs ? live : total, live_governs ? *allow_live : *allow_total, in.comboName, ref,
               std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_deflection, steel::check_deflection, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_deflection, steel::check_deflection, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_deflection, steel::check_deflection, steel::aisc360_22)
