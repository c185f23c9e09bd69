// Site coefficients and the design response spectrum (ASCE 7 §11.4).
#include <array>
#include <cmath>
#include <limits>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct SpectrumOrdinate {
  double periodS = 0.0;
  std::optional<double> SaG;
  std::string source;  // "twoPeriod" or "multiPeriod"
};

struct SpectrumResult {
  bool available = false;
  std::optional<std::string> siteClass;
  std::optional<double> SS, S1, Fa, Fv, SMS, SM1, SDS, SD1, T0, Ts, TL;
  bool siteSpecificRequired = false;
  std::vector<SpectrumOrdinate> ordinates;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<SpectrumOrdinate> {
  using R = SpectrumOrdinate;
  static constexpr std::string_view name = "SpectrumOrdinate";
  static constexpr std::array fields = {field<&R::periodS>("periodS"), field<&R::SaG>("SaG"),
                                        field<&R::source>("source")};
};

template <>
struct RecordTraits<SpectrumResult> {
  using R = SpectrumResult;
  static constexpr std::string_view name = "SpectrumResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::siteClass>("siteClass"), field<&R::SS>("SS"),
      field<&R::S1>("S1"),     field<&R::Fa>("Fa"),   field<&R::Fv>("Fv"),   field<&R::SMS>("SMS"),
      field<&R::SM1>("SM1"),   field<&R::SDS>("SDS"), field<&R::SD1>("SD1"), field<&R::T0>("T0"),
      field<&R::Ts>("Ts"),     field<&R::TL>("TL"),   field<&R::siteSpecificRequired>("siteSpecificRequired"),
      field<&R::ordinates>("ordinates"), field<&R::codeRef>("codeRef"), field<&R::note>("note"),
      field<&R::steps>("steps")};
};
inline void refuse_answer(SpectrumResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // a cell the table leaves to §11.4.8

// Table 11.4-1 and 11.4-2 of ASCE 7-10: five columns.
constexpr std::array<double, 5> kSs10 = {0.25, 0.5, 0.75, 1.0, 1.25};
constexpr std::array<double, 5> kS110 = {0.1, 0.2, 0.3, 0.4, 0.5};
constexpr std::array<std::array<double, 5>, 5> kFa10 = {{{0.8, 0.8, 0.8, 0.8, 0.8},
                                                         {1.0, 1.0, 1.0, 1.0, 1.0},
                                                         {1.2, 1.2, 1.1, 1.0, 1.0},
                                                         {1.6, 1.4, 1.2, 1.1, 1.0},
                                                         {2.5, 1.7, 1.2, 0.9, 0.9}}};
constexpr std::array<std::array<double, 5>, 5> kFv10 = {{{0.8, 0.8, 0.8, 0.8, 0.8},
                                                         {1.0, 1.0, 1.0, 1.0, 1.0},
                                                         {1.7, 1.6, 1.5, 1.4, 1.3},
                                                         {2.4, 2.0, 1.8, 1.6, 1.5},
                                                         {3.5, 3.2, 2.8, 2.4, 2.4}}};
// ASCE 7-16: six columns, with the rows of Sites B to E revised.
constexpr std::array<double, 6> kSs16 = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5};
constexpr std::array<double, 6> kS116 = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
constexpr std::array<std::array<double, 6>, 5> kFa16 = {{{0.8, 0.8, 0.8, 0.8, 0.8, 0.8},
                                                         {0.9, 0.9, 0.9, 0.9, 0.9, 0.9},
                                                         {1.3, 1.3, 1.2, 1.2, 1.2, 1.2},
                                                         {1.6, 1.4, 1.2, 1.1, 1.0, 1.0},
                                                         {2.4, 1.7, 1.3, kNone, kNone, kNone}}};
constexpr std::array<std::array<double, 6>, 5> kFv16 = {{{0.8, 0.8, 0.8, 0.8, 0.8, 0.8},
                                                         {0.8, 0.8, 0.8, 0.8, 0.8, 0.8},
                                                         {1.5, 1.5, 1.5, 1.5, 1.5, 1.4},
                                                         {2.4, 2.2, 2.0, 1.9, 1.8, 1.7},
                                                         {4.2, 3.3, 2.8, 2.4, 2.2, 2.0}}};

