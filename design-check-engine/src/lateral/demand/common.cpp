#include "lateral/demand/common.hpp"

#include <utility>

namespace pv::calc::lateral::demand {

std::string_view site_class_name(SiteClass s) {
  for (const auto& v : EnumTraits<SiteClass>::variants) {
    if (v.value == s) return v.name;
  }
  return "";
}

std::string site_class_fault(SiteClass s, const Asce7Edition& ed) {
  const bool intermediate = s == SiteClass::BC || s == SiteClass::CD || s == SiteClass::DE;
  if (ed.id == Asce7::v22 || !intermediate) return {};
  std::string list;
  for (const auto& v : EnumTraits<SiteClass>::variants) {
    if (v.value == SiteClass::BC || v.value == SiteClass::CD || v.value == SiteClass::DE) continue;
    list += (list.empty() ? "\"" : ", \"") + std::string(v.name) + "\"";
  }
  // The form of every text a check does not take, with the edition that lacks it.
  return std::string(kNotMade) + "`siteClass` \"" + std::string(site_class_name(s)) + "\" is not one of " + list +
         " (" + std::string(ed.name) + " has no Site Class " + std::string(site_class_name(s)) + ").";
}

std::string_view sdc_name(Sdc s) {
  for (const auto& v : EnumTraits<Sdc>::variants) {
    if (v.value == s) return v.name;
  }
  return "";
}

PeriodCsInput period_cs_part(const ElfInput& in) {
  PeriodCsInput p;
  p.SDS = in.SDS;
  p.SD1 = in.SD1;
  p.S1 = in.S1;
  p.TL = in.TL;
  p.R = in.R;
  p.Ie = in.Ie;
  p.structureType = in.structureType;
  p.hnFt = in.hnFt;
  p.computedPeriodS = in.computedPeriodS;
  p.periodMethod = in.periodMethod;
  p.storyCount = in.storyCount;
  p.Cw = in.Cw;
  p.siteClass = in.siteClass;
  p.siteSpecific = in.siteSpecific;
  p.multiPeriodDesign = in.multiPeriodDesign;
  p.overrides = in.overrides;
  return p;
}

std::string hn_above_top_fault(double hnFt, std::size_t top_index, double topFt, const Asce7Edition& ed) {
  if (!(topFt > 0.0) || !(hnFt > topFt * (1.0 + 1e-9))) return {};
  std::string f = "`hnFt` = " + fmt(hnFt) + " is above the top level (`levels[" + std::to_string(top_index) +
                  "].heightFt` = " + fmt(topFt) + " ft): hn is the height of the highest level above the base (" +
                  ed.ref("§11.2") + ")";
  const double in_feet = hnFt / 12.0;
  f += in_feet <= topFt * (1.0 + 1e-9) && in_feet >= 0.5 * topFt ? "; is it in inches?" : ".";
  return f;
}

double interpolate(const double* xs, const double* ys, std::size_t n, double x) {
  if (x <= xs[0]) return ys[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (x <= xs[i]) return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
  }
  return ys[n - 1];
}

double two_period_sa(double T, double SDS, double SD1, double T0, double Ts, double TL) {
  if (T < T0) return SDS * (0.4 + 0.6 * T / T0);
  if (T <= Ts) return SDS;
  if (!(TL > 0.0) || T <= TL) return SD1 / T;
  return SD1 * TL / (T * T);
}

std::optional<double> multi_period_sa(const std::vector<MultiPeriodOrdinate>& points, double T) {
  if (points.empty() || T < points.front().periodS || T > points.back().periodS) return std::nullopt;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (T == points[i].periodS) return points[i].SaG;
    if (i > 0 && T < points[i].periodS) {
      const auto& a = points[i - 1];
      const auto& b = points[i];
      return a.SaG + (b.SaG - a.SaG) * (T - a.periodS) / (b.periodS - a.periodS);
    }
  }
  return std::nullopt;
}

std::string multi_period_fault(const std::vector<MultiPeriodOrdinate>& points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!(points[i].periodS > points[i - 1].periodS)) {
      return "`multiPeriodDesign[" + std::to_string(i) + "]`: the periods must ascend.";
    }
  }
  return {};
}

bool is_sdc_c_to_f(Sdc s) { return s != Sdc::A && s != Sdc::B; }
bool is_sdc_d_to_f(Sdc s) { return s == Sdc::D || s == Sdc::E || s == Sdc::F; }

}  // namespace pv::calc::lateral::demand
