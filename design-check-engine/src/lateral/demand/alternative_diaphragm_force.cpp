// Alternative diaphragm design provisions: Cpx over the height and Fpx = Cpx wpx / Rs
// (ASCE 7-16 and 7-22 §12.10.3; ASCE 7-10 does not publish them).
#include <algorithm>
#include <array>
#include <cmath>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct AlternativeDiaphragmLevelResult {
  std::string label;
  double heightFt = 0.0;
  double Cpx = 0.0;
  double FpxRawKip = 0.0;
  double FpxMinKip = 0.0;
  double FpxKip = 0.0;
  double transferKip = 0.0;
  double designKip = 0.0;
};

struct AlternativeDiaphragmForceResult {
  bool available = false;
  std::optional<double> Rs, zs, Gamma_m1, Gamma_m2, Cs2, Cp0, Cpi, Cpn;
  std::vector<AlternativeDiaphragmLevelResult> levels;
  std::string combo;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<AlternativeDiaphragmLevelResult> {
  using R = AlternativeDiaphragmLevelResult;
  static constexpr std::string_view name = "AlternativeDiaphragmLevelResult";
  static constexpr std::array fields = {
      field<&R::label>("label"),         field<&R::heightFt>("heightFt"), field<&R::Cpx>("Cpx"),
      field<&R::FpxRawKip>("FpxRawKip"), field<&R::FpxMinKip>("FpxMinKip"), field<&R::FpxKip>("FpxKip"),
      field<&R::transferKip>("transferKip"), field<&R::designKip>("designKip")};
};
template <>
struct RecordTraits<AlternativeDiaphragmForceResult> {
  using R = AlternativeDiaphragmForceResult;
  static constexpr std::string_view name = "AlternativeDiaphragmForceResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::Rs>("Rs"),   field<&R::zs>("zs"),
      field<&R::Gamma_m1>("Gamma_m1"),   field<&R::Gamma_m2>("Gamma_m2"), field<&R::Cs2>("Cs2"),
      field<&R::Cp0>("Cp0"),             field<&R::Cpi>("Cpi"), field<&R::Cpn>("Cpn"),
      field<&R::levels>("levels"),       field<&R::combo>("combo"), field<&R::codeRef>("codeRef"),
      field<&R::note>("note"),           field<&R::steps>("steps")};
};
inline void refuse_answer(AlternativeDiaphragmForceResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

double zs_of(ZsSystem s) {
  switch (s) {
    case ZsSystem::bucklingRestrainedBracedFrame: return 0.3;
    case ZsSystem::momentFrame: return 0.7;
    case ZsSystem::dual: return 0.85;
    case ZsSystem::other: return 1.0;
  }
  return 1.0;
}

}  // namespace

