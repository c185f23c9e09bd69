// One special structural wall under one load combination (ACI 318-19 §18.10): amplified shear
// against φVn and the ceiling, flexure and axial load, the distributed reinforcement, and the
// special boundary element with its width and drift capacity.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/concrete_shear_wall/wall_records.hpp"
#include "lateral/capacity/concrete_shear_wall/wall_section.hpp"

namespace pv::calc::lateral::capacity::csw {

namespace {

namespace sec = concrete::section;
using steps::fmt;

const char* const kChannels[] = {"inPlaneShear", "shearCeiling", "flexureAxial", "minimumReinforcement",
                                 "barSpacing",   "boundaryElement", "driftCapacity"};

void add_note(std::string& note, std::string_view text) {
  if (text.empty()) return;
  if (!note.empty()) note += " ";
  note += text;
}

}  // namespace

ConcreteShearWallResult concrete_shear_wall(const ConcreteShearWallInput& in, const Aci318Edition& ed) {
  ConcreteShearWallResult out;
  const std::string& combo = in.comboName;
  Guard g;
  g.positive("lwIn", in.lwIn).positive("twIn", in.twIn).positive("hwIn", in.hwIn);
  special_wall_fc(g, in.fcPsi);
  // Longitudinal bars of special structural walls: up to Grade 100 (§20.2.2.5).
  g.require(!(in.fyPsi > 100000.0), "`fyPsi` = " + shortest_decimal(in.fyPsi) +
                                        " is above 100,000 psi, the most §20.2.2.5 permits for special structural walls.");
  if (!g.ok()) {
    for (const char* ch : kChannels) out.checks.push_back(concrete::answer(ch, "", combo, ed.ref("§18.10")));
    refuse_answer(out, g.why());
    return out;
  }
  steps::StepLog log(ed.ref("§18.10.4.1"));
  const double lw = in.lwIn, tw = in.twIn, hw = in.hwIn, fc = in.fcPsi;
  const double hwcs = in.hwcsIn == 0.0 ? hw : in.hwcsIn;
  const double fyt = in.fytPsi == 0.0 ? in.fyPsi : in.fytPsi;
  const double lambda = lambda_of(in.lambda);
  const double vu = std::fabs(in.vuKip), mu = std::fabs(in.muKipFt), pu = in.puKip;
  const double sqrt_fc = std::sqrt(fc);
  const double b_width = in.boundaryWidthIn == 0.0 ? tw : in.boundaryWidthIn;

  // Section and the bars it carries.
  std::vector<BarLayer> bars = in.bars ? *in.bars : distributed_layers(lw, tw, in.rhoL);
  const WallSection w = wall_section(lw, tw, fc, in.fyPsi, std::nullopt, bars);
  double as_total = 0.0;
  for (const BarLayer& b : bars) as_total += std::isfinite(b.areaIn2) ? b.areaIn2 : 0.0;

  const double acv = log.num("Acv", "gross area resisting shear", "lw tw", fmt(lw) + " × " + fmt(tw), lw * tw, "in2");
  const double rho_l = in.rhoL > 0.0 ? in.rhoL : as_total / acv;

  // Nominal section quantities at Pu.
  std::optional<double> c, mn;
  if (w.why.empty()) {
    c = neutral_axis(w.section, pu);
    mn = nominal_moment(w.section, pu);
  }
  if (c) out.c = log.num("c", "neutral-axis depth at Pu, nominal strength", "strain compatibility, εcu = 0.003",
                         "Pu = " + fmt(pu) + " kip", *c, "in", ed.ref("§18.10.6.2, §22.2"));

  // Amplified shear Ve = Ωv ωv Vu ≤ 3 Vu.
  const OmegaV ov = omega_v_of(in.nStories, hwcs, lw);
  out.dynamicAmplification = log.num("ωv", "dynamic amplification", ov.ratio < 2.0 ? "1.0 for hwcs/lw < 2.0" : ov.ns <= 6.0 ? "0.9 + ns/10" : "1.3 + ns/30 ≤ 1.8",
                                     "hwcs/lw = " + fmt(ov.ratio) + ", ns = " + fmt(ov.ns), ov.value, "", ed.ref("§18.10.3.1.2"));
  std::optional<double> omega;
  std::string ve_note;
  const double hwcs_lw = hwcs / lw;
  if (hwcs_lw <= 1.5) {
    omega = 1.0;
  } else {
    std::optional<double> mpr;
    std::string mpr_basis;
    if (in.mprKipFt > 0.0) {
      mpr = in.mprKipFt;
      mpr_basis = "given";
    } else if (w.why.empty()) {
      // Probable strength: 1.25 fy, φ = 1.0, at Pu.
      sec::Section probable = w.section;
      probable.fy = 1.25 * in.fyPsi;
      mpr = nominal_moment(probable, pu);
      mpr_basis = "strain compatibility with 1.25 fy at Pu";
    }
    if (mpr) log.num("Mpr", "probable flexural strength", mpr_basis, "", *mpr, "kip-ft", ed.ref("§18.10.3.1"));
    if (mpr && mu > 0.0) {
      omega = std::max(*mpr / mu, 1.5);
    } else {
      ve_note = mu > 0.0 ? "Mpr could not be formed, so Ωv is unknown: Ve is taken as its limit 3 Vu."
                         : "Mu is 0, so Mpr/Mu is unbounded: Ve is taken as its limit 3 Vu.";
    }
  }
  if (omega) {
    out.overstrength = log.num("Ωv", "overstrength factor", hwcs_lw <= 1.5 ? "1.0 for hwcs/lw ≤ 1.5" : "greater of Mpr/Mu and 1.5",
                               "hwcs/lw = " + fmt(hwcs_lw), *omega, "", ed.ref("Table 18.10.3.1.2"));
  }
  const double ve_raw = omega ? *omega * ov.value * vu : 3.0 * vu;
  const double ve = log.num("Ve", "amplified design shear", "Ωv ωv Vu ≤ 3 Vu", omega ? fmt(*omega) + " × " + fmt(ov.value) + " × " + fmt(vu) : "3 × " + fmt(vu),
                            std::min(ve_raw, 3.0 * vu), "kip", ed.ref("§18.10.3.1"));
  out.Ve = ve;

  // Nominal shear strength and its ceiling.
  const bool tension = pu < 0.0;
  const double alpha = tension ? alpha_c_net_tension(pu, acv) : alpha_c_of_ratio(hw / lw);
  log.num("αc", "shear coefficient", tension ? "2 (1 + Nu/(500 Ag)) ≥ 0" : "3.0 (hw/lw ≤ 1.5) to 2.0 (hw/lw ≥ 2.0)",
          tension ? "Nu = " + fmt(pu * kLbPerKip) + " lb" : "hw/lw = " + fmt(hw / lw), alpha, "",
          tension ? ed.ref(std::string(kNetTensionRef)) : ed.ref("§18.10.4.1"));
  const double vn = log.num("Vn", "nominal in-plane shear strength", "Acv (αc λ √f'c + ρt fyt)",
                            fmt(acv) + " (" + fmt(alpha) + " × " + fmt(lambda) + " × " + fmt(sqrt_fc) + " + " + fmt(in.rhoT) + " × " + fmt(fyt) + ") / 1000",
                            acv * (alpha * lambda * sqrt_fc + in.rhoT * fyt) / kLbPerKip, "kip");
  const double ceil_k = in.scope == CeilingScope::IndividualSegment ? 10.0 : 8.0;
  const double ceiling = log.num("Vn,max", "upper limit on Vn", fmt(ceil_k) + " √f'c Acv", fmt(ceil_k) + " × " + fmt(sqrt_fc) + " × " + fmt(acv) + " / 1000",
                                 ceil_k * sqrt_fc * acv / kLbPerKip, "kip", ed.ref("§18.10.4.4"));
  const double vn_used = std::min(vn, ceiling);

  // φ for shear from the shear at Mn, Vu Mn / Mu.
  double phi_v = 0.60;
  std::string phi_note;
  if (mn && mu > 0.0) {
    const double v_at_mn = log.num("V@Mn", "shear at nominal flexural strength", "Vu Mn / Mu", fmt(vu) + " × " + fmt(*mn) + " / " + fmt(mu),
                                   vu * *mn / mu, "kip", ed.ref("§21.2.4.1"));
    phi_v = vn < v_at_mn ? 0.60 : 0.75;
  } else {
    phi_note = "The shear at nominal flexural strength could not be formed (no Mn or no Mu), so φ = 0.60.";
  }
  log.num("φv", "strength reduction factor for shear", "0.60 when Vn < V@Mn, else 0.75", "", phi_v, "", ed.ref("§21.2.4.1"));

  // inPlaneShear
  {
    CheckResult r = concrete::answer("inPlaneShear", "kip", combo, ed.ref("§18.10.4.1"));
    r.rate(ve, phi_v * vn_used);
    std::string note = ve_note;
    add_note(note, phi_note);
    if (vn > ceiling) add_note(note, "Vn is limited to the ceiling of §18.10.4.4.");
    r.intermediates.num("Ve", ve).num("Vu", vu).opt("Omega_v", omega).num("omega_v", ov.value).num("Acv", acv)
        .num("alpha_c", alpha).num("lambda", lambda).num("rho_t", in.rhoT).num("fyt", fyt).num("Vn", vn)
        .num("Vn_used", vn_used).num("phi", phi_v).str("note", note);
    out.checks.push_back(r);
  }
  // shearCeiling: the nominal strength the wall must develop, Ve/φ, against the ceiling.
  {
    CheckResult r = concrete::answer("shearCeiling", "kip", combo, ed.ref("§18.10.4.4"));
    r.rate(ve / phi_v, ceiling);
    r.intermediates.num("Ve", ve).num("phi", phi_v).num("Vn_required", ve / phi_v).num("Vn", vn)
        .num("coefficient", ceil_k).num("Vn_max", ceiling).str("note", "");
    out.checks.push_back(r);
  }
  // flexureAxial
  {
    CheckResult r = concrete::answer("flexureAxial", "kip-ft", combo, ed.ref("§22.4, Table 21.2.2"));
    if (!w.why.empty()) {
      r = not_made(r, mu, w.why);
    } else {
      const DesignMoment m = design_moment(w.section, pu, ed);
      if (m.ok) {
        r.rate(mu, m.phi * m.mn_kip_ft);
        log.num("φMn", "design flexural strength at Pu", "φ Mn at φPn = Pu", fmt(m.phi) + " × " + fmt(m.mn_kip_ft), m.phi * m.mn_kip_ft,
                "kip-ft", ed.ref("§22.4, Table 21.2.2"));
        r.intermediates.num("Pu", pu).num("c", m.c).num("Mn", m.mn_kip_ft).num("phi", m.phi).num("epsilon_t", m.eps_t);
      } else {
        r.rate(mu, 0.0);
        r.status = Status::Fail;
        r.unity = 999.0;
        r.intermediates.num("Pu", pu).nul("c").nul("Mn").nul("phi").nul("epsilon_t");
      }
      r.intermediates.num("phiPnMax", m.phi_pn_max_kip).num("phiPnt", m.phi_pnt_kip).str("note", m.why);
    }
    out.checks.push_back(r);
  }
  // minimumReinforcement: ρl and ρt against §18.10.2.1 (or §11.6 below its threshold).
  {
    const double root = lambda * sqrt_fc * acv / kLbPerKip;
    double rl_min = 0.0025, rt_min = 0.0025;
    std::string ref = ed.ref("§18.10.2.1");
    if (!(vu > root)) {
      if (vu > 0.5 * 0.75 * alpha_c_of_ratio(hw / lw) * root) {
        ref = ed.ref("§18.10.2.1, §11.6.2");
        rl_min = std::max(0.0025, 0.0025 + 0.5 * (2.5 - hw / lw) * (in.rhoT - 0.0025));
      } else {
        ref = ed.ref("§18.10.2.1, Table 11.6.1");
        rl_min = 0.0015;  // the bar size is not given: the ratios of other deformed bars
        rt_min = 0.0025;
      }
    }
    // A squat wall (hw/lw ≤ 2.0) needs ρl of at least ρt (§18.10.4.3).
    const bool squat = hw / lw <= 2.0;
    if (squat) {
      rl_min = std::max(rl_min, in.rhoT);
      ref += ", §18.10.4.3";
    }
    CheckResult r = concrete::answer("minimumReinforcement", "", combo, ref);
    const double ul = rho_l > 0.0 ? rl_min / rho_l : 999.0;
    const double ut = in.rhoT > 0.0 ? rt_min / in.rhoT : 999.0;
    if (ul >= ut) r.rate(rl_min, rho_l); else r.rate(rt_min, in.rhoT);
    r.intermediates.num("rho_l", rho_l).num("rho_l_min", rl_min).num("rho_t", in.rhoT).num("rho_t_min", rt_min)
        .num("lambda_sqrt_fc_Acv", root).num("Vu", vu).str("governs", ul >= ut ? "rho_l" : "rho_t")
        .str("note", squat ? "hw/lw ≤ 2.0: ρl is at least ρt (§18.10.4.3)." : "");
    out.checks.push_back(r);
  }
  // barSpacing: the widest gap between vertical bar layers against 18 in and 3 tw.
  {
    CheckResult r = concrete::answer("barSpacing", "in", combo, ed.ref("§18.10.2.1, §11.7.2.1"));
    std::vector<double> depths;
    for (const BarLayer& b : bars)
      if (b.areaIn2 > 0.0) depths.push_back(b.depthIn);
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    if (depths.size() < 2) {
      r = not_made(r, 0.0, std::string(kNotMade) + "fewer than two vertical bar layers are known.");
    } else {
      double gap = 0.0;
      for (std::size_t i = 1; i < depths.size(); ++i) gap = std::max(gap, depths[i] - depths[i - 1]);
      const double limit = std::min(18.0, 3.0 * tw);
      r.rate(gap, limit);
      r.intermediates.num("s_max_provided", gap).num("limit", limit)
          .str("note", "The spacing of the horizontal bars is not given and was not checked.");
    }
    out.checks.push_back(r);
  }
  // boundaryElement and driftCapacity.
  // 318-19 takes the drift and the wall's aspect over hwcs, the height above the critical
  // section; 318-14 over hw.
  const double h_drift = ed.year >= 2019 ? hwcs : hw;
  const TriggerMethod method = in.triggerMethod ? *in.triggerMethod : (h_drift / lw >= 2.0 ? TriggerMethod::Displacement : TriggerMethod::Stress);
  std::optional<bool> required;
  std::string why_unknown;
  double c_limit = 0.0;
  if (method == TriggerMethod::Displacement) {
    const double drift = std::max(in.deltaUIn / h_drift, 0.005);
    c_limit = log.num("c,limit", "neutral-axis depth that requires special boundary elements",
                      ed.year >= 2019 ? "lw / (600 (1.5 δu/hwcs)), δu/hwcs ≥ 0.005" : "lw / (600 (1.5 δu/hw)), δu/hw ≥ 0.005",
                      fmt(lw) + " / (600 × 1.5 × " + fmt(drift) + ")", lw / (600.0 * 1.5 * drift), "in", ed.ref("§18.10.6.2(a)"));
    if (c) required = *c >= c_limit;
    else why_unknown = w.why.empty() ? std::string(kNotMade) + "the neutral-axis depth at Pu could not be formed." : w.why;
  } else {
    const double ig = tw * lw * lw * lw / 12.0;
    const double sigma = log.num("σ", "extreme-fibre compressive stress, gross section", "Pu/Ag + Mu (lw/2)/Ig",
                                 fmt(pu * kLbPerKip) + "/" + fmt(acv) + " + " + fmt(mu * kLbInPerKipFt) + " × " + fmt(lw / 2.0) + "/" + fmt(ig),
                                 pu * kLbPerKip / acv + mu * kLbInPerKipFt * (lw / 2.0) / ig, "psi", ed.ref("§18.10.6.3"));
    required = sigma >= 0.2 * fc;
  }
  out.boundaryElementRequired = required;
  if (required) log.text("SBE", "special boundary elements", method == TriggerMethod::Displacement ? "c ≥ c,limit" : "σ ≥ 0.2 f'c",
                         *required ? "required" : "not required",
                         ed.ref(method == TriggerMethod::Displacement ? "§18.10.6.2(a)" : "§18.10.6.3"));
  {
    CheckResult r = concrete::answer("boundaryElement", "in", combo, ed.ref("§18.10.6.4(b)"));
    if (!required) {
      r = not_made(r, 0.0, why_unknown);
    } else if (!*required) {
      r = not_made(r, 0.0, "Special boundary elements are not required.");
    } else {
      double need = 0.0;
      std::string note;
      if (in.huIn > 0.0) need = in.huIn / 16.0;
      else note = "Without `huIn` the width hu/16 was not checked.";
      const double cc = c.value_or(0.0);
      const bool twelve = hw / lw >= 2.0 && cc / lw >= 3.0 / 8.0;
      if (twelve) {
        need = std::max(need, 12.0);
        r.codeRef = ed.ref("§18.10.6.4(b), (c)");
      }
      double alt = 0.0;
      if (method == TriggerMethod::Displacement && c) {
        alt = std::sqrt(0.025 * *c * lw);
        need = std::max(need, alt);
        r.codeRef += ", §18.10.6.2(b)";
      }
      if (need == 0.0) {
        r = not_made(r, 0.0, std::string(kNotMade) + "no width limit could be formed (give `huIn`).");
      } else {
        r.rate(need, b_width);
        r.intermediates.num("b", b_width).opt("hu_16", in.huIn > 0.0 ? std::optional<double>(in.huIn / 16.0) : std::nullopt)
            .flag("twelveInchApplies", twelve).num("sqrt_0_025_c_lw", alt).str("note", note);
      }
    }
    out.checks.push_back(r);
  }
  {
    CheckResult r = concrete::answer("driftCapacity", "", combo, ed.ref("§18.10.6.2(b)"));
    if (method != TriggerMethod::Displacement || !required || !*required || !c) {
      r = not_made(r, 0.0, std::string(kNotMade) + "the drift capacity applies where special boundary elements are required by displacement.");
    } else {
      const double raw = (4.0 - (lw / b_width) * (*c / b_width) / 50.0 - ve * kLbPerKip / (8.0 * sqrt_fc * acv)) / 100.0;
      const double cap = log.num("δc/hw", "drift capacity", "(1/100)(4 − (1/50)(lw/b)(c/b) − Ve/(8√f'c Acv)) ≥ 0.015", "", std::max(raw, 0.015), "",
                                 ed.ref("§18.10.6.2(b)"));
      const double demand = 1.5 * in.deltaUIn / h_drift;
      r.rate(demand, cap);
      r.intermediates.num("deltaU_hw", in.deltaUIn / h_drift).num("b", b_width).num("c", *c).num("Ve", ve)
          .num("deltaC_hw_formula", raw).num("deltaC_hw", cap).str("note", "");
    }
    out.checks.push_back(r);
  }
  out.steps = log.take();
  return out;
}

}  // namespace pv::calc::lateral::capacity::csw

PV_CALC_EXPORT(lateral_concrete_shear_wall_aci318_19, lateral::capacity::csw::concrete_shear_wall, concrete::aci318_19)
