// One full-height shear-wall segment (SDPWS §4.3): unit shear v = V / bs against the
// nominal unit shear with its aspect-ratio factor, reduced for ASD or LRFD.
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"

namespace pv::calc::lateral::capacity::wood_shear_wall {

WoodResult check_element(const ShearWallElementParams& p, const SdpwsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const double V = std::fabs(p.shearLb);
  CheckResult r;
  r.channel = "shearWallUnitShear";
  r.unit = "plf";
  r.combo = p.comboName;
  r.codeRef = ed.ref("§4.3.3, §4.3.4");

  std::optional<double> v, ratio, limit, factor, vAllow;
  auto intermediates = [&] {
    Intermediates i;
    i.opt("v", v).num("vNominal", p.nominalUnitShearPlf).opt("aspectRatio", ratio).opt("aspectRatioLimit", limit)
        .opt("aspectRatioFactor", factor).num("reduction", reduction_of(ed, lrfd)).opt("vAllow", vAllow)
        .num("V_lb", V).num("bs_ft", p.lengthFt).num("h_ft", p.heightFt).str("material", p.material)
        .str("loadType", p.loadType);
    return i;
  };
  auto not_made = [&](std::string why) -> WoodResult {
    r.not_made(std::move(why));
    r.intermediates = intermediates();
    return r;
  };

  const WallMaterial* m = wall_material(p.material);
  if (m == nullptr) {
    return not_made("The sheathing material \"" + p.material + "\" is not one of " + wall_material_keys() + ".");
  }
  // Left out; any other unusable value is the registry's.
  if (p.lengthFt == 0.0 || p.heightFt == 0.0 || p.nominalUnitShearPlf == 0.0) {
    return not_made("The segment's length, height and nominal unit shear are needed, so the check is not made.");
  }

  v = V / p.lengthFt;
  const Aspect a = wall_aspect(*m, p.heightFt, p.lengthFt);
  ratio = a.ratio;
  limit = a.limit;
  if (!a.qualifies) {
    vAllow = 0.0;
    r.demand = *v;
    r.capacity = 0.0;
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    r.note = "h/bs = " + fixed2(a.ratio) + " exceeds the " + fixed2(a.limit) + " limit for " +
             std::string(m->description) + " (" + ed.ref("Table 4.3.4") + "): the segment does not qualify.";
  } else {
    factor = a.factor;
    vAllow = design_unit_shear(ed, p.nominalUnitShearPlf * *a.factor, lrfd);
    r.rate(*v, *vAllow);
  }
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::lateral::capacity::wood_shear_wall

PV_CALC_EXPORT(lateral_wood_shear_wall_element_sdpws2021, lateral::capacity::wood_shear_wall::check_element, lateral::capacity::wood_shear_wall::sdpws2021_element)