int table_row(SiteClass s) {
  switch (s) {
    case SiteClass::A: return 0;
    case SiteClass::B: return 1;
    case SiteClass::C: return 2;
    case SiteClass::D:
    case SiteClass::Default: return 3;
    case SiteClass::E: return 4;
    default: return -1;
  }
}

template <std::size_t N>
double table_value(const std::array<double, N>& cols, std::array<double, N> row, double x) {
  return interpolate(cols.data(), row.data(), N, x);
}

void add_ordinates(SpectrumResult& r, StepLog& log, const std::vector<double>& periods, double SDS, double SD1,
                   double T0, double Ts, double TL, const std::vector<MultiPeriodOrdinate>* multi,
                   bool only_up_to_ts) {
  std::string outside;
  for (double T : periods) {
    SpectrumOrdinate o;
    o.periodS = T;
    const std::string sym = "Sa(" + fmt(T) + " s)";
    if (multi != nullptr) {
      o.source = "multiPeriod";
      o.SaG = multi_period_sa(*multi, T);
      if (o.SaG) {
        log.num(sym, "design spectral acceleration, multi-period design spectrum", "linear between the given ordinates",
                "", *o.SaG, "g");
      } else {
        log.text(sym, "design spectral acceleration, multi-period design spectrum", "linear between the given ordinates",
                 "outside the given ordinates");
        outside += (outside.empty() ? "" : ", ") + fmt(T) + " s";
      }
    } else {
      o.source = "twoPeriod";
      if (only_up_to_ts && T > Ts) {
        log.text(sym, "design spectral acceleration", "Fig. 11.4-1", "not available above Ts (§11.4.8, Site Class E)");
        outside += (outside.empty() ? "" : ", ") + fmt(T) + " s";
      } else {
        std::string formula;
        std::string sub;
        if (T < T0) {
          formula = "SDS (0.4 + 0.6 T / T0)";
          sub = fmt(SDS) + " (0.4 + 0.6 × " + fmt(T) + " / " + fmt(T0) + ")";
        } else if (T <= Ts) {
          formula = "SDS";
          sub = fmt(SDS);
        } else if (!(TL > 0.0) || T <= TL) {
          formula = "SD1 / T";
          sub = fmt(SD1) + " / " + fmt(T);
        } else {
          formula = "SD1 TL / T²";
          sub = fmt(SD1) + " × " + fmt(TL) + " / " + fmt(T) + "²";
        }
        o.SaG = log.num(sym, "design spectral acceleration", formula, sub, two_period_sa(T, SDS, SD1, T0, Ts, TL), "g",
                        log.code_ref() + " (Fig. 11.4-1)");
      }
    }
    r.ordinates.push_back(std::move(o));
  }
  if (!outside.empty()) {
    if (multi != nullptr) {
      r.note = "No design spectral acceleration outside the given multi-period ordinates (periods " + outside + ").";
    } else {
      r.note = "Site Class E with S1 ≥ 0.2: the table values serve only for T ≤ Ts (§11.4.8), so no ordinate at " +
               outside + ".";
    }
  }
}

// SDS, SD1, T0, Ts from SMS and SM1 (§11.4.4 / §11.4.5).
bool design_values(SpectrumResult& r, StepLog& log, double SMS, double SM1, double TL) {
  const double SDS = log.num("SDS", "design short-period spectral acceleration", "2/3 SMS", "2/3 × " + fmt(SMS),
                             2.0 / 3.0 * SMS, "g");
  const double SD1 = log.num("SD1", "design 1-s spectral acceleration", "2/3 SM1", "2/3 × " + fmt(SM1),
                             2.0 / 3.0 * SM1, "g");
  r.SDS = SDS;
  r.SD1 = SD1;
  r.TL = TL > 0.0 ? std::optional<double>(TL) : std::nullopt;
  if (!(SDS > 0.0)) {
    r.note = "SDS is 0: T0 and Ts (SD1 / SDS) cannot be formed.";
    return false;
  }
  r.T0 = log.num("T0", "short corner of the plateau", "0.2 SD1 / SDS", "0.2 × " + fmt(SD1) + " / " + fmt(SDS),
                 0.2 * SD1 / SDS, "s");
  r.Ts = log.num("Ts", "long corner of the plateau", "SD1 / SDS", fmt(SD1) + " / " + fmt(SDS), SD1 / SDS, "s");
  return true;
}

}  // namespace

