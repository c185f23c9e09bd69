// Design story drift against the allowable drift (ASCE 7 §12.8.6, §12.12.1, §12.12.1.1).
#include <cmath>

#include "common/check_result.hpp"
#include "common/export.hpp"
#include "lateral/demand/drift_limit.hpp"

namespace pv::calc::lateral::demand {

struct StoryDriftResult {
  std::vector<SteelResult> stories;  // the full check-result shape, one per story
  std::optional<std::size_t> governingIndex;
  bool available = false;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

// Written by hand: the stories are check results, which have their own encoder.
void encode_value(value::Builder& out, const StoryDriftResult& r) {
  out.begin_object();
  out.key("stories");
  value::encode_value(out, r.stories);
  out.key("governingIndex");
  if (r.governingIndex) {
    out.unsigned_integer(*r.governingIndex);
  } else {
    out.null();
  }
  out.key("available");
  out.boolean(r.available);
  out.key("codeRef");
  out.string(r.codeRef);
  out.key("note");
  out.string(r.note);
  out.key("steps");
  value::encode_value(out, r.steps);
  out.end_object();
}

void refuse_answer(StoryDriftResult& r, std::string_view note) { refuse_result(r, note); }

StoryDriftResult story_drift(const StoryDriftInput& in, const Asce7Edition& ed) {
  StoryDriftResult r;
  r.codeRef = ed.ref("§12.8.6, §12.12.1");
  StepLog log(ed.ref("§12.8.6"));
  if (in.stories.empty()) {
    r.note = "`stories` is empty: there is no drift to check.";
    return r;
  }
  const DriftLimit lim = drift_limit(in.riskCategory, in.structureType, in.sdc, in.momentFrame, ed);
  const std::string story_ref = ed.ref("§12.12.1") + (lim.reducedByRho ? ", §12.12.1.1" : "");
  std::optional<double> below = 0.0;  // δx of the level below; the base does not move
  double worst = -1.0;
  for (std::size_t i = 0; i < in.stories.size(); ++i) {
    const DriftStory& s = in.stories[i];
    const std::string at = "stories[" + std::to_string(i) + "]";
    const std::string tag = " (" + (s.label.empty() ? std::to_string(i + 1) : s.label) + ")";
    CheckResult c;
    c.channel = "storyDrift";
    c.unit = "in";
    c.combo = in.comboName;
    c.codeRef = story_ref;
    // Each story answers for itself: one that cannot be formed is not made, the others are.
    pv::calc::Guard sg("");
    sg.finite(at + ".elasticDisplacementIn", s.elasticDisplacementIn).positive(at + ".heightFt", s.heightFt);
    std::optional<double> dx;
    if (std::isfinite(s.elasticDisplacementIn)) dx = in.Cd * s.elasticDisplacementIn / in.Ie;
    const double hsx = 12.0 * s.heightFt;
    if (dx) {
      log.num("δx" + tag, "amplified displacement at the top of the story", "Cd δxe / Ie (Eq. 12.8-15)",
              fmt(in.Cd) + " × " + fmt(s.elasticDisplacementIn) + " / " + fmt(in.Ie), *dx, "in");
    }
    Intermediates m;
    m.num("delta_xe", s.elasticDisplacementIn).opt("delta_x", dx).opt("delta_x_below", below);
    if (!sg.ok() || !below) {
      m.nul("Delta").num("hsx_in", hsx).opt("ratio", lim.ratio).nul("Delta_a");
      m.num("Cd", in.Cd).num("Ie", in.Ie).num("rho", in.rho);
      c.intermediates = std::move(m);
      c.not_made(!sg.ok() ? sg.why() : "The story below has no displacement, so this story's drift cannot be formed.");
      r.stories.push_back(std::move(c));
      below = dx;
      continue;
    }
    const double Delta = log.num("Δ" + tag, "design story drift", "|δx − δx−1|",
                                 "|" + fmt(*dx) + " − " + fmt(*below) + "|", std::fabs(*dx - *below), "in", story_ref);
    m.num("Delta", Delta).num("hsx_in", hsx).opt("ratio", lim.ratio);
    if (!lim.ratio) {
      m.nul("Delta_a").num("Cd", in.Cd).num("Ie", in.Ie).num("rho", in.rho);
      c.demand = Delta;
      c.intermediates = std::move(m);
      c.not_made(std::string(kNoDriftLimit));
      r.stories.push_back(std::move(c));
      below = dx;
      continue;
    }
    const double Da = log.num("Δa" + tag, "allowable story drift",
                              lim.reducedByRho ? "Table 12.12-1 ratio × hsx / ρ" : "Table 12.12-1 ratio × hsx",
                              fmt(*lim.ratio) + " × " + fmt(hsx) + (lim.reducedByRho ? " / " + fmt(in.rho) : ""),
                              *lim.ratio * hsx / (lim.reducedByRho ? in.rho : 1.0), "in", lim.codeRef);
    m.num("Delta_a", Da).num("Cd", in.Cd).num("Ie", in.Ie).num("rho", in.rho);
    c.intermediates = std::move(m);
    c.rate(Delta, Da);
    if (c.unity > worst) {
      worst = c.unity;
      r.governingIndex = i;
    }
    r.available = true;
    r.stories.push_back(std::move(c));
    below = dx;
  }
  if (!r.available) r.note = r.stories.front().note;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_story_drift_asce7_10, lateral::demand::story_drift, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_story_drift_asce7_16, lateral::demand::story_drift, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_story_drift_asce7_22, lateral::demand::story_drift, lateral::demand::asce7_22)
