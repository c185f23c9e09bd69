// Embedment depth of poles and posts in soil, IBC §1807.3.2, with the soil values of §1806.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/export.hpp"
#include "foundations/pole_embedment.hpp"
#include "foundations/ranges.hpp"

#include <string>
#include <vector>

namespace pv::calc::foundations::pole_embedment {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The depth d counts at most 12 ft for computing lateral pressure (§1807.3.2.1), so S1 is read
// at no more than 4 ft and S3 at no more than 12 ft; the 15-times cap of §1806.3.3 then never binds.
constexpr double kPressureDepthLimitFt = 12.0;

using Refusal = PoleRefusal;

struct Depth {
  double depth = 0.0;      // required embedment, ft
  double a = 0.0;          // A of the nonconstrained formula, ft
  double s_used = 0.0;     // lateral bearing at the governing depth, psf
  double pressure_depth = 0.0;
  bool capped = false;
  bool converged = false;
};

// Required depth for a trial depth (the soil pressure depends on the depth itself).
Depth required_for(const PoleEmbedmentParams& in, double per_ft, double trial) {
  Depth d;
  d.capped = trial > kPressureDepthLimitFt;
  const double pressure_d = std::min(trial, kPressureDepthLimitFt);
  if (in.constrained) {
    d.pressure_depth = pressure_d;
    d.s_used = per_ft * pressure_d;
    d.depth = d.s_used > 0.0 ? std::sqrt(4.25 * in.p * in.h / (d.s_used * in.b)) : kInf;
  } else {
    d.pressure_depth = pressure_d / 3.0;
    d.s_used = per_ft * d.pressure_depth;
    d.a = d.s_used > 0.0 ? 2.34 * in.p / (d.s_used * in.b) : kInf;
    d.depth = d.s_used > 0.0 ? 0.5 * d.a * (1.0 + std::sqrt(1.0 + 4.36 * in.h / d.a)) : kInf;
  }
  return d;
}

// The depth that is its own requirement: required(d) - d falls as d grows, so bisect.
Depth solve(const PoleEmbedmentParams& in, double per_ft) {
  double lo = 1e-9, hi = 1e6;
  Depth best;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    const Depth d = required_for(in, per_ft, mid);
    if (d.depth > mid) {
      lo = mid;
    } else {
      hi = mid;
    }
    if (hi - lo <= 1e-10 * std::max(1.0, hi)) break;
  }
  best = required_for(in, per_ft, hi);
  best.depth = hi;
  const double residual = std::fabs(required_for(in, per_ft, hi).depth - hi);
  best.converged = std::isfinite(hi) && hi < 1e6 * 0.999 && residual <= 1e-6 * std::max(1.0, hi);
  return best;
}

// The first of `keys` that is not finite, or empty.
std::string first_non_finite_key(std::initializer_list<std::pair<std::string_view, double>> keys) {
  for (const auto& [key, x] : keys)
    if (!std::isfinite(x)) return std::string(key);
  return {};
}

}  // namespace

