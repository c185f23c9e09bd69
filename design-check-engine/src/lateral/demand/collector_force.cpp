// Collector design force with overstrength (ASCE 7 §12.10.2.1).
#include <algorithm>
#include <array>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct CollectorForceResult {
  bool available = false;
  std::optional<double> item1Kip, item2Kip, item3Kip, capKip;
  bool overstrengthApplied = false;
  std::optional<double> designKip;
  std::string combo;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<CollectorForceResult> {
  using R = CollectorForceResult;
  static constexpr std::string_view name = "CollectorForceResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::item1Kip>("item1Kip"), field<&R::item2Kip>("item2Kip"),
      field<&R::item3Kip>("item3Kip"),   field<&R::capKip>("capKip"),
      field<&R::overstrengthApplied>("overstrengthApplied"), field<&R::designKip>("designKip"),
      field<&R::combo>("combo"), field<&R::codeRef>("codeRef"), field<&R::note>("note"), field<&R::steps>("steps")};
};
inline void refuse_answer(CollectorForceResult& r, std::string_view note) { refuse_result(r, note); }

// Whether the light-frame exception of §12.10.2.1 (and §12.10.3.4) applies in this edition.
bool light_frame_exception(LightFrameShearWalls walls, const DiaphragmTraits& traits) {
  if (walls == LightFrameShearWalls::wood) return true;
  return walls == LightFrameShearWalls::coldFormedSteel && !traits.collectorExceptionIsWoodLightFrameOnly;
}

CollectorForceResult collector_force(const CollectorForceInput& in, const Asce7Edition& ed) {
  CollectorForceResult r;
  r.codeRef = ed.ref("§12.10.2.1");
  r.combo = in.comboName;
  StepLog log(r.codeRef);
  const DiaphragmTraits traits = diaphragm_traits(ed.id);
  const bool exception = light_frame_exception(in.lightFrameShearWalls, traits);
  const bool overstrength = is_sdc_c_to_f(in.sdc) && !exception;
  if (overstrength && !(in.Omega0 > 0.0)) {
    r.note = "`Omega0` must be greater than 0: collectors in SDC " + std::string(sdc_name(in.sdc)) +
             " are designed with overstrength.";
    return r;
  }
  const double f = in.collectorFraction;
  const double wpx = in.wpxKip;
  const double lo = log.num("Fpx,min", "diaphragm force lower limit", "0.2 SDS Ie wpx (Eq. 12.10-2)",
                            "0.2 × " + fmt(in.SDS) + " × " + fmt(in.Ie) + " × " + fmt(wpx), 0.2 * in.SDS * in.Ie * wpx,
                            "kip", ed.ref("§12.10.1.1"));
  const double hi = log.num("Fpx,max", "diaphragm force upper limit", "0.4 SDS Ie wpx (Eq. 12.10-3)",
                            "0.4 × " + fmt(in.SDS) + " × " + fmt(in.Ie) + " × " + fmt(wpx), 0.4 * in.SDS * in.Ie * wpx,
                            "kip", ed.ref("§12.10.1.1"));
  const double bounded = std::clamp(in.FpxKip, lo, hi);
  double inertial = 0.0;
  double transfer = in.transferForceKip;
  if (!overstrength) {
    // SDC A and B, or the light-frame exception: the forces of §12.10.1.1 without Ω0.
    const std::string why = exception ? std::string("light-frame exception of §12.10.2.1") : "SDC " + std::string(sdc_name(in.sdc));
    inertial = log.num("item2", "collector share of the §12.10.1.1 force, no overstrength (" + why + ")",
                       "share × Fpx within Eq. 12.10-2 and 12.10-3", fmt(f) + " × " + fmt(bounded), f * bounded, "kip");
    r.item2Kip = inertial;
    log.num("transfer", "transfer force", "transfer", fmt(transfer), transfer, "kip");
  } else if (traits.collectorUpperLimitPublished) {
    const double i1 = log.num("item1", "overstrength × share of the ELF force", "Ω0 share Fx",
                              fmt(in.Omega0) + " × " + fmt(f) + " × " + fmt(in.FxKip), in.Omega0 * f * in.FxKip, "kip");
    const double i2 = log.num("item2", "overstrength × share of the Eq. 12.10-1 force", "Ω0 share Fpx",
                              fmt(in.Omega0) + " × " + fmt(f) + " × " + fmt(in.FpxKip), in.Omega0 * f * in.FpxKip, "kip");
    const double i3 = log.num("item3", "share of the Eq. 12.10-2 force", "share × 0.2 SDS Ie wpx",
                              fmt(f) + " × " + fmt(lo), f * lo, "kip");
    const double cap = log.num("cap", "upper limit: overstrength × share of the Eq. 12.10-3 force",
                               "Ω0 share 0.4 SDS Ie wpx", fmt(in.Omega0) + " × " + fmt(f) + " × " + fmt(hi),
                               in.Omega0 * f * hi, "kip");
    r.item1Kip = i1;
    r.item2Kip = i2;
    r.item3Kip = i3;
    r.capKip = cap;
    inertial = log.num("collector", "largest item within the cap", "min(max(item1, item2, item3), cap)", "",
                       std::min(std::max({i1, i2, i3}), cap), "kip");
    transfer = log.num("transfer", "transfer force with overstrength", "Ω0 × transfer",
                       fmt(in.Omega0) + " × " + fmt(in.transferForceKip), in.Omega0 * in.transferForceKip, "kip");
    r.overstrengthApplied = true;
  } else {
    // ASCE 7-10: the overstrength combinations with the bounded Fpx.
    inertial = log.num("item2", "overstrength × share of the §12.10.1.1 force", "Ω0 share Fpx (within Eq. 12.10-2, 12.10-3)",
                       fmt(in.Omega0) + " × " + fmt(f) + " × " + fmt(bounded), in.Omega0 * f * bounded, "kip");
    r.item2Kip = inertial;
    transfer = log.num("transfer", "transfer force with overstrength", "Ω0 × transfer",
                       fmt(in.Omega0) + " × " + fmt(in.transferForceKip), in.Omega0 * in.transferForceKip, "kip");
    r.overstrengthApplied = true;
  }
  r.designKip = log.num("design", "collector design force", "collector + transfer", fmt(inertial) + " + " + fmt(transfer),
                        inertial + transfer, "kip");
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_collector_force_asce7_10, lateral::demand::collector_force, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_collector_force_asce7_16, lateral::demand::collector_force, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_collector_force_asce7_22, lateral::demand::collector_force, lateral::demand::asce7_22)
