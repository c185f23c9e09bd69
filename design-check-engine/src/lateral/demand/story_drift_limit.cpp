// Allowable story drift Δa (ASCE 7 Table 12.12-1, §12.12.1.1).
#include <array>

#include "common/export.hpp"
#include "lateral/demand/drift_limit.hpp"

namespace pv::calc::lateral::demand {

struct StoryDriftLimitResult {
  bool available = false;
  std::optional<double> ratio, hsxIn, DeltaAIn;
  bool reducedByRho = false;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<StoryDriftLimitResult> {
  using R = StoryDriftLimitResult;
  static constexpr std::string_view name = "StoryDriftLimitResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::ratio>("ratio"), field<&R::hsxIn>("hsxIn"),
      field<&R::DeltaAIn>("DeltaAIn"),   field<&R::reducedByRho>("reducedByRho"), field<&R::codeRef>("codeRef"),
      field<&R::note>("note"),           field<&R::steps>("steps")};
};
inline void refuse_answer(StoryDriftLimitResult& r, std::string_view note) { refuse_result(r, note); }

DriftLimit drift_limit(RiskCategory rc, DriftStructureType type, Sdc sdc, bool moment_frame, const Asce7Edition& ed) {
  DriftLimit d;
  const std::size_t col = rc == RiskCategory::IV ? 2 : rc == RiskCategory::III ? 1 : 0;
  constexpr std::array<double, 3> low_rise = {0.025, 0.020, 0.015};
  constexpr std::array<double, 3> other = {0.020, 0.015, 0.010};
  switch (type) {
    case DriftStructureType::lowRiseDriftTolerant: d.ratio = low_rise[col]; break;
    case DriftStructureType::masonryCantileverShearWall: d.ratio = 0.010; break;
    case DriftStructureType::otherMasonryShearWall: d.ratio = 0.007; break;
    case DriftStructureType::other: d.ratio = other[col]; break;
    case DriftStructureType::singleStoryDriftTolerant: break;
  }
  // Moment frames alone in SDC D to F: Δa / ρ.
  d.reducedByRho = d.ratio.has_value() && moment_frame && is_sdc_d_to_f(sdc);
  d.codeRef = ed.ref("Table 12.12-1") + (d.reducedByRho ? ", §12.12.1.1" : "");
  return d;
}

StoryDriftLimitResult story_drift_limit(const StoryDriftLimitInput& in, const Asce7Edition& ed) {
  StoryDriftLimitResult r;
  const DriftLimit d = drift_limit(in.riskCategory, in.structureType, in.sdc, in.momentFrame, ed);
  r.codeRef = d.codeRef;
  r.reducedByRho = d.reducedByRho;
  StepLog log(r.codeRef);
  r.hsxIn = log.num("hsx", "story height", "12 × height in ft", "12 × " + fmt(in.heightFt), 12.0 * in.heightFt, "in");
  if (!d.ratio) {
    r.note = std::string(kNoDriftLimit);
    log.text("Δa", "allowable story drift", "Table 12.12-1, note", "no limit");
    r.steps = log.take();
    return r;
  }
  r.ratio = log.num("Δa/hsx", "allowable drift ratio", "Table 12.12-1", "", *d.ratio, "");
  if (d.reducedByRho) {
    r.DeltaAIn = log.num("Δa", "allowable story drift, moment frames in SDC D to F", "ratio hsx / ρ",
                         fmt(*d.ratio) + " × " + fmt(*r.hsxIn) + " / " + fmt(in.rho), *d.ratio * *r.hsxIn / in.rho, "in");
  } else {
    r.DeltaAIn = log.num("Δa", "allowable story drift", "ratio hsx", fmt(*d.ratio) + " × " + fmt(*r.hsxIn),
                         *d.ratio * *r.hsxIn, "in");
  }
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_story_drift_limit_asce7_10, lateral::demand::story_drift_limit, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_story_drift_limit_asce7_16, lateral::demand::story_drift_limit, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_story_drift_limit_asce7_22, lateral::demand::story_drift_limit, lateral::demand::asce7_22)
