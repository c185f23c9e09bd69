// Wind loads on the main wind force resisting system of rigid enclosed and partially enclosed
// buildings, directional procedure (ASCE 7-10 §27.3, §27.4.1; 7-16 and 7-22 §26.10, §27.3.1).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "common/export.hpp"
#include "lateral/demand/wind.hpp"

namespace pv::calc::lateral::demand {

struct WindwardPressure {
  double heightFt = 0.0;
  double Kz = 0.0;
  double qzPsf = 0.0;
  double Cp = 0.0;
  double pInternalPositivePsf = 0.0;
  double pInternalNegativePsf = 0.0;
};
struct SurfacePressure {
  double Cp = 0.0;
  double pInternalPositivePsf = 0.0;
  double pInternalNegativePsf = 0.0;
};
struct RoofZone {
  double fromFt = 0.0;
  double toFt = 0.0;
  std::vector<double> Cp;
  std::vector<double> pInternalPositivePsf;
  std::vector<double> pInternalNegativePsf;
};
struct MwfrsResult {
  bool available = false;
  std::optional<double> Kh, Ke, Kd, G, GCpi, qhPsf;
  std::vector<WindwardPressure> windward;
  std::optional<SurfacePressure> leeward, sideWall;
  std::vector<RoofZone> roof;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<WindwardPressure> {
  using R = WindwardPressure;
  static constexpr std::string_view name = "WindwardPressure";
  static constexpr std::array fields = {
      field<&R::heightFt>("heightFt"), field<&R::Kz>("Kz"), field<&R::qzPsf>("qzPsf"), field<&R::Cp>("Cp"),
      field<&R::pInternalPositivePsf>("pInternalPositivePsf"), field<&R::pInternalNegativePsf>("pInternalNegativePsf")};
};
template <>
struct RecordTraits<SurfacePressure> {
  using R = SurfacePressure;
  static constexpr std::string_view name = "SurfacePressure";
  static constexpr std::array fields = {field<&R::Cp>("Cp"),
                                        field<&R::pInternalPositivePsf>("pInternalPositivePsf"),
                                        field<&R::pInternalNegativePsf>("pInternalNegativePsf")};
};
template <>
struct RecordTraits<RoofZone> {
  using R = RoofZone;
  static constexpr std::string_view name = "RoofZone";
  static constexpr std::array fields = {
      field<&R::fromFt>("fromFt"), field<&R::toFt>("toFt"), field<&R::Cp>("Cp"),
      field<&R::pInternalPositivePsf>("pInternalPositivePsf"), field<&R::pInternalNegativePsf>("pInternalNegativePsf")};
};
template <>
struct RecordTraits<MwfrsResult> {
  using R = MwfrsResult;
  static constexpr std::string_view name = "MwfrsResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::Kh>("Kh"),       field<&R::Ke>("Ke"),
      field<&R::Kd>("Kd"),               field<&R::G>("G"),         field<&R::GCpi>("GCpi"),
      field<&R::qhPsf>("qhPsf"),         field<&R::windward>("windward"), field<&R::leeward>("leeward"),
      field<&R::sideWall>("sideWall"),   field<&R::roof>("roof"),   field<&R::codeRef>("codeRef"),
      field<&R::note>("note"),           field<&R::steps>("steps")};
};
inline void refuse_answer(MwfrsResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

// Leeward wall Cp on L/B (Fig. 27.4-1 / 27.3-1), linear between the printed ratios.
double leeward_cp(double LB) {
  constexpr std::array<double, 3> ratios = {1.0, 2.0, 4.0};
  constexpr std::array<double, 3> cps = {-0.5, -0.3, -0.2};
  return interpolate(ratios.data(), cps.data(), ratios.size(), LB);
}

// Roof Cp for a slope under 10° (and wind parallel to the ridge), by distance from the windward
// edge, at one of the printed h/L rows.
double flat_roof_cp(double x, double h, bool deep) {
  if (deep) return x < h / 2.0 ? -1.3 : -0.7;  // h/L >= 1.0
  if (x < h) return -0.9;                      // h/L <= 0.5
  if (x < 2.0 * h) return -0.5;
  return -0.3;
}

}  // namespace

MwfrsResult mwfrs(const MwfrsInput& in, const Asce7Edition& ed) {
  MwfrsResult r;
  const bool v10 = ed.id == Asce7::v10;
  const bool v22 = ed.id == Asce7::v22;
  r.codeRef = ed.ref(v10 ? "§27.4.1" : "§27.3.1");
  StepLog log(r.codeRef);
  // The registry bounds each height by twice h; the roof's own slope bounds it closer: a wall rises at
  // most to the ridge, at most half the plan across the slope above the mean roof height.
  if (!in.heightsFt.empty()) {
    const double z = *std::max_element(in.heightsFt.begin(), in.heightsFt.end());
    const double slope = std::tan(in.roofSlopeDeg * std::numbers::pi / 180.0);
    const double top = std::min(2.0 * in.meanRoofHeightFt,
                                in.meanRoofHeightFt + 0.5 * std::max(in.lengthFt, in.widthFt) * slope);
    if (!within_printed(z, top)) {
      r.note = "`heightsFt` = " + fmt(z) + ", `meanRoofHeightFt` = " + fmt(in.meanRoofHeightFt) + " and `roofSlopeDeg` = " +
               fmt(in.roofSlopeDeg) + ": a height on the windward wall lies at most at the top of the building (" +
               fmt(top) + " ft).";
      return r;
    }
  }
  if (in.enclosure == Enclosure::open) {
    r.note = "Open buildings are outside this procedure for enclosed and partially enclosed buildings.";
    return r;
  }
  const std::optional<double> gcpi =
      internal_pressure_coefficient(in.enclosure, in.overrides ? in.overrides->GCpi : std::nullopt, ed, r.note);
  if (!gcpi) return r;
  const std::string p26 = ed.ref(v10 ? "§26.7" : "§26.10");
  const double V = in.windSpeedMph;
  const double h = in.meanRoofHeightFt;
  // Ke: 7-16 and 7-22 only (1.0 at sea level).
  std::optional<double> Ke = ke_of(in.groundElevationFt, ed);
  if (!v10 && in.overrides && in.overrides->Ke) Ke = in.overrides->Ke;
  if (Ke) {
    log.num("Ke", "ground elevation factor", "e^(−0.0000362 zg) (Table 26.9-1)", "zg = " + fmt(in.groundElevationFt) + " ft",
            *Ke, "", ed.ref("§26.9"));
  }
  const double ke = Ke.value_or(1.0);
  const double kd_q = v22 ? 1.0 : in.Kd;  // 7-22 moves Kd from qz into the pressures
  const double kd_p = v22 ? in.Kd : 1.0;
  auto q_of = [&](double Kz) { return 0.00256 * Kz * in.Kzt * kd_q * ke * V * V; };
  const std::string q_formula = v10 ? "0.00256 Kz Kzt Kd V² (Eq. 27.3-1)"
                                : v22 ? "0.00256 Kz Kzt Ke V² (Eq. 26.10-1)" : "0.00256 Kz Kzt Kd Ke V² (Eq. 26.10-1)";
  const std::string kz_formula_text = v22 ? "2.41 (z/zg)^(2/α), z ≥ 15 ft" : "2.01 (z/zg)^(2/α), z ≥ 15 ft";
  const double Kh = log.num("Kh", "velocity pressure exposure coefficient at h", kz_formula_text, "z = " + fmt(h) + " ft",
                            in.overrides && in.overrides->Kh ? *in.overrides->Kh : kz_formula(in.exposure, h, 15.0, ed), "", p26);
  const double qh = log.num("qh", "velocity pressure at the mean roof height", q_formula, "", q_of(Kh), "psf", p26);
  r.Kh = Kh;
  r.Ke = Ke;
  r.Kd = in.Kd;
  r.G = in.G;
  r.GCpi = log.num("GCpi", "internal pressure coefficient (±)", v10 ? "Table 26.11-1" : "Table 26.13-1",
                   std::string(enclosure_name(in.enclosure)), *gcpi, "");
  r.qhPsf = qh;
  const double qi = qh;  // internal pressure taken at qh
  const std::string p_formula = v22 ? "q Kd G Cp − qh Kd (±GCpi)" : "q G Cp − qh (±GCpi)";
  auto pressure = [&](double q, double Cp, double sign) { return q * kd_p * in.G * Cp - qi * kd_p * sign * *gcpi; };
  const std::vector<double> heights = in.heightsFt.empty() ? std::vector<double>{h} : in.heightsFt;
  for (double z : heights) {
    WindwardPressure w;
    w.heightFt = z;
    const std::string tag = " (z = " + fmt(z) + " ft)";
    w.Kz = log.num("Kz" + tag, "velocity pressure exposure coefficient", kz_formula_text, "",
                   in.overrides && in.overrides->Kz ? *in.overrides->Kz : kz_formula(in.exposure, z, 15.0, ed), "", p26);
    w.qzPsf = log.num("qz" + tag, "velocity pressure", q_formula, "", q_of(w.Kz), "psf", p26);
    w.Cp = 0.8;
    w.pInternalPositivePsf = log.num("p windward, +GCpi" + tag, "design wind pressure", p_formula, "", pressure(w.qzPsf, 0.8, 1.0), "psf");
    w.pInternalNegativePsf = log.num("p windward, −GCpi" + tag, "design wind pressure", p_formula, "", pressure(w.qzPsf, 0.8, -1.0), "psf");
    r.windward.push_back(w);
  }
  const double LB = in.lengthFt / in.widthFt;
  SurfacePressure lee;
  lee.Cp = log.num("Cp leeward", "leeward wall pressure coefficient", "on L/B (Fig. 27.4-1 / 27.3-1)", "L/B = " + fmt(LB),
                   leeward_cp(LB), "");
  lee.pInternalPositivePsf = log.num("p leeward, +GCpi", "design wind pressure", p_formula, "", pressure(qh, lee.Cp, 1.0), "psf");
  lee.pInternalNegativePsf = log.num("p leeward, −GCpi", "design wind pressure", p_formula, "", pressure(qh, lee.Cp, -1.0), "psf");
  r.leeward = lee;
  SurfacePressure side;
  side.Cp = -0.7;
  side.pInternalPositivePsf = log.num("p side wall, +GCpi", "design wind pressure", p_formula, "", pressure(qh, -0.7, 1.0), "psf");
  side.pInternalNegativePsf = log.num("p side wall, −GCpi", "design wind pressure", p_formula, "", pressure(qh, -0.7, -1.0), "psf");
  r.sideWall = side;
  if (in.roofSlopeDeg < 10.0) {
    // Zones at h/2, h and 2h from the windward edge; between the h/L rows 0.5 and 1.0, linear.
    const double hL = h / in.lengthFt;
    const double t = std::clamp((hL - 0.5) / 0.5, 0.0, 1.0);
    std::vector<double> edges = {0.0, h / 2.0, h, 2.0 * h, in.lengthFt};
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      const double a = edges[i];
      const double b = edges[i + 1];
      if (a >= in.lengthFt) break;
      const double cp = (1.0 - t) * flat_roof_cp(a, h, false) + t * flat_roof_cp(a, h, true);
      if (!r.roof.empty() && r.roof.back().Cp.front() == cp) {
        r.roof.back().toFt = b;
        continue;
      }
      RoofZone z;
      z.fromFt = a;
      z.toFt = b;
      z.Cp = {cp, -0.18};
      r.roof.push_back(std::move(z));
    }
    for (RoofZone& z : r.roof) {
      const std::string tag = " (" + fmt(z.fromFt) + " to " + fmt(z.toFt) + " ft)";
      log.num("Cp roof" + tag, "roof pressure coefficient, slope under 10°", "Fig. 27.4-1 / 27.3-1, h/L = " + fmt(hL), "",
              z.Cp.front(), "");
      for (double cp : z.Cp) {
        z.pInternalPositivePsf.push_back(pressure(qh, cp, 1.0));
        z.pInternalNegativePsf.push_back(pressure(qh, cp, -1.0));
      }
    }
  } else {
    r.note = "Roof pressures for a slope of 10° or more (wind normal to the ridge) are not formed; the wall pressures are.";
  }
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_mwfrs_asce7_10, lateral::demand::mwfrs, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_mwfrs_asce7_16, lateral::demand::mwfrs, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_mwfrs_asce7_22, lateral::demand::mwfrs, lateral::demand::asce7_22)
