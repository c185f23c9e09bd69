// Pile positions under a grade beam for each candidate depth: the widest trial spacing whose
// continuous-beam moments, shears and reactions the depth and the piles can carry, and its cost.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "common/object.hpp"
#include "foundations/pile_layout/records.hpp"
#include "foundations/refused_input.hpp"
#include "solver/beam_adapter.hpp"

namespace pv::calc::foundations::pile_layout {

namespace {

constexpr std::size_t kMostSamples = 1000;

struct Layout {
  double spacing = 0;
  std::vector<double> supports;
  double max_span = 0, max_moment = 0, max_shear = 0, max_reaction = 0, max_uplift = 0;
  std::string error;  // the analysis failed
};

struct Refusals {
  std::vector<Object> list;
  void add(std::string code, std::string message) {
    Object o;
    o.str("code", code).str("message", std::move(message));
    list.push_back(std::move(o));
  }
};

// The member on rigid supports at `supports`; EI cancels from reactions and internal forces.
Layout analyse(const PileLayoutParams& in, std::vector<double> supports, double spacing) {
  Layout out;
  out.spacing = spacing;
  out.supports = supports;
  for (std::size_t i = 0; i + 1 < supports.size(); ++i)
    out.max_span = std::max(out.max_span, supports[i + 1] - supports[i]);
  solver::BeamGeometry geo;
  geo.lengthFt = in.memberLengthFt;
  for (std::size_t i = 0; i < supports.size(); ++i) {
    geo.supports.push_back({supports[i], i == 0 ? solver::BeamSupportKind::Pin : solver::BeamSupportKind::Roller, 0.0,
                            0.0, std::nullopt});
  }
  std::vector<solver::BeamLoad> loads;
  std::vector<LoadStation> st = in.stations;
  std::stable_sort(st.begin(), st.end(), [](const auto& a, const auto& b) { return a.xFt < b.xFt; });
  for (std::size_t i = 0; i + 1 < st.size(); ++i) {
    if (!(st[i + 1].xFt > st[i].xFt)) continue;
    solver::BeamLoad l;
    l.type = solver::BeamLoadType::distributed;
    l.startFt = st[i].xFt;
    l.endFt = st[i + 1].xFt;
    l.wStartLbPerFt = st[i].wLbPerFt;
    l.wEndLbPerFt = st[i + 1].wLbPerFt;
    if (l.startFt == 0.0 && l.endFt == 0.0) continue;
    loads.push_back(l);
  }
  for (const auto& p : in.pointLoads) {
    solver::BeamLoad l;
    l.type = solver::BeamLoadType::point;
    l.xFt = p.xFt;
    l.pLb = p.pLb;
    loads.push_back(l);
  }
  auto r = solver::analyze_beam({&geo, 1e9, 0.0, &loads}, {std::string()}, "pile_layout_optimize");
  if (!r.ok()) {
    out.error = r.error();
    return out;
  }
  const solver::BeamCase& c = r.value().front();
  for (const auto& s : c.spans) {
    out.max_moment = std::max({out.max_moment, std::fabs(s.maxMomentLbFt), std::fabs(s.minMomentLbFt)});
    out.max_shear = std::max(out.max_shear, s.maxAbsShearLb);
  }
  for (const auto& re : c.reactions) {
    out.max_reaction = std::max(out.max_reaction, re.ryLb);
    out.max_uplift = std::max(out.max_uplift, -re.ryLb);
  }
  return out;
}

std::string ft(double x) { return shortest_decimal(x); }

}  // namespace

PileLayoutResult optimize(const PileLayoutParams& in) {
  Refusals refusals;
  const double L = in.memberLengthFt;
  const std::size_t samples = in.lMaxSamples.value == 0 ? 10 : in.lMaxSamples.value;
  if (!(L > 0.0)) refusals.add("member-length", "The member length must be greater than 0.");
  if (!(in.minSpacingFt > 0.0) || !(in.maxSpacingFt > 0.0))
    refusals.add("spacing-range", "The minimum and maximum pile spacings must be greater than 0.");
  else if (in.minSpacingFt > in.maxSpacingFt)
    refusals.add("spacing-range", "The minimum pile spacing exceeds the maximum.");
  if (in.candidateDepths.empty()) refusals.add("no-candidates", "No candidate beam depths were given.");
  // A depth of 0 or less has no beam to carry the load, and a negative one a cost below nothing.
  for (const auto& c : in.candidateDepths) {
    if (!(c.depthIn > 0.0)) {
      refusals.add("candidate-depth", "Every candidate depth depthIn must be greater than 0.");
      break;
    }
  }
  if (samples < 2) refusals.add("samples", "lMaxSamples must be at least 2 trial spacings.");
  // The layouts are formed even for a refused input: never more than the registry's bound.
  if (samples > kMostSamples) refusals.add("samples", "lMaxSamples must be at most 1000 trial spacings.");
  if (in.endDistanceFt < 0.0 || (L > 0.0 && !(2.0 * in.endDistanceFt < L)))
    refusals.add("end-distance", "The end distance must be at least 0 and leave room between the two end piles.");
  if (in.supportCapacityLb < 0.0 || in.supportUpliftCapacityLb < 0.0)
    refusals.add("support-capacity", "Pile capacities must not be negative.");
  for (double x : in.mandatorySupportXFt) {
    if (x < 0.0 || x > L) {
      refusals.add("support-position", "Every mandatory support must lie on the member (0 to memberLengthFt).");
      break;
    }
  }

  std::vector<Object> depths, excluded, curve;
  std::optional<double> best_depth, best_cost;
  if (refusals.list.empty()) {
    std::vector<double> fixed{in.endDistanceFt, L - in.endDistanceFt};
    for (double x : in.mandatorySupportXFt) fixed.push_back(x);
    std::sort(fixed.begin(), fixed.end());
    std::vector<double> anchors;
    for (double x : fixed)
      if (anchors.empty() || x - anchors.back() > 1e-9) anchors.push_back(x);

    // Trial layouts, widest first, shared by every depth.
    std::vector<Layout> layouts;
    for (std::size_t k = 0; k < samples; ++k) {
      const double s = in.maxSpacingFt - (in.maxSpacingFt - in.minSpacingFt) * static_cast<double>(k) /
                                             static_cast<double>(samples - 1);
      std::vector<double> xs{anchors.front()};
      for (std::size_t i = 0; i + 1 < anchors.size(); ++i) {
        const double gap = anchors[i + 1] - anchors[i];
        const auto parts = static_cast<std::size_t>(std::max(1.0, std::ceil(gap / s - 1e-9)));
        for (std::size_t p = 1; p <= parts; ++p)
          xs.push_back(p == parts ? anchors[i + 1] : anchors[i] + gap * static_cast<double>(p) / static_cast<double>(parts));
      }
      layouts.push_back(analyse(in, xs, s));
    }

    std::vector<CandidateDepth> cands = in.candidateDepths;
    std::stable_sort(cands.begin(), cands.end(), [](const auto& a, const auto& b) { return a.depthIn < b.depthIn; });
    for (const auto& c : cands) {
      const Layout* chosen = nullptr;
      for (const auto& lay : layouts) {
        if (!lay.error.empty()) continue;
        if (lay.max_moment <= c.momentCapacityLbFt && lay.max_shear <= c.shearCapacityLb &&
            lay.max_reaction <= in.supportCapacityLb && lay.max_uplift <= in.supportUpliftCapacityLb) {
          chosen = &lay;
          break;
        }
      }
      if (!chosen) {
        const Layout& tight = layouts.back();
        std::string reason;
        if (!tight.error.empty()) {
          reason = tight.error;
        } else {
          std::vector<std::string> over;
          if (tight.max_moment > c.momentCapacityLbFt)
            over.push_back("the moment " + ft(tight.max_moment) + " lb-ft exceeds " + ft(c.momentCapacityLbFt) + " lb-ft");
          if (tight.max_shear > c.shearCapacityLb)
            over.push_back("the shear " + ft(tight.max_shear) + " lb exceeds " + ft(c.shearCapacityLb) + " lb");
          if (tight.max_reaction > in.supportCapacityLb)
            over.push_back("a pile reaction of " + ft(tight.max_reaction) + " lb exceeds " + ft(in.supportCapacityLb) + " lb");
          if (tight.max_uplift > in.supportUpliftCapacityLb)
            over.push_back("a pile uplift of " + ft(tight.max_uplift) + " lb exceeds " + ft(in.supportUpliftCapacityLb) + " lb");
          reason = "No trial spacing works: at the smallest, " + ft(tight.spacing) + " ft, ";
          for (std::size_t i = 0; i < over.size(); ++i) reason += (i ? (i + 1 == over.size() ? " and " : ", ") : "") + over[i];
          reason += ".";
        }
        Object e;
        e.num("depthIn", c.depthIn).str("reason", reason);
        excluded.push_back(std::move(e));
        continue;
      }
      const double piles = static_cast<double>(chosen->supports.size());
      const double cost = piles * in.costs.perPile + L * c.depthIn * in.costs.perFtPerInDepth;
      Object d;
      d.num("depthIn", c.depthIn).num("trialSpacingFt", chosen->spacing).num("maxSpanFt", chosen->max_span)
          .nums("supportXFt", chosen->supports).num("pileCount", piles).num("maxMomentLbFt", chosen->max_moment)
          .num("maxShearLb", chosen->max_shear).num("maxReactionLb", chosen->max_reaction)
          .num("maxUpliftLb", chosen->max_uplift).num("cost", cost);
      depths.push_back(std::move(d));
      Object point;
      point.num("depthIn", c.depthIn).num("cost", cost);
      curve.push_back(std::move(point));
      if (!best_cost || cost < *best_cost) {
        best_cost = cost;
        best_depth = c.depthIn;
      }
    }
  }
  return PileLayoutResult{std::move(depths), std::move(excluded), std::move(curve), best_depth, std::move(refusals.list)};
}

void encode_value(value::Builder& out, const PileLayoutResult& r) {
  Object o;
  o.list("depths", r.depths).list("excludedDepths", r.excludedDepths).list("costCurve", r.costCurve)
      .opt("bestDepthIn", r.bestDepthIn).list("refusals", r.refusals);
  o.encode(out);
}

void refuse_answer(PileLayoutResult& r, std::string_view note) {
  InputRefusal refused = input_refusal(note);
  Object e;
  e.str("code", refused.code).str("message", std::move(refused.message));
  r = PileLayoutResult{};
  r.refusals.push_back(std::move(e));
}

}  // namespace pv::calc::foundations::pile_layout

PV_CALC_EXPORT(pile_layout_optimize, foundations::pile_layout::optimize)
