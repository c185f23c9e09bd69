// Piers beside openings of a wall designed for force transfer around openings (SDPWS
// §4.3.5.2): v = V / sum(b) over the piers, each pier against its own allowable unit shear
// with the aspect-ratio factor of h = the pier height.
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"

namespace pv::calc::lateral::capacity::wood_shear_wall {

namespace {
constexpr double kMinPierWidthFt = 2.0;
}

WoodResult check_piers(const ShearWallPierParams& p, const SdpwsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const WallMaterial& wsp = *wall_material("WSP");
  const double V = std::fabs(p.wallShearLb), h = p.pierHeightFt;
  CheckResult r;
  r.channel = "shearWallPierUnitShear";
  r.unit = "plf";
  r.combo = p.comboName;
  r.codeRef = ed.ref("§4.3.5.2");

  std::optional<double> v, ratio, factor, vAllow;
  double total_width = 0.0;
  std::vector<Object> piers;
  auto intermediates = [&] {
    Intermediates i;
    i.opt("v", v).num("vNominal", p.nominalUnitShearPlf).opt("aspectRatio", ratio).opt("aspectRatioFactor", factor)
        .num("reduction", reduction_of(ed, lrfd)).opt("vAllow", vAllow).num("V_lb", V).num("sumWidthFt", total_width)
        .num("pierHeightFt", h).str("loadType", p.loadType).list("piers", piers);
    return i;
  };
  auto not_made = [&](std::string why) -> WoodResult {
    r.not_made(std::move(why));
    r.intermediates = intermediates();
    return r;
  };

  bool zero_width = false;
  for (double b : p.pierWidthsFt) {
    total_width += b;
    zero_width = zero_width || b == 0.0;
  }
  // Left out; any other unusable value is the registry's.
  if (p.pierWidthsFt.empty() || zero_width || h == 0.0 || p.nominalUnitShearPlf == 0.0) {
    return not_made("Each pier's width, the pier height and the nominal unit shear are needed, so the check is not made.");
  }

  v = V / total_width;
  std::string failing;
  bool governing_found = false;
  double governing_unity = -1.0;
  for (std::size_t i = 0; i < p.pierWidthsFt.size(); ++i) {
    const double b = p.pierWidthsFt[i];
    const Aspect a = wall_aspect(wsp, h, b);
    const bool wide_enough = b >= kMinPierWidthFt;
    Object row;
    row.num("widthFt", b).num("aspectRatio", a.ratio);
    double unity = kUnreportableUnity, allow = 0.0;
    if (a.qualifies && wide_enough) {
      allow = design_unit_shear(ed, p.nominalUnitShearPlf * *a.factor, lrfd);
      unity = unity_or_999(*v, allow);
      row.num("factor", *a.factor).num("vAllowPlf", allow).num("unity", unity);
    } else {
      row.nul("factor").num("vAllowPlf", 0.0).num("unity", unity);
      const std::string name = "pier " + std::to_string(i + 1);
      failing += (failing.empty() ? "" : "; ") + name +
                 (wide_enough ? " (h/b " + fixed2(a.ratio) + " above " + fixed2(a.limit) + ")"
                              : " (" + fixed2(b) + " ft wide, less than 2 ft)");
    }
    piers.push_back(std::move(row));
    if (!governing_found || unity > governing_unity) {
      governing_found = true;
      governing_unity = unity;
      ratio = a.ratio;
      factor = a.factor;
      vAllow = allow;
    }
  }
  r.demand = *v;
  r.capacity = *vAllow;
  r.unity = governing_unity;
  r.status = status_from_unity(governing_unity);
  if (!failing.empty()) {
    r.note = "Piers that do not qualify (" + ed.ref("§4.3.5.2, Table 4.3.4") + "): " + failing + ".";
  }
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::lateral::capacity::wood_shear_wall

PV_CALC_EXPORT(lateral_wood_shear_wall_pier, lateral::capacity::wood_shear_wall::check_piers, lateral::capacity::wood_shear_wall::sdpws2021_wall)