AlternativeDiaphragmForceResult alternative_diaphragm_force(const AlternativeDiaphragmForceInput& in,
                                                            const Asce7Edition& ed) {
  AlternativeDiaphragmForceResult r;
  r.codeRef = ed.ref("§12.10.3");
  r.combo = in.comboName;
  const DiaphragmTraits traits = diaphragm_traits(ed.id);
  if (!traits.alternativeProvisionsPublished) {
    r.note = std::string(ed.name) + " does not publish the alternative diaphragm design provisions (they first appear "
             "in ASCE 7-16 §12.10.3).";
    return r;
  }
  StepLog log(r.codeRef);
  if (in.levels.empty()) {
    r.note = "`levels` is empty: there is no diaphragm to design.";
    return r;
  }
  std::size_t top = 0;
  for (std::size_t i = 1; i < in.levels.size(); ++i)
    if (in.levels[i].heightFt > in.levels[top].heightFt) top = i;
  // An hn above every level would place them all lower on the Cpx line than they are.
  if (std::string f = hn_above_top_fault(in.hnFt, top, in.levels[top].heightFt, ed); !f.empty()) {
    r.note = f;
    return r;
  }
  double Rs = in.Rs;
  if (Rs > 0.0) {
    log.num("Rs", "diaphragm design force reduction factor", "given", fmt(Rs), Rs, "", ed.ref("§12.10.3.5"));
  } else {
    const RsRow* row = nullptr;
    for (const RsRow& candidate : traits.reductionFactorRows) {
      if (same_ignoring_case(candidate.diaphragmSystem, in.diaphragmSystem) &&
          same_ignoring_case(candidate.condition, in.condition)) {
        row = &candidate;
      }
    }
    if (row == nullptr) {
      r.note = "No Rs for `diaphragmSystem` \"" + in.diaphragmSystem + "\" and `condition` \"" + in.condition +
               "\" in " + std::string(ed.name) + " Table 12.10-1; give `Rs` or a row the edition publishes.";
      return r;
    }
    Rs = log.num("Rs", "diaphragm design force reduction factor",
                 "Table 12.10-1: " + std::string(row->diaphragmSystem) + ", " + std::string(row->condition), "",
                 row->Rs, "", ed.ref("§12.10.3.5"));
  }
  r.Rs = Rs;
  const std::string p2 = ed.ref("§12.10.3.2");
  const double N = in.storiesAboveGrade;
  const double zs = log.num("zs", "modal contribution coefficient modifier", "by the seismic force-resisting system",
                            "", zs_of(in.system), "", p2);
  const double G1 = log.num("Γm1", "first-mode contribution factor", "1 + zs/2 (1 − 1/N)",
                            "1 + " + fmt(zs) + "/2 × (1 − 1/" + fmt(N) + ")", 1.0 + zs / 2.0 * (1.0 - 1.0 / N), "", p2);
  const double G2 = log.num("Γm2", "higher-mode contribution factor", "0.9 zs (1 − 1/N)²",
                            "0.9 × " + fmt(zs) + " × (1 − 1/" + fmt(N) + ")²", 0.9 * zs * std::pow(1.0 - 1.0 / N, 2.0), "", p2);
  double Cs2 = 0.0;
  if (N > 1.0) {
    // The least of the three, the last one dividing by N − 1.
    const double a = (0.15 * N + 0.25) * in.Ie * in.SDS;
    const double b = in.Ie * in.SDS;
    const double c = in.Ie * in.SD1 / (0.03 * (N - 1.0));
    Cs2 = log.num("Cs2", "higher-mode seismic response coefficient",
                  "min((0.15N + 0.25) Ie SDS, Ie SDS, Ie SD1 / (0.03 (N − 1)))",
                  "min(" + fmt(a) + ", " + fmt(b) + ", " + fmt(c) + ")", std::min({a, b, c}), "", p2);
  } else {
    Cs2 = log.num("Cs2", "higher-mode seismic response coefficient", "0 for N = 1", "N = 1", 0.0, "", p2);
  }
  const double Cp0 = log.num("Cp0", "diaphragm design acceleration coefficient at grade", "0.4 SDS Ie",
                             "0.4 × " + fmt(in.SDS) + " × " + fmt(in.Ie), 0.4 * in.SDS * in.Ie, "", p2);
  const double m1 = G1 * in.Omega0 * in.Cs;
  const double Cpi = log.num("Cpi", "coefficient at 0.8 hn", "max(Cp0, 0.9 Γm1 Ω0 Cs)",
                             "max(" + fmt(Cp0) + ", 0.9 × " + fmt(G1) + " × " + fmt(in.Omega0) + " × " + fmt(in.Cs) + ")",
                             std::max(Cp0, 0.9 * m1), "", p2);
  const double srss = std::sqrt(m1 * m1 + (G2 * Cs2) * (G2 * Cs2));
  const double Cpn = log.num("Cpn", "coefficient at hn", "√((Γm1 Ω0 Cs)² + (Γm2 Cs2)²), not less than Cpi",
                             "max(√(" + fmt(m1) + "² + " + fmt(G2 * Cs2) + "²), " + fmt(Cpi) + ")", std::max(srss, Cpi), "", p2);
  r.zs = zs;
  r.Gamma_m1 = G1;
  r.Gamma_m2 = G2;
  r.Cs2 = Cs2;
  r.Cp0 = Cp0;
  r.Cpi = Cpi;
  r.Cpn = Cpn;
  const double h08 = 0.8 * in.hnFt;
  for (std::size_t i = 0; i < in.levels.size(); ++i) {
    const AlternativeDiaphragmLevel& l = in.levels[i];
    const std::string tag = " (" + (l.label.empty() ? std::to_string(i + 1) : l.label) + ")";
    AlternativeDiaphragmLevelResult o;
    o.label = l.label;
    o.heightFt = l.heightFt;
    const double h = std::min(l.heightFt, in.hnFt);
    o.Cpx = h <= h08 ? Cp0 + (Cpi - Cp0) * h / h08 : Cpi + (Cpn - Cpi) * (h - h08) / (in.hnFt - h08);
    log.num("Cpx" + tag, "diaphragm design acceleration coefficient at the level",
            "linear from Cp0 at grade to Cpi at 0.8 hn and Cpn at hn", "hx = " + fmt(l.heightFt) + " ft", o.Cpx, "", p2);
    o.FpxRawKip = log.num("Fpx" + tag, "diaphragm design force", "Cpx wpx / Rs (Eq. 12.10-13)",
                          fmt(o.Cpx) + " × " + fmt(l.wpxKip) + " / " + fmt(Rs), o.Cpx * l.wpxKip / Rs, "kip", ed.ref("§12.10.3.2"));
    o.FpxMinKip = log.num("Fpx,min" + tag, "lower limit", "0.2 SDS Ie wpx (Eq. 12.10-14)",
                          "0.2 × " + fmt(in.SDS) + " × " + fmt(in.Ie) + " × " + fmt(l.wpxKip), 0.2 * in.SDS * in.Ie * l.wpxKip,
                          "kip", ed.ref("§12.10.3.2"));
    o.FpxKip = std::max(o.FpxRawKip, o.FpxMinKip);
    // Transfer forces as the caller has amplified them for the structure's irregularities (§12.10.3.3).
    o.transferKip = l.transferForceKip;
    o.designKip = log.num("design" + tag, "diaphragm design force with transfer", "Fpx + transfer",
                          fmt(o.FpxKip) + " + " + fmt(o.transferKip), o.FpxKip + o.transferKip, "kip", ed.ref("§12.10.3.3"));
    r.levels.push_back(std::move(o));
  }
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_alternative_diaphragm_force_asce7_10, lateral::demand::alternative_diaphragm_force, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_alternative_diaphragm_force_asce7_16, lateral::demand::alternative_diaphragm_force, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_alternative_diaphragm_force_asce7_22, lateral::demand::alternative_diaphragm_force, lateral::demand::asce7_22)
