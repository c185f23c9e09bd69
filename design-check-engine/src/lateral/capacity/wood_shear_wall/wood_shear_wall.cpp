// A segmented shear-wall line (SDPWS §4.3.5.1): the capacity is the sum over the full-height
// segments that qualify of their allowable unit shear times their length, against the line's
// shear. Summing capacities distributes the shear in proportion to them, which §4.3.3.4.1
// (Exception 1) allows only where every segment steeper than 2:1 takes 2bs/h; the single
// segment's 1.25 - 0.125 h/bs would need the distribution by equal deflection instead.
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"

namespace pv::calc::lateral::capacity::wood_shear_wall {

WoodResult check_wall_line(const ShearWallLineParams& p, const SdpwsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const WallMaterial& wsp = *wall_material("WSP");
  const double V = std::fabs(p.shearLb);
  CheckResult r;
  r.channel = "shearWallLine";
  r.unit = "lb";
  r.combo = p.comboName;
  r.codeRef = ed.ref("§4.3.5.1, §4.3.3.4.1");

  double capacity = 0.0, qualifying_length = 0.0;
  std::optional<double> v, ratio, factor, vAllow;
  std::vector<Object> segments;
  auto intermediates = [&] {
    Intermediates i;
    i.opt("v", v).num("vNominal", p.nominalUnitShearPlf).opt("aspectRatio", ratio).opt("aspectRatioFactor", factor)
        .num("reduction", reduction_of(ed, lrfd)).opt("vAllow", vAllow).num("V_lb", V)
        .num("qualifyingLengthFt", qualifying_length).num("capacityLb", capacity).str("loadType", p.loadType)
        .list("segments", segments);
    return i;
  };
  auto not_made = [&](std::string why) -> WoodResult {
    r.demand = V;
    r.not_made(std::move(why));
    r.intermediates = intermediates();
    return r;
  };

  if (p.segments.empty()) return not_made("No wall segments were given, so the check is not made.");
  // Left out; any other unusable value is the registry's.
  if (p.nominalUnitShearPlf == 0.0) return not_made("No nominal unit shear was given, so the check is not made.");

  std::string excluded;
  for (std::size_t i = 0; i < p.segments.size(); ++i) {
    const ShearWallSegment& s = p.segments[i];
    const std::string name = "segment " + std::to_string(i + 1);
    Object row;
    row.num("lengthFt", s.lengthFt).num("heightFt", s.heightFt);
    if (!(s.lengthFt > 0.0) || !(s.heightFt > 0.0)) {
      row.nul("aspectRatio").nul("factor").nul("vAllowPlf").nul("capacityLb").flag("qualifies", false);
      excluded += (excluded.empty() ? "" : "; ") + name + " (no length or height)";
      segments.push_back(std::move(row));
      continue;
    }
    Aspect a = wall_aspect(wsp, s.heightFt, s.lengthFt);
    if (a.qualifies) a.factor = summing_factor(a.ratio);
    row.num("aspectRatio", a.ratio);
    if (!a.qualifies) {
      row.nul("factor").nul("vAllowPlf").nul("capacityLb").flag("qualifies", false);
      excluded += (excluded.empty() ? "" : "; ") + name + " (h/bs " + fixed2(a.ratio) + " above " + fixed2(a.limit) + ")";
      segments.push_back(std::move(row));
      continue;
    }
    const double allow = design_unit_shear(ed, p.nominalUnitShearPlf * *a.factor, lrfd);
    row.num("factor", *a.factor).num("vAllowPlf", allow).num("capacityLb", allow * s.lengthFt).flag("qualifies", true);
    segments.push_back(std::move(row));
    capacity += allow * s.lengthFt;
    qualifying_length += s.lengthFt;
    // The most slender qualifying segment is reported.
    if (!ratio || a.ratio > *ratio) {
      ratio = a.ratio;
      factor = a.factor;
    }
  }
  if (qualifying_length > 0.0) {
    v = V / qualifying_length;
    vAllow = capacity / qualifying_length;
  }
  r.rate(V, capacity);
  if (qualifying_length == 0.0) {
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
  }
  if (!excluded.empty()) {
    r.note = "Excluded from the line's capacity (" + ed.ref("Table 4.3.4") + "): " + excluded + ".";
    if (qualifying_length == 0.0) r.note += " No segment qualifies.";
  }
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::lateral::capacity::wood_shear_wall

PV_CALC_EXPORT(lateral_wood_shear_wall_sdpws2021, lateral::capacity::wood_shear_wall::check_wall_line, lateral::capacity::wood_shear_wall::sdpws2021)
