// Equivalent lateral force procedure: base shear, vertical distribution, story shears and
// overturning (ASCE 7 §12.8.1, §12.8.3, §12.8.4, §12.8.5).
#include <array>
#include <cmath>

#include "common/export.hpp"
#include "lateral/demand/period_cs.hpp"

namespace pv::calc::lateral::demand {

struct ElfLevelResult {
  std::string label;
  double heightFt = 0.0;
  double weightKip = 0.0;
  double wxhxk = 0.0;
  double Cvx = 0.0;
  double FxKip = 0.0;
  double VxKip = 0.0;  // shear of the story below the level
  double MxKipFt = 0.0;
};

struct ElfResult {
  bool available = false;
  std::optional<double> Ct, x, Ta, Cu, CuTa, T, CsShort, CsLong, CsMin, CsMinS1, Cs;
  std::optional<std::string> governing;
  std::optional<double> k, WKip, VKip;
  std::vector<ElfLevelResult> levels;
  std::string combo;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<ElfLevelResult> {
  using R = ElfLevelResult;
  static constexpr std::string_view name = "ElfLevelResult";
  static constexpr std::array fields = {field<&R::label>("label"),   field<&R::heightFt>("heightFt"),
                                        field<&R::weightKip>("weightKip"), field<&R::wxhxk>("wxhxk"),
                                        field<&R::Cvx>("Cvx"),       field<&R::FxKip>("FxKip"),
                                        field<&R::VxKip>("VxKip"),   field<&R::MxKipFt>("MxKipFt")};
};
template <>
struct RecordTraits<ElfResult> {
  using R = ElfResult;
  static constexpr std::string_view name = "ElfResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::Ct>("Ct"),           field<&R::x>("x"),
      field<&R::Ta>("Ta"),               field<&R::Cu>("Cu"),           field<&R::CuTa>("CuTa"),
      field<&R::T>("T"),                 field<&R::CsShort>("CsShort"), field<&R::CsLong>("CsLong"),
      field<&R::CsMin>("CsMin"),         field<&R::CsMinS1>("CsMinS1"), field<&R::Cs>("Cs"),
      field<&R::governing>("governing"), field<&R::k>("k"),             field<&R::WKip>("WKip"),
      field<&R::VKip>("VKip"),           field<&R::levels>("levels"),   field<&R::combo>("combo"),
      field<&R::codeRef>("codeRef"),     field<&R::note>("note"),       field<&R::steps>("steps")};
};
inline void refuse_answer(ElfResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

std::string level_fault(const std::vector<ElfLevel>& levels) {
  if (levels.empty()) return "`levels` is empty: there is no weight to distribute.";
  for (std::size_t i = 1; i < levels.size(); ++i) {
    if (levels[i].heightFt < levels[i - 1].heightFt) {
      return "`levels[" + std::to_string(i) + "].heightFt` is below the level before it: levels are listed from the base up.";
    }
  }
  return {};
}

}  // namespace

ElfResult elf(const ElfInput& in, const Asce7Edition& ed) {
  ElfResult r;
  r.codeRef = ed.ref("§12.8");
  r.combo = in.comboName;
  StepLog log(r.codeRef);
  const PeriodCsValues v = compute_period_cs(period_cs_part(in), ed, log);
  copy_period_cs(v, r);
  if (!v.available) {
    r.note = v.note;
    r.steps = log.take();
    return r;
  }
  if (std::string f = level_fault(in.levels); !f.empty()) {
    r.note = f;
    r.steps = log.take();
    return r;
  }
  // hn is the height of the highest level: one above the top level is most often a slip of unit.
  if (std::string f = hn_above_top_fault(in.hnFt, in.levels.size() - 1, in.levels.back().heightFt, ed); !f.empty()) {
    r.note = f;
    r.steps = log.take();
    return r;
  }
  const double T = *v.T;
  const double Cs = *v.Cs;
  double W = 0.0;
  for (const ElfLevel& l : in.levels) W += l.weightKip;
  log.num("W", "effective seismic weight", "Σ wx", "", W, "kip", ed.ref("§12.7.2"));
  const double V = log.num("V", "seismic base shear", "Cs W (Eq. 12.8-1)", fmt(Cs) + " × " + fmt(W), Cs * W, "kip",
                           ed.ref("§12.8.1"));
  const double k = T <= 0.5 ? 1.0 : T >= 2.5 ? 2.0 : 1.0 + (T - 0.5) / 2.0;
  log.num("k", "distribution exponent", "1 for T ≤ 0.5 s, 2 for T ≥ 2.5 s, linear between", "T = " + fmt(T) + " s", k,
          "", ed.ref("§12.8.3"));
  r.k = k;
  r.WKip = W;
  r.VKip = V;
  double sum = 0.0;
  for (const ElfLevel& l : in.levels) sum += l.weightKip * std::pow(l.heightFt, k);
  if (!(sum > 0.0) || !std::isfinite(sum)) {
    r.note = "Σ wi hi^k is 0: the base shear cannot be distributed over the levels (Eq. 12.8-12).";
    r.steps = log.take();
    return r;
  }
  log.num("Σwh^k", "sum over the levels", "Σ wi hi^k", "", sum, "kip·ft^k", ed.ref("§12.8.3"));
  const std::size_t n = in.levels.size();
  r.levels.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ElfLevel& l = in.levels[i];
    ElfLevelResult& o = r.levels[i];
    o.label = l.label;
    o.heightFt = l.heightFt;
    o.weightKip = l.weightKip;
    o.wxhxk = l.weightKip * std::pow(l.heightFt, k);
    o.Cvx = o.wxhxk / sum;
    o.FxKip = o.Cvx * V;
    const std::string at = " (" + (l.label.empty() ? std::to_string(i + 1) : l.label) + ")";
    log.num("Cvx" + at, "vertical distribution factor", "wx hx^k / Σ wi hi^k (Eq. 12.8-12)",
            fmt(o.wxhxk) + " / " + fmt(sum), o.Cvx, "", ed.ref("§12.8.3"));
    log.num("Fx" + at, "lateral force at the level", "Cvx V (Eq. 12.8-11)", fmt(o.Cvx) + " × " + fmt(V), o.FxKip,
            "kip", ed.ref("§12.8.3"));
  }
  for (std::size_t i = n; i-- > 0;) {
    double Vx = 0.0;
    double Mx = 0.0;
    for (std::size_t j = i; j < n; ++j) {
      Vx += r.levels[j].FxKip;
      Mx += r.levels[j].FxKip * (r.levels[j].heightFt - r.levels[i].heightFt);
    }
    r.levels[i].VxKip = Vx;
    r.levels[i].MxKipFt = Mx;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::string at = " (" + (in.levels[i].label.empty() ? std::to_string(i + 1) : in.levels[i].label) + ")";
    log.num("Vx" + at, "design story shear below the level", "Σ Fi, i = x…n (Eq. 12.8-13)", "", r.levels[i].VxKip,
            "kip", ed.ref("§12.8.4"));
    log.num("Mx" + at, "overturning moment at the level", "Σ Fi (hi − hx), i = x…n", "", r.levels[i].MxKipFt,
            "kip·ft", ed.ref("§12.8.5"));
  }
  r.note = v.note;
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_elf_asce7_10, lateral::demand::elf, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_elf_asce7_16, lateral::demand::elf, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_elf_asce7_22, lateral::demand::elf, lateral::demand::asce7_22)