SpectrumResult spectrum(const SpectrumInput& in, const Asce7Edition& ed) {
  SpectrumResult r;
  r.codeRef = ed.ref("§11.4");
  r.siteClass = std::string(site_class_name(in.siteClass));
  r.SS = finite_or_null(in.SS);
  r.S1 = finite_or_null(in.S1);
  StepLog log(r.codeRef);
  const bool v16 = ed.id == Asce7::v16;
  const SiteClass sc = in.siteClass;
  const bool d_or_e = sc == SiteClass::D || sc == SiteClass::Default || sc == SiteClass::E;
  if (v16) {
    // §11.4.8: a ground motion hazard analysis for Site D/E with S1 >= 0.2 and Site E with SS >= 1.0.
    r.siteSpecificRequired = (d_or_e && in.S1 >= 0.2) || (sc == SiteClass::E && in.SS >= 1.0) || sc == SiteClass::F;
  } else {
    r.siteSpecificRequired = sc == SiteClass::F;
  }
  const std::optional<double> fa_override = in.overrides ? in.overrides->Fa : std::nullopt;
  const std::optional<double> fv_override = in.overrides ? in.overrides->Fv : std::nullopt;
  const int row = table_row(sc);
  if (std::string f = site_class_fault(sc, ed); !f.empty()) {
    r.note = f;
    return r;
  }
  if (sc == SiteClass::F && !(fa_override && fv_override)) {
    r.note = "Site Class F: Fa and Fv come from a site response analysis (§11.4.8); give them as `overrides.Fa` and "
             "`overrides.Fv`.";
    return r;
  }
  if (v16 && r.siteSpecificRequired && in.siteSpecific && !(fa_override && fv_override)) {
    r.note = "A site-specific ground motion hazard analysis is required (§11.4.8) and `siteSpecific` declines the "
             "exceptions: the table coefficients do not apply.";
    return r;
  }
  if (sc == SiteClass::Default) {
    log.text("Site Class", "default site class", "§11.4.3", "D (soil properties not known in detail)");
  }

  double Fa = 0.0;
  double Fv = 0.0;
  if (fa_override) {
    Fa = log.num("Fa", "short-period site coefficient", "given", fmt(*fa_override), *fa_override, "");
  } else if (v16) {
    auto fa_row = kFa16[static_cast<std::size_t>(row)];
    std::string how = "Table 11.4-1, SS = " + fmt(in.SS);
    if (sc == SiteClass::E) {
      // §11.4.8 exception 1: Site E with SS >= 1.0 takes the Fa of Site C.
      for (std::size_t i = 3; i < fa_row.size(); ++i) fa_row[i] = kFa16[2][i];
      if (in.SS > 0.75) how += (in.SS >= 1.0 ? ", Fa of Site Class C (§11.4.8 exception 1)" : ", towards Site Class C's Fa at SS = 1.0 (§11.4.8)");
    }
    Fa = table_value(kSs16, fa_row, in.SS);
    if (sc == SiteClass::Default && Fa < 1.2) {
      // §11.4.4: Site D taken by default never has Fa below 1.2.
      Fa = 1.2;
      how += ", not less than 1.2 for the default site class (§11.4.4)";
    }
    log.num("Fa", "short-period site coefficient", how, "", Fa, "", ed.ref("§11.4.4"));
  } else {
    Fa = log.num("Fa", "short-period site coefficient", "Table 11.4-1, SS = " + fmt(in.SS), "",
                 table_value(kSs10, kFa10[static_cast<std::size_t>(row)], in.SS), "", ed.ref("§11.4.3"));
  }
  if (fv_override) {
    Fv = log.num("Fv", "long-period site coefficient", "given", fmt(*fv_override), *fv_override, "");
  } else if (v16) {
    Fv = log.num("Fv", "long-period site coefficient", "Table 11.4-2, S1 = " + fmt(in.S1), "",
                 table_value(kS116, kFv16[static_cast<std::size_t>(row)], in.S1), "", ed.ref("§11.4.4"));
  } else {
    Fv = log.num("Fv", "long-period site coefficient", "Table 11.4-2, S1 = " + fmt(in.S1), "",
                 table_value(kS110, kFv10[static_cast<std::size_t>(row)], in.S1), "", ed.ref("§11.4.3"));
  }
  r.Fa = Fa;
  r.Fv = Fv;
  const std::string adj = ed.ref(v16 ? "§11.4.4" : "§11.4.3");
  const double SMS = log.num("SMS", "MCER short-period spectral acceleration", "Fa SS",
                             fmt(Fa) + " × " + fmt(in.SS), Fa * in.SS, "g", adj);
  const double SM1 = log.num("SM1", "MCER 1-s spectral acceleration", "Fv S1", fmt(Fv) + " × " + fmt(in.S1),
                             Fv * in.S1, "g", adj);
  r.SMS = SMS;
  r.SM1 = SM1;
  if (!design_values(r, log, SMS, SM1, in.TL)) {
    r.steps = log.take();
    return r;
  }
  const bool e_long_limited = v16 && sc == SiteClass::E && in.S1 >= 0.2 && !fv_override;
  if (v16 && (sc == SiteClass::D || sc == SiteClass::Default) && in.S1 >= 0.2 && !in.siteSpecific && !fv_override) {
    log.text("§11.4.8", "exception 2 for Site Class D with S1 ≥ 0.2", "",
             "Cs by Eq. 12.8-2 for T ≤ 1.5 Ts, 1.5 × Eq. 12.8-3 or 12.8-4 above (applied in period_cs and elf)",
             ed.ref("§11.4.8"));
  }
  add_ordinates(r, log, in.periods, *r.SDS, *r.SD1, *r.T0, *r.Ts, in.TL, nullptr, e_long_limited);
  r.available = true;
  r.steps = log.take();
  return r;
}

