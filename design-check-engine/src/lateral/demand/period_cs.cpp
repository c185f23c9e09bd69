// Approximate period, the period used and Cs (ASCE 7 §12.8.1.1, §12.8.2, §12.8.2.1).
#include "lateral/demand/period_cs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "common/export.hpp"

namespace pv::calc::lateral::demand {

struct PeriodCsResult {
  bool available = false;
  std::optional<double> Ct, x, Ta, Cu, CuTa, T, CsShort, CsLong, CsMin, CsMinS1, Cs;
  std::optional<std::string> governing;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<PeriodCsResult> {
  using R = PeriodCsResult;
  static constexpr std::string_view name = "PeriodCsResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::Ct>("Ct"),           field<&R::x>("x"),
      field<&R::Ta>("Ta"),               field<&R::Cu>("Cu"),           field<&R::CuTa>("CuTa"),
      field<&R::T>("T"),                 field<&R::CsShort>("CsShort"), field<&R::CsLong>("CsLong"),
      field<&R::CsMin>("CsMin"),         field<&R::CsMinS1>("CsMinS1"), field<&R::Cs>("Cs"),
      field<&R::governing>("governing"), field<&R::codeRef>("codeRef"), field<&R::note>("note"),
      field<&R::steps>("steps")};
};
inline void refuse_answer(PeriodCsResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

struct CtX {
  double Ct;
  double x;
};

// Table 12.8-2 (US units, hn in ft).
CtX table_12_8_2(PeriodStructureType t) {
  switch (t) {
    case PeriodStructureType::steelMomentFrame: return {0.028, 0.8};
    case PeriodStructureType::concreteMomentFrame: return {0.016, 0.9};
    case PeriodStructureType::steelEccentricallyBraced:
    case PeriodStructureType::steelBucklingRestrainedBraced: return {0.03, 0.75};
    case PeriodStructureType::other: return {0.02, 0.75};
  }
  return {0.02, 0.75};
}

// Table 12.8-1, interpolated on SD1.
double table_12_8_1(double SD1) {
  constexpr std::array<double, 5> sd1 = {0.1, 0.15, 0.2, 0.3, 0.4};
  constexpr std::array<double, 5> cu = {1.7, 1.6, 1.5, 1.4, 1.4};
  return interpolate(sd1.data(), cu.data(), sd1.size(), SD1);
}

// Eq. 12.8-8 (Ta = 0.1 N) serves only structures of at most 12 stories above the base whose
// seismic force-resisting system is entirely concrete or steel moment frames, with an average
// story height of at least 10 ft; elsewhere it understates the period's uncertainty.
std::string story_count_fault(const PeriodCsInput& in, const std::string& ref) {
  const std::string head = "`periodMethod` \"storyCount\" (Ta = 0.1 N, Eq. 12.8-8) serves only concrete or steel "
                           "moment frames of at most 12 stories with an average story height of at least 10 ft (" +
                           ref + "): ";
  const double N = in.storyCount;
  if (N != std::floor(N)) return head + "`storyCount` = " + fmt(N) + " is not a whole number of stories.";
  if (in.structureType != PeriodStructureType::steelMomentFrame &&
      in.structureType != PeriodStructureType::concreteMomentFrame) {
    return head + "`structureType` is not \"steelMomentFrame\" or \"concreteMomentFrame\".";
  }
  if (N > 12.0) return head + "`storyCount` is " + fmt(N) + ".";
  const double average = in.hnFt / N;
  if (average < 10.0) {
    return head + "hn / N = " + fmt(in.hnFt) + " / " + fmt(N) + " = " + fmt(average) + " ft.";
  }
  return {};
}

}  // namespace

PeriodCsValues compute_period_cs(const PeriodCsInput& in, const Asce7Edition& ed, StepLog& log) {
  PeriodCsValues v;
  // The method's own number: the registry takes a 0 as not given, this method needs it.
  std::string fault;
  if (in.periodMethod == PeriodMethod::storyCount && !(in.storyCount > 0.0)) {
    fault = "`storyCount` must be greater than 0 (got " + fmt(in.storyCount) + ").";
  } else if (in.periodMethod == PeriodMethod::shearWallCw && !(in.Cw > 0.0)) {
    fault = "`Cw` must be greater than 0 (got " + fmt(in.Cw) + ").";
  }
  if (fault.empty()) fault = site_class_fault(in.siteClass, ed);
  const bool multi = ed.id == Asce7::v22 && !in.multiPeriodDesign.empty();
  if (fault.empty() && multi) fault = multi_period_fault(in.multiPeriodDesign);
  if (!fault.empty()) {
    v.note = fault;
    return v;
  }
  const std::string p2 = ed.ref("§12.8.2");
  const std::string p21 = ed.ref("§12.8.2.1");
  if (in.periodMethod == PeriodMethod::storyCount) {
    if (std::string f = story_count_fault(in, p21); !f.empty()) {
      v.note = f;
      return v;
    }
  }
  double Ta = 0.0;
  switch (in.periodMethod) {
    case PeriodMethod::CtHn: {
      const CtX t = table_12_8_2(in.structureType);
      const double Ct = log.num("Ct", "period coefficient", "Table 12.8-2", "",
                                in.overrides && in.overrides->Ct ? *in.overrides->Ct : t.Ct, "", p21);
      const double x = log.num("x", "period exponent", "Table 12.8-2", "",
                               in.overrides && in.overrides->x ? *in.overrides->x : t.x, "", p21);
      v.Ct = Ct;
      v.x = x;
      Ta = log.num("Ta", "approximate fundamental period", "Ct hn^x (Eq. 12.8-7)",
                   fmt(Ct) + " × " + fmt(in.hnFt) + "^" + fmt(x), Ct * std::pow(in.hnFt, x), "s", p21);
      break;
    }
    case PeriodMethod::storyCount:
      Ta = log.num("Ta", "approximate fundamental period", "0.1 N (Eq. 12.8-8)", "0.1 × " + fmt(in.storyCount),
                   0.1 * in.storyCount, "s", p21);
      break;
    case PeriodMethod::shearWallCw:
      Ta = log.num("Ta", "approximate fundamental period", "0.0019 hn / √Cw (Eq. 12.8-9)",
                   "0.0019 × " + fmt(in.hnFt) + " / √" + fmt(in.Cw), 0.0019 * in.hnFt / std::sqrt(in.Cw), "s", p21);
      break;
  }
  v.Ta = Ta;
  const double Cu = log.num("Cu", "upper-limit coefficient", "Table 12.8-1, SD1 = " + fmt(in.SD1), "",
                            in.overrides && in.overrides->Cu ? *in.overrides->Cu : table_12_8_1(in.SD1), "", p2);
  v.Cu = Cu;
  const double CuTa = log.num("CuTa", "upper limit of the period", "Cu Ta", fmt(Cu) + " × " + fmt(Ta), Cu * Ta, "s", p2);
  v.CuTa = CuTa;
  double T = Ta;
  if (in.computedPeriodS > 0.0) {
    T = log.num("T", "fundamental period used", "min(T computed, Cu Ta)",
                "min(" + fmt(in.computedPeriodS) + ", " + fmt(CuTa) + ")", std::min(in.computedPeriodS, CuTa), "s", p2);
  } else {
    T = log.num("T", "fundamental period used", "Ta", fmt(Ta), Ta, "s", p2);
  }
  v.T = T;
  if (!(T > 0.0) || !std::isfinite(T)) {
    v.note = "The period T is " + fmt(T) + " s: Eq. 12.8-3 (SD1 / (T (R/Ie))) cannot be formed.";
    return v;
  }

  const std::string p11 = ed.ref("§12.8.1.1");
  const double RIe = in.R / in.Ie;
  const double CsShort = log.num("Cs,12.8-2", "seismic response coefficient", "SDS / (R/Ie) (Eq. 12.8-2)",
                                 fmt(in.SDS) + " / (" + fmt(in.R) + " / " + fmt(in.Ie) + ")", in.SDS / RIe, "", p11);
  v.CsShort = CsShort;

  // A site class not given is the edition's default: Site Class D (7-10 §11.4.2, 7-16 §11.4.3), so
  // that the 7-16 §11.4.8 exceptions still apply; 7-22 has its default site conditions (§11.4.3).
  const bool v16 = ed.id == Asce7::v16;
  const SiteClass site = in.siteClass.value_or(SiteClass::Default);
  std::string site_note;
  if (!in.siteClass && in.S1 >= 0.2 && !in.siteSpecific) {
    if (ed.id == Asce7::v22) {
      site_note = "No `siteClass` was given: the default site conditions of " + ed.ref("§11.4.3") +
                  " are taken; SDS and SD1 are used as given.";
    } else {
      site_note = "No `siteClass` was given: Site Class D, the default of " +
                  ed.ref(ed.id == Asce7::v10 ? "§11.4.2" : "§11.4.3") + ", is taken.";
    }
    log.text("site class", "site class not given", "the edition's default", site_note, ed.ref(ed.id == Asce7::v10 ? "§11.4.2" : "§11.4.3"));
  }
  if (in.S1 == 0.0) {
    site_note = std::string("`S1` was not given: Eq. 12.8-6 (S1 ≥ 0.6)") +
                (v16 && !in.siteSpecific ? " and the 1.5 factor of §11.4.8 (S1 ≥ 0.2) are" : " is") + " not applied.";
  }
  // ASCE 7-16 §11.4.8 exceptions, unless SDS and SD1 come from a site-specific analysis.
  const bool site_d = site == SiteClass::D || site == SiteClass::Default;
  const bool site_e = site == SiteClass::E;
  const bool d_factor = v16 && site_d && in.S1 >= 0.2 && !in.siteSpecific;
  if (v16 && site_e && in.S1 >= 0.2 && !in.siteSpecific) {
    const double Ts = in.SDS > 0.0 ? in.SD1 / in.SDS : std::numeric_limits<double>::infinity();
    if (T > Ts) {
      v.note = "Site Class E with S1 ≥ 0.2: the equivalent lateral force procedure without a site-specific analysis "
               "serves only for T ≤ Ts = " + fmt(Ts) + " s (§11.4.8); T is " + fmt(T) + " s.";
      return v;
    }
  }

  std::optional<double> base;
  std::string base_eq;
  if (ed.id == Asce7::v22 && multi) {
    const std::optional<double> Sa = multi_period_sa(in.multiPeriodDesign, T);
    if (!Sa) {
      v.note = "T = " + fmt(T) + " s lies outside the given multi-period ordinates (`multiPeriodDesign`).";
      return v;
    }
    log.num("Sa(T)", "multi-period design spectral acceleration at T", "linear between the given ordinates", "", *Sa,
            "g", p11);
    base = log.num("Cs,Sa", "seismic response coefficient from the multi-period spectrum", "Sa(T) / (R/Ie)",
                   fmt(*Sa) + " / " + fmt(RIe), *Sa / RIe, "", p11);
    base_eq = "multiPeriod";
  } else {
    const double factor = d_factor ? 1.5 : 1.0;
    const std::string f = d_factor ? "1.5 × " : "";
    double CsLong = 0.0;
    if (in.TL > 0.0 && T > in.TL) {
      CsLong = log.num("Cs,12.8-4", "upper limit of Cs beyond TL", f + "SD1 TL / (T² (R/Ie)) (Eq. 12.8-4)",
                       f + fmt(in.SD1) + " × " + fmt(in.TL) + " / (" + fmt(T) + "² × " + fmt(RIe) + ")",
                       factor * in.SD1 * in.TL / (T * T * RIe), "", p11);
      base_eq = "12.8-4";
    } else {
      CsLong = log.num("Cs,12.8-3", "upper limit of Cs", f + "SD1 / (T (R/Ie)) (Eq. 12.8-3)",
                       f + fmt(in.SD1) + " / (" + fmt(T) + " × " + fmt(RIe) + ")", factor * in.SD1 / (T * RIe), "", p11);
      base_eq = "12.8-3";
    }
    if (d_factor) {
      if (!site_note.empty()) {
        site_note += " With S1 ≥ 0.2, Eq. 12.8-3 / 12.8-4 are taken 1.5 times (" + ed.ref("§11.4.8") + ", exception 2).";
      }
      log.text("§11.4.8", "Site Class D with S1 ≥ 0.2 without a site-specific analysis", "exception 2",
               "Eq. 12.8-3 / 12.8-4 taken 1.5 times (Eq. 12.8-2 governs up to T = 1.5 Ts)", ed.ref("§11.4.8"));
    }
    v.CsLong = CsLong;
    if (CsShort <= CsLong) {
      base = CsShort;
      base_eq = "12.8-2";
    } else {
      base = CsLong;
    }
  }
  const double CsMin = log.num("Cs,12.8-5", "lower limit of Cs", "max(0.044 SDS Ie, 0.01) (Eq. 12.8-5)",
                               "max(0.044 × " + fmt(in.SDS) + " × " + fmt(in.Ie) + ", 0.01)",
                               std::max(0.044 * in.SDS * in.Ie, 0.01), "", p11);
  v.CsMin = CsMin;
  double Cs = *base;
  std::string governing = base_eq;
  if (CsMin > Cs) {
    Cs = CsMin;
    governing = "12.8-5";
  }
  if (in.S1 >= 0.6) {
    const double CsMinS1 = log.num("Cs,12.8-6", "lower limit of Cs where S1 ≥ 0.6", "0.5 S1 / (R/Ie) (Eq. 12.8-6)",
                                   "0.5 × " + fmt(in.S1) + " / " + fmt(RIe), 0.5 * in.S1 / RIe, "", p11);
    v.CsMinS1 = CsMinS1;
    if (CsMinS1 > Cs) {
      Cs = CsMinS1;
      governing = "12.8-6";
    }
  }
  v.Cs = log.num("Cs", "seismic response coefficient used", "governed by Eq. " + governing, "", Cs, "", p11);
  v.governing = governing;
  v.note = site_note;
  v.available = true;
  return v;
}

PeriodCsResult period_cs(const PeriodCsInput& in, const Asce7Edition& ed) {
  PeriodCsResult r;
  r.codeRef = ed.ref("§12.8");
  StepLog log(r.codeRef);
  PeriodCsValues v = compute_period_cs(in, ed, log);
  r.available = v.available;
  copy_period_cs(v, r);
  r.note = v.note;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_period_cs_asce7_10, lateral::demand::period_cs, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_period_cs_asce7_16, lateral::demand::period_cs, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_period_cs_asce7_22, lateral::demand::period_cs, lateral::demand::asce7_22)
