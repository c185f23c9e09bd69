// Diaphragm design force Fpx within its bounds, plus transfer forces (ASCE 7 §12.10.1.1).
#include <algorithm>
#include <array>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct DiaphragmLevelResult {
  std::string label;
  double FpxRawKip = 0.0;
  double FpxMinKip = 0.0;
  double FpxMaxKip = 0.0;
  double FpxKip = 0.0;
  std::string governing;  // "12.10-1", "12.10-2" or "12.10-3"
  double transferKip = 0.0;
  double designKip = 0.0;
};

struct DiaphragmForceResult {
  bool available = false;
  std::vector<DiaphragmLevelResult> levels;
  std::string combo;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<DiaphragmLevelResult> {
  using R = DiaphragmLevelResult;
  static constexpr std::string_view name = "DiaphragmLevelResult";
  static constexpr std::array fields = {
      field<&R::label>("label"),         field<&R::FpxRawKip>("FpxRawKip"), field<&R::FpxMinKip>("FpxMinKip"),
      field<&R::FpxMaxKip>("FpxMaxKip"), field<&R::FpxKip>("FpxKip"),       field<&R::governing>("governing"),
      field<&R::transferKip>("transferKip"), field<&R::designKip>("designKip")};
};
template <>
struct RecordTraits<DiaphragmForceResult> {
  using R = DiaphragmForceResult;
  static constexpr std::string_view name = "DiaphragmForceResult";
  static constexpr std::array fields = {field<&R::available>("available"), field<&R::levels>("levels"),
                                        field<&R::combo>("combo"),         field<&R::codeRef>("codeRef"),
                                        field<&R::note>("note"),           field<&R::steps>("steps")};
};
inline void refuse_answer(DiaphragmForceResult& r, std::string_view note) { refuse_result(r, note); }

DiaphragmForceResult diaphragm_force(const DiaphragmForceInput& in, const Asce7Edition& ed) {
  DiaphragmForceResult r;
  r.codeRef = ed.ref("§12.10.1.1");
  r.combo = in.comboName;
  StepLog log(r.codeRef);
  bool any_transfer = false;
  for (const DiaphragmLevel& l : in.levels) any_transfer = any_transfer || l.transferForceKip > 0.0;
  if (in.levels.empty()) {
    r.note = "`levels` is empty: there is no diaphragm to design.";
    return r;
  }
  if (in.transferOverstrength && any_transfer && !(in.Omega0 > 0.0)) {
    r.note = "`Omega0` must be greater than 0 for transfer forces taken with overstrength (`transferOverstrength`).";
    return r;
  }
  // Transfer forces take Ω0 where the irregularities call for it (§12.3.3.4), else the structure's ρ;
  // the inertial forces of Eq. 12.10-1 take ρ = 1.0.
  const double transfer_factor = in.transferOverstrength ? in.Omega0 : in.rho;
  const std::string tf_sym = in.transferOverstrength ? "Ω0" : "ρ";
  const std::size_t n = in.levels.size();
  for (std::size_t x = 0; x < n; ++x) {
    const DiaphragmLevel& l = in.levels[x];
    const std::string tag = " (" + (l.label.empty() ? std::to_string(x + 1) : l.label) + ")";
    double sumF = 0.0;
    double sumW = 0.0;
    for (std::size_t i = x; i < n; ++i) {
      sumF += in.levels[i].FxKip;
      sumW += in.levels[i].weightKip;
    }
    const double wpx = l.wpxKip ? *l.wpxKip : l.weightKip;
    if (!(sumW > 0.0)) {
      r.levels.clear();
      r.note = "Σ wi from level " + std::to_string(x + 1) + " up is 0: Eq. 12.10-1 cannot be formed.";
      r.steps = log.take();
      return r;
    }
    DiaphragmLevelResult o;
    o.label = l.label;
    o.FpxRawKip = log.num("Fpx" + tag, "diaphragm design force", "Σ Fi / Σ wi × wpx (Eq. 12.10-1)",
                          fmt(sumF) + " / " + fmt(sumW) + " × " + fmt(wpx), sumF / sumW * wpx, "kip");
    o.FpxMinKip = log.num("Fpx,min" + tag, "lower limit", "0.2 SDS Ie wpx (Eq. 12.10-2)",
                          "0.2 × " + fmt(in.SDS) + " × " + fmt(in.Ie) + " × " + fmt(wpx), 0.2 * in.SDS * in.Ie * wpx, "kip");
    o.FpxMaxKip = log.num("Fpx,max" + tag, "upper limit", "0.4 SDS Ie wpx (Eq. 12.10-3)",
                          "0.4 × " + fmt(in.SDS) + " × " + fmt(in.Ie) + " × " + fmt(wpx), 0.4 * in.SDS * in.Ie * wpx, "kip");
    if (o.FpxRawKip < o.FpxMinKip) {
      o.FpxKip = o.FpxMinKip;
      o.governing = "12.10-2";
    } else if (o.FpxRawKip > o.FpxMaxKip) {
      o.FpxKip = o.FpxMaxKip;
      o.governing = "12.10-3";
    } else {
      o.FpxKip = o.FpxRawKip;
      o.governing = "12.10-1";
    }
    log.num("Fpx,design" + tag, "diaphragm inertial force within its limits", "governed by Eq. " + o.governing, "",
            o.FpxKip, "kip");
    o.transferKip = log.num("transfer" + tag, "transfer force", tf_sym + " × transfer force",
                            fmt(transfer_factor) + " × " + fmt(l.transferForceKip),
                            transfer_factor * l.transferForceKip, "kip");
    o.designKip = log.num("design" + tag, "diaphragm design force with transfer", "Fpx + transfer",
                          fmt(o.FpxKip) + " + " + fmt(o.transferKip), o.FpxKip + o.transferKip, "kip");
    r.levels.push_back(std::move(o));
  }
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_diaphragm_force_asce7_10, lateral::demand::diaphragm_force, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_diaphragm_force_asce7_16, lateral::demand::diaphragm_force, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_diaphragm_force_asce7_22, lateral::demand::diaphragm_force, lateral::demand::asce7_22)