SpectrumResult multi_period_spectrum(const MultiPeriodSpectrumInput& in, const Asce7Edition& ed) {
  SpectrumResult r;
  r.codeRef = ed.ref("§11.4");
  if (in.siteClass) r.siteClass = std::string(site_class_name(*in.siteClass));
  if (in.SS) r.SS = finite_or_null(*in.SS);
  if (in.S1) r.S1 = finite_or_null(*in.S1);
  StepLog log(r.codeRef);
  if (std::string f = multi_period_fault(in.multiPeriodDesign); !f.empty()) {
    r.note = f;
    return r;
  }
  r.siteSpecificRequired = in.siteClass && *in.siteClass == SiteClass::F;
  r.SMS = log.num("SMS", "MCER short-period spectral acceleration", "given (geodatabase, chosen site class)",
                  fmt(in.SMS), in.SMS, "g", ed.ref("§11.4.3"));
  r.SM1 = log.num("SM1", "MCER 1-s spectral acceleration", "given (geodatabase, chosen site class)", fmt(in.SM1),
                  in.SM1, "g", ed.ref("§11.4.3"));
  if (!design_values(r, log, in.SMS, in.SM1, in.TL)) {
    r.steps = log.take();
    return r;
  }
  const bool multi = !in.multiPeriodDesign.empty();
  add_ordinates(r, log, in.periods, *r.SDS, *r.SD1, *r.T0, *r.Ts, in.TL, multi ? &in.multiPeriodDesign : nullptr,
                false);
  if (r.siteSpecificRequired && r.note.empty()) {
    r.note = "Site Class F: the ground motions come from a site response analysis (§11.4.8).";
  }
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_spectrum_asce7_10, lateral::demand::spectrum, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_spectrum_asce7_16, lateral::demand::spectrum, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_spectrum_asce7_22, lateral::demand::multi_period_spectrum, lateral::demand::asce7_22)
