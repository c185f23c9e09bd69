// A simple-span wood diaphragm (SDPWS §4.2): v = w L / (2 W) against the allowable unit shear,
// chord force w L^2 / (8 W), and the deflection of eq. (4.2-1) when E, A and Ga are given.
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"

namespace pv::calc::lateral::capacity::wood_diaphragm {

namespace {
// Table 4.2.4, wood structural panels.
constexpr double kBlockedLimit = 4.0;
constexpr double kUnblockedLimit = 3.0;
}  // namespace

WoodResult check_diaphragm(const WoodDiaphragmParams& p, const SdpwsEdition& ed) {
  const bool lrfd = is_lrfd(p.methodology);
  const double w = std::fabs(p.wPlf), L = p.spanFt, W = p.depthFt;
  const double limit = p.blocked ? kBlockedLimit : kUnblockedLimit;
  CheckResult r;
  r.channel = "diaphragmUnitShear";
  r.unit = "plf";
  r.combo = p.comboName;
  r.codeRef = ed.ref("§4.2.3, §4.2.4");

  std::optional<double> V, v, ratio, factor, vAllow, chord, deflection, bending, shear, slip;
  auto intermediates = [&] {
    Intermediates i;
    i.opt("V", V).opt("v", v).num("vNominal", p.nominalUnitShearPlf).opt("aspectRatio", ratio)
        .num("aspectRatioLimit", limit).opt("aspectRatioFactor", factor).num("reduction", reduction_of(ed, lrfd))
        .opt("vAllow", vAllow).opt("chordForceLb", chord).opt("deflectionIn", deflection).opt("bendingIn", bending)
        .opt("shearIn", shear).opt("chordSlipIn", slip).flag("blocked", p.blocked).str("loadType", p.loadType);
    return i;
  };
  auto not_made = [&](std::string why) -> WoodResult {
    r.not_made(std::move(why));
    r.intermediates = intermediates();
    return r;
  };

  // Left out; any other unusable value is the registry's.
  if (L == 0.0 || W == 0.0 || p.nominalUnitShearPlf == 0.0) {
    return not_made("The diaphragm's span, depth and nominal unit shear are needed, so the check is not made.");
  }

  V = w * L / 2.0;
  v = *V / W;
  chord = w * L * L / (8.0 * W);
  ratio = L / W;
  if (p.chordEPsi > 0.0 && p.chordAreaIn2 > 0.0 && p.gaKipsPerIn > 0.0) {
    bending = 5.0 * *v * L * L * L / (8.0 * p.chordEPsi * p.chordAreaIn2 * W);
    shear = 0.25 * *v * L / (1000.0 * p.gaKipsPerIn);
    slip = p.chordSlipSumIn / (2.0 * W);
    deflection = *bending + *shear + *slip;
  }
  if (*ratio > limit) {
    vAllow = 0.0;
    r.demand = *v;
    r.capacity = 0.0;
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    r.note = "L/W = " + fixed2(*ratio) + " exceeds the " + fixed2(limit) + " limit for " +
             (p.blocked ? "blocked" : "unblocked") + " wood structural panel diaphragms (" + ed.ref("Table 4.2.4") +
             ").";
  } else {
    factor = 1.0;
    vAllow = design_unit_shear(ed, p.nominalUnitShearPlf, lrfd);
    r.rate(*v, *vAllow);
  }
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::lateral::capacity::wood_diaphragm

PV_CALC_EXPORT(lateral_wood_diaphragm_sdpws2021, lateral::capacity::wood_diaphragm::check_diaphragm, lateral::capacity::wood_diaphragm::sdpws2021)
