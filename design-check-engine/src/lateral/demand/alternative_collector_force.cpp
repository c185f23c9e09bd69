// Collectors under the alternative diaphragm provisions: 1.5 × the inertial and transfer forces
// (ASCE 7-16 and 7-22 §12.10.3.4; ASCE 7-10 does not publish them).
#include <array>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct AlternativeCollectorForceResult {
  bool available = false;
  std::optional<double> factor, inertialKip, transferKip, designKip;
  std::string combo;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<AlternativeCollectorForceResult> {
  using R = AlternativeCollectorForceResult;
  static constexpr std::string_view name = "AlternativeCollectorForceResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::factor>("factor"), field<&R::inertialKip>("inertialKip"),
      field<&R::transferKip>("transferKip"), field<&R::designKip>("designKip"), field<&R::combo>("combo"),
      field<&R::codeRef>("codeRef"), field<&R::note>("note"), field<&R::steps>("steps")};
};
inline void refuse_answer(AlternativeCollectorForceResult& r, std::string_view note) { refuse_result(r, note); }

AlternativeCollectorForceResult alternative_collector_force(const AlternativeCollectorForceInput& in,
                                                            const Asce7Edition& ed) {
  AlternativeCollectorForceResult r;
  r.codeRef = ed.ref("§12.10.3.4");
  r.combo = in.comboName;
  const DiaphragmTraits traits = diaphragm_traits(ed.id);
  if (!traits.alternativeProvisionsPublished) {
    r.note = std::string(ed.name) + " does not publish the alternative diaphragm design provisions (they first appear "
             "in ASCE 7-16 §12.10.3).";
    return r;
  }
  StepLog log(r.codeRef);
  const bool exception = light_frame_exception(in.lightFrameShearWalls, traits);
  const bool amplified = is_sdc_c_to_f(in.sdc) && !exception;
  std::string why = amplified ? "SDC " + std::string(sdc_name(in.sdc))
                              : exception ? std::string("light-frame exception") : "SDC " + std::string(sdc_name(in.sdc)) + ": no amplification";
  const double factor = log.num("factor", "collector amplification", amplified ? "1.5" : "1.0", why, amplified ? 1.5 : 1.0, "");
  const double inertial = log.num("inertial", "collector share of the diaphragm inertial force", "factor × share × Fpx",
                                  fmt(factor) + " × " + fmt(in.collectorFraction) + " × " + fmt(in.FpxKip),
                                  factor * in.collectorFraction * in.FpxKip, "kip");
  // A transfer force already taken with Ω0 is not amplified again (exception 1).
  const double tf = in.transferIncludesOverstrength ? 1.0 : factor;
  const double transfer = log.num("transfer", "transfer force",
                                  in.transferIncludesOverstrength ? "transfer (already with Ω0)" : "factor × transfer",
                                  fmt(tf) + " × " + fmt(in.transferForceKip), tf * in.transferForceKip, "kip");
  r.factor = factor;
  r.inertialKip = inertial;
  r.transferKip = transfer;
  r.designKip = log.num("design", "collector design force", "inertial + transfer", fmt(inertial) + " + " + fmt(transfer),
                        inertial + transfer, "kip");
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_alternative_collector_force_asce7_10, lateral::demand::alternative_collector_force, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_alternative_collector_force_asce7_16, lateral::demand::alternative_collector_force, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_alternative_collector_force_asce7_22, lateral::demand::alternative_collector_force, lateral::demand::asce7_22)
