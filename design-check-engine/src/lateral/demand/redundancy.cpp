// Redundancy factor ρ (ASCE 7 §12.3.4.1, §12.3.4.2).
#include <array>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct RedundancyResult {
  std::optional<double> rho;
  std::string basis;
  bool available = false;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<RedundancyResult> {
  using R = RedundancyResult;
  static constexpr std::string_view name = "RedundancyResult";
  static constexpr std::array fields = {field<&R::rho>("rho"),         field<&R::basis>("basis"),
                                        field<&R::available>("available"), field<&R::codeRef>("codeRef"),
                                        field<&R::note>("note"),       field<&R::steps>("steps")};
};
inline void refuse_answer(RedundancyResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

std::string_view purpose_text(RedundancyPurpose p) {
  switch (p) {
    case RedundancyPurpose::drift: return "drift calculation";
    case RedundancyPurpose::pDelta: return "P-delta effects";
    case RedundancyPurpose::nonstructural: return "design of nonstructural components";
    case RedundancyPurpose::diaphragmInertial: return "diaphragm inertial forces of Eq. 12.10-1";
    case RedundancyPurpose::overstrength: return "load effects including overstrength";
    case RedundancyPurpose::design: break;
  }
  return "";
}

}  // namespace

RedundancyResult redundancy(const RedundancyInput& in, const Asce7Edition& ed) {
  RedundancyResult r;
  r.codeRef = ed.ref("§12.3.4");
  StepLog log(r.codeRef);
  double rho = 1.3;
  if (in.purpose != RedundancyPurpose::design) {
    rho = 1.0;
    r.basis = "§12.3.4.1: " + std::string(purpose_text(in.purpose));
  } else if (!is_sdc_d_to_f(in.sdc)) {
    rho = 1.0;
    r.basis = "§12.3.4.1: Seismic Design Category " + std::string(sdc_name(in.sdc));
  } else if (in.conditionAMet) {
    rho = 1.0;
    r.basis = "§12.3.4.2 condition (a): each story resisting more than 35 % of the base shear meets Table 12.3-3";
  } else if (in.regularInPlan && in.minPerimeterBays >= 2.0) {
    rho = 1.0;
    r.basis = "§12.3.4.2 condition (b): regular in plan, at least two bays of perimeter framing on each side";
  } else {
    r.basis = "§12.3.4.2: Seismic Design Category " + std::string(sdc_name(in.sdc)) + " meeting neither condition (a) nor (b)";
  }
  r.rho = log.num("ρ", "redundancy factor", "§12.3.4", r.basis, rho, "");
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_redundancy_asce7_10, lateral::demand::redundancy, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_redundancy_asce7_16, lateral::demand::redundancy, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_redundancy_asce7_22, lateral::demand::redundancy, lateral::demand::asce7_22)