PoleEmbedmentResult check_pole_post_embedment(const PoleEmbedmentParams& in, const IbcEdition& ed) {
  std::vector<Refusal> refusals;
  // A number that is not finite reads as "given" or "left out" in the tests below, and either
  // way the pole could pass; it is refused by name.
  auto not_finite = [&](std::string_view key, std::string_view channel) {
    refusals.push_back({"INPUT_NOT_FINITE", std::string(channel), "`" + std::string(key) + "` must be a finite number."});
  };
  if (!std::isfinite(in.b)) {
    not_finite("b", "lateral");
  } else if (!(in.b > 0.0)) {
    refusals.push_back({"POLE_WIDTH_MISSING", "lateral", "The pole or footing diameter b must be greater than 0."});
  }
  if (!std::isfinite(in.s1PerFt)) {
    not_finite("s1PerFt", "lateral");
  } else if (!(in.s1PerFt > 0.0)) {
    refusals.push_back({"LATERAL_BEARING_MISSING", "lateral",
                        "The allowable lateral soil-bearing pressure per foot of depth must be greater than 0."});
  } else if (auto why = out_of_range({{"s1PerFt", in.s1PerFt}}); !why.empty()) {
    refusals.push_back({"INPUT_OUT_OF_RANGE", "lateral", why.substr(why.find('`'))});
  }
  if (!(std::isfinite(in.h) && in.h >= 0.0) || !(std::isfinite(in.p) && in.p >= 0.0)) {
    refusals.push_back({"LOAD_INVALID", "lateral", "The lateral load and its height above grade must not be negative."});
  }
  if (!std::isfinite(in.providedDepthFt)) not_finite("providedDepthFt", "lateral");
  const bool lateral_refused = !refusals.empty();
  const std::string vertical_bad =
      first_non_finite_key({{"axialLoadLb", in.axialLoadLb}, {"verticalBearingPsf", in.verticalBearingPsf},
                            {"bearingAreaFt2", in.bearingAreaFt2}});
  const std::string vertical_range = vertical_bad.empty() ? out_of_range({{"verticalBearingPsf", in.verticalBearingPsf}}) : "";
  const bool vertical_refused = !vertical_bad.empty() || !vertical_range.empty();
  if (!vertical_bad.empty()) {
    not_finite(vertical_bad, "vertical");
  } else if (!vertical_range.empty()) {
    refusals.push_back({"INPUT_OUT_OF_RANGE", "vertical", vertical_range.substr(vertical_range.find('`'))});
  }
  const bool wants_vertical = in.axialLoadLb > 0.0 || vertical_refused;
  const bool vertical_inputs = !vertical_refused && in.verticalBearingPsf > 0.0 && in.bearingAreaFt2 > 0.0;
  if (wants_vertical && !vertical_inputs && !vertical_refused) {
    refusals.push_back({"VERTICAL_BEARING_MISSING", "vertical",
                        "The vertical check needs an allowable bearing pressure and a bearing area greater than 0."});
  }

  // Isolated poles not harmed by 1/2 in. of ground-line motion may use twice the tabulated value.
  const double per_ft = in.isolated ? 2.0 * in.s1PerFt : in.s1PerFt;
  Depth d;
  if (!lateral_refused) {
    d = in.p == 0.0 || in.h == 0.0 ? Depth{} : solve(in, per_ft);
    if (in.p == 0.0 || in.h == 0.0) d.converged = true;
  }
  const double provided = in.providedDepthFt;
  double unity = 0.0;
  if (!lateral_refused) {
    unity = provided > 0.0 ? d.depth / provided : (d.depth > 0.0 ? kInf : 0.0);
  }
  const bool lateral_ok = !lateral_refused && d.converged && unity <= 1.0;

  const bool vertical_checked = wants_vertical && vertical_inputs;
  const double v_pressure = vertical_checked ? in.axialLoadLb / in.bearingAreaFt2 : 0.0;
  const double v_unity = vertical_checked ? v_pressure / in.verticalBearingPsf : 0.0;
  const bool v_ok = vertical_checked && v_unity <= 1.0;

  std::vector<std::string> limitations;
  limitations.push_back("Embedment per " + ed.ref(in.constrained ? "§1807.3.2.2" : "§1807.3.2.1") +
                        " for a pole or post in earth or in a concrete footing in earth, with lateral "
                        "bearing from " + ed.ref("Table 1806.2") + ".");
  if (in.isolated) {
    limitations.push_back("Lateral bearing doubled (" + ed.ref("§1806.3.4") +
                          "): only for an isolated pole, or one whose structure is not adversely affected by "
                          "1/2 in. of motion at the ground surface under short-term lateral load.");
  }
  if (d.capped) {
    limitations.push_back("Lateral bearing taken with the embedment counted at 12 ft (" + ed.ref("§1807.3.2.1") +
                          ": d not over 12 ft for computing lateral pressure).");
  }
  if (wants_vertical && !vertical_inputs) {
    limitations.push_back("Vertical bearing was not checked.");
  }

  PoleEmbedmentResult out;
  out.code = ed.ref(in.constrained ? "§1807.3.2.2" : "§1807.3.2.1");
  out.requiredDepthFt = d.depth;
  out.governingCase = in.constrained ? "constrained" : "nonconstrained";
  out.aFt = d.a;
  out.sUsedPsf = d.s_used;
  out.effectiveLateralBearingPerFt = lateral_refused ? 0.0 : per_ft;
  out.pressureDepthFt = d.pressure_depth;
  out.pressureDepthCapped = d.capped;
  out.providedDepthFt = provided;
  out.adequate = lateral_ok && (!wants_vertical || v_ok);
  out.unity = unity;
  out.converged = !lateral_refused && d.converged;
  out.verticalChecked = vertical_checked;
  out.verticalPressurePsf = v_pressure;
  out.verticalAllowablePsf = vertical_checked ? in.verticalBearingPsf : 0.0;
  out.verticalAdequate = v_ok;
  out.verticalUnity = v_unity;
  out.refusals = std::move(refusals);
  out.refused = lateral_refused;
  out.limitations = std::move(limitations);
  return out;
}

