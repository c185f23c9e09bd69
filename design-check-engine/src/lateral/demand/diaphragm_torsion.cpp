// Torsional irregularity, the amplification Ax and the accidental torsion Mta (ASCE 7 §12.8.4.2,
// §12.8.4.3, Table 12.3-1).
#include <algorithm>
#include <array>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct DiaphragmTorsionResult {
  bool available = false;
  std::optional<double> deltaAvgIn, ratio;
  std::string irregularity = "none";
  std::optional<double> Ax;
  bool mtaRequired = false;
  std::optional<double> eAccFt, MtaKipFt;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<DiaphragmTorsionResult> {
  using R = DiaphragmTorsionResult;
  static constexpr std::string_view name = "DiaphragmTorsionResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::deltaAvgIn>("deltaAvgIn"), field<&R::ratio>("ratio"),
      field<&R::irregularity>("irregularity"), field<&R::Ax>("Ax"), field<&R::mtaRequired>("mtaRequired"),
      field<&R::eAccFt>("eAccFt"), field<&R::MtaKipFt>("MtaKipFt"), field<&R::codeRef>("codeRef"),
      field<&R::note>("note"), field<&R::steps>("steps")};
};
inline void refuse_answer(DiaphragmTorsionResult& r, std::string_view note) { refuse_result(r, note); }

DiaphragmTorsionResult diaphragm_torsion(const DiaphragmTorsionInput& in, const Asce7Edition& ed) {
  DiaphragmTorsionResult r;
  r.codeRef = ed.ref("§12.8.4");
  StepLog log(r.codeRef);
  if (in.deltaMinIn > in.deltaMaxIn) {
    r.note = "`deltaMinIn` exceeds `deltaMaxIn`.";
    return r;
  }
  const std::string t = ed.ref("Table 12.3-1");
  const double avg = log.num("δavg", "average of the extreme displacements", "(δmax + δmin) / 2",
                             "(" + fmt(in.deltaMaxIn) + " + " + fmt(in.deltaMinIn) + ") / 2",
                             (in.deltaMaxIn + in.deltaMinIn) / 2.0, "in", t);
  r.deltaAvgIn = avg;
  double Ax = 1.0;
  std::string notes;
  if (in.diaphragmFlexible) {
    log.text("irregularity", "torsional irregularity", "Table 12.3-1, Types 1a and 1b", "none: the diaphragm is flexible", t);
  } else if (!(avg > 0.0)) {
    notes = "δavg is 0: the torsional irregularity cannot be judged and Ax is taken as 1.0.";
    log.text("irregularity", "torsional irregularity", "δmax / δavg", "not formed (δavg = 0)", t);
  } else {
    const double ratio = log.num("δmax/δavg", "torsional irregularity ratio", "δmax / δavg",
                                 fmt(in.deltaMaxIn) + " / " + fmt(avg), in.deltaMaxIn / avg, "", t);
    r.ratio = ratio;
    r.irregularity = ratio > 1.4 ? "1b" : ratio > 1.2 ? "1a" : "none";
    log.text("irregularity", "torsional irregularity", "1a above 1.2, 1b above 1.4", r.irregularity, t);
    if (r.irregularity != "none" && is_sdc_c_to_f(in.sdc)) {
      const double raw = std::pow(in.deltaMaxIn / (1.2 * avg), 2.0);
      Ax = log.num("Ax", "torsional amplification factor", "(δmax / 1.2 δavg)², 1.0 to 3.0 (Eq. 12.8-14)",
                   "(" + fmt(in.deltaMaxIn) + " / (1.2 × " + fmt(avg) + "))²", std::clamp(raw, 1.0, 3.0), "",
                   ed.ref("§12.8.4.3"));
    }
  }
  r.Ax = Ax;
  // Whether the design must include Mta.
  std::string reason;
  if (in.diaphragmFlexible) {
    r.mtaRequired = false;
    reason = "flexible diaphragm: no accidental torsion (§12.8.4.2)";
  } else if (ed.id == Asce7::v22) {
    // 7-22 keeps Mta for the design forces and drifts only with a torsional irregularity.
    const bool b = in.sdc == Sdc::B && r.irregularity == "1b";
    const bool cf = is_sdc_c_to_f(in.sdc) && r.irregularity != "none";
    r.mtaRequired = b || cf;
    reason = r.mtaRequired ? "§12.8.4.2: SDC " + std::string(sdc_name(in.sdc)) + " with Type " + r.irregularity +
                                 " torsional irregularity"
                           : "§12.8.4.2: SDC " + std::string(sdc_name(in.sdc)) + " without " +
                                 (in.sdc == Sdc::B ? "Type 1b" : "Type 1a or 1b") +
                                 " irregularity (Mta still serves to judge the irregularity)";
  } else {
    r.mtaRequired = true;
    reason = "§12.8.4.2: diaphragm not flexible";
  }
  log.text("Mta required", "whether the design includes accidental torsion", "§12.8.4.2",
           std::string(r.mtaRequired ? "yes: " : "no: ") + reason, ed.ref("§12.8.4.2"));
  const double e = log.num("eacc", "accidental eccentricity, amplified", "ratio × dimension × Ax",
                           fmt(in.accidentalEccentricityRatio) + " × " + fmt(in.dimensionFt) + " × " + fmt(Ax),
                           in.accidentalEccentricityRatio * in.dimensionFt * Ax, "ft", ed.ref("§12.8.4.2"));
  r.eAccFt = e;
  r.MtaKipFt = log.num("Mta", "accidental torsional moment", "Fx eacc", fmt(in.FxKip) + " × " + fmt(e), in.FxKip * e,
                       "kip·ft", ed.ref("§12.8.4.2"));
  r.note = notes.empty() ? reason : notes + " " + reason;
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_diaphragm_torsion_asce7_10, lateral::demand::diaphragm_torsion, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_diaphragm_torsion_asce7_16, lateral::demand::diaphragm_torsion, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_diaphragm_torsion_asce7_22, lateral::demand::diaphragm_torsion, lateral::demand::asce7_22)