void encode_value(value::Builder& out, const PoleEmbedmentResult& r) {
  std::vector<Object> refusals;
  for (const Refusal& x : r.refusals) {
    Object o;
    o.str("code", x.code).str("channel", x.channel).str("message", x.message);
    refusals.push_back(std::move(o));
  }
  Object o;
  o.str("code", r.code)
      .num("requiredDepthFt", r.requiredDepthFt)
      .str("governingCase", r.governingCase)
      .num("aFt", r.aFt)
      .num("sUsedPsf", r.sUsedPsf)
      .num("effectiveLateralBearingPerFt", r.effectiveLateralBearingPerFt)
      .num("pressureDepthFt", r.pressureDepthFt)
      .flag("pressureDepthCapped", r.pressureDepthCapped)
      .num("providedDepthFt", r.providedDepthFt)
      .flag("adequate", r.adequate)
      .num("unity", r.unity)
      .flag("converged", r.converged)
      .flag("verticalChecked", r.verticalChecked)
      .num("verticalPressurePsf", r.verticalPressurePsf)
      .num("verticalAllowablePsf", r.verticalAllowablePsf)
      .flag("verticalAdequate", r.verticalAdequate)
      .num("verticalUnity", r.verticalUnity)
      .list("refusals", std::move(refusals))
      .flag("refused", r.refused)
      .strs("limitations", r.limitations);
  o.encode(out);
}

void refuse_answer(PoleEmbedmentResult& r, std::string_view note) {
  r.adequate = false;
  r.verticalAdequate = false;
  r.refusals.clear();
  if (note.starts_with(kNotMade)) note.remove_prefix(kNotMade.size());
  const bool vertical = note.starts_with("`axialLoadLb`") || note.starts_with("`verticalBearingPsf`") ||
                        note.starts_with("`bearingAreaFt2`");
  const char* code = note.ends_with("must be a finite number.")           ? "INPUT_NOT_FINITE"
                     : note.find(" is outside ") != std::string_view::npos ? "INPUT_OUT_OF_RANGE"
                                                                           : "INPUT_REFUSED";
  r.refusals.push_back({code, vertical ? "vertical" : "lateral", std::string(note)});
  r.refused = true;
}

}  // namespace pv::calc::foundations::pole_embedment

PV_CALC_EXPORT(ibc2018_check_pole_post_embedment, foundations::pole_embedment::check_pole_post_embedment, foundations::ibc2018)
PV_CALC_EXPORT(ibc2021_check_pole_post_embedment, foundations::pole_embedment::check_pole_post_embedment, foundations::ibc2021)
PV_CALC_EXPORT(ibc2024_check_pole_post_embedment, foundations::pole_embedment::check_pole_post_embedment, foundations::ibc2024)
