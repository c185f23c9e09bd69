// Wind loads on the main wind force resisting system of low-rise buildings, envelope procedure
// (ASCE 7-10 §28.3, §28.4.1; 7-16 and 7-22 §26.10, §28.3.1).
#include <algorithm>
#include <array>
#include <cmath>

#include "common/export.hpp"
#include "lateral/demand/wind.hpp"

namespace pv::calc::lateral::demand {

struct EnvelopeZone {
  std::string zone;
  std::string loadCase;
  double GCpf = 0.0;
  double pInternalPositivePsf = 0.0;
  double pInternalNegativePsf = 0.0;
};
struct MwfrsEnvelopeResult {
  bool available = false;
  std::optional<double> Kh, Ke, Kd, GCpi, qhPsf, aFt;
  std::vector<EnvelopeZone> zones;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<EnvelopeZone> {
  using R = EnvelopeZone;
  static constexpr std::string_view name = "EnvelopeZone";
  static constexpr std::array fields = {field<&R::zone>("zone"), field<&R::loadCase>("loadCase"),
                                        field<&R::GCpf>("GCpf"),
                                        field<&R::pInternalPositivePsf>("pInternalPositivePsf"),
                                        field<&R::pInternalNegativePsf>("pInternalNegativePsf")};
};
template <>
struct RecordTraits<MwfrsEnvelopeResult> {
  using R = MwfrsEnvelopeResult;
  static constexpr std::string_view name = "MwfrsEnvelopeResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::Kh>("Kh"), field<&R::Ke>("Ke"), field<&R::Kd>("Kd"),
      field<&R::GCpi>("GCpi"), field<&R::qhPsf>("qhPsf"), field<&R::aFt>("aFt"), field<&R::zones>("zones"),
      field<&R::codeRef>("codeRef"), field<&R::note>("note"), field<&R::steps>("steps")};
};
inline void refuse_answer(MwfrsEnvelopeResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

// Load case A (Fig. 28.4-1 / 28.3-1): zones 1, 2, 3, 4, 1E, 2E, 3E, 4E at the printed roof angles,
// linear between them.
constexpr std::array<const char*, 8> kZonesA = {"1", "2", "3", "4", "1E", "2E", "3E", "4E"};
constexpr std::array<double, 5> kAnglesA = {5.0, 20.0, 30.0, 45.0, 90.0};
constexpr std::array<std::array<double, 5>, 8> kGcpfA = {{
    {0.40, 0.53, 0.56, 0.56, 0.56},
    {-0.69, -0.69, 0.21, 0.21, 0.56},
    {-0.37, -0.48, -0.43, -0.43, -0.37},
    {-0.29, -0.43, -0.37, -0.37, -0.37},
    {0.61, 0.80, 0.69, 0.69, 0.69},
    {-1.07, -1.07, 0.27, 0.27, 0.69},
    {-0.53, -0.69, -0.53, -0.53, -0.48},
    {-0.43, -0.64, -0.48, -0.48, -0.48},
}};
// Load case B, every roof angle.
constexpr std::array<const char*, 12> kZonesB = {"1", "2", "3", "4", "5", "6", "1E", "2E", "3E", "4E", "5E", "6E"};
constexpr std::array<double, 12> kGcpfB = {-0.45, -0.69, -0.37, -0.45, 0.40, -0.29,
                                           -0.48, -1.07, -0.53, -0.48, 0.61, -0.43};

}  // namespace

MwfrsEnvelopeResult mwfrs_envelope(const MwfrsEnvelopeInput& in, const Asce7Edition& ed) {
  MwfrsEnvelopeResult r;
  const bool v10 = ed.id == Asce7::v10;
  const bool v22 = ed.id == Asce7::v22;
  r.codeRef = ed.ref(v10 ? "§28.4.1" : "§28.3.1");
  StepLog log(r.codeRef);
  const double h = in.meanRoofHeightFt;
  if (h > 60.0) {
    r.note = "The envelope procedure is for low-rise buildings: the mean roof height " + fmt(h) + " ft exceeds 60 ft.";
    return r;
  }
  if (in.leastDimensionFt > 0.0 && h > in.leastDimensionFt) {
    r.note = "The envelope procedure is for low-rise buildings: h exceeds the least horizontal dimension.";
    return r;
  }
  if (in.enclosure == Enclosure::open) {
    r.note = "Open buildings are outside the envelope procedure for enclosed and partially enclosed buildings.";
    return r;
  }
  const std::optional<double> gcpi =
      internal_pressure_coefficient(in.enclosure, in.overrides ? in.overrides->GCpi : std::nullopt, ed, r.note);
  if (!gcpi) return r;
  const std::string p26 = ed.ref(v10 ? "§28.3" : "§26.10");
  std::optional<double> Ke = ke_of(in.groundElevationFt, ed);
  if (!v10 && in.overrides && in.overrides->Ke) Ke = in.overrides->Ke;
  if (Ke) {
    log.num("Ke", "ground elevation factor", "e^(−0.0000362 zg) (Table 26.9-1)", "zg = " + fmt(in.groundElevationFt) + " ft",
            *Ke, "", ed.ref("§26.9"));
  }
  // Exposure B in the envelope procedure: z not taken below 30 ft.
  const double z_min = in.exposure == Exposure::B ? 30.0 : 15.0;
  const double Kh = log.num("Kh", "velocity pressure exposure coefficient at h",
                            std::string(v22 ? "2.41" : "2.01") + " (z/zg)^(2/α), z ≥ " + fmt(z_min) + " ft",
                            "z = " + fmt(h) + " ft",
                            in.overrides && in.overrides->Kh ? *in.overrides->Kh : kz_formula(in.exposure, h, z_min, ed), "", p26);
  const double kd_q = v22 ? 1.0 : in.Kd;
  const double kd_p = v22 ? in.Kd : 1.0;
  const double qh = log.num("qh", "velocity pressure at the mean roof height",
                            v10 ? "0.00256 Kh Kzt Kd V² (Eq. 28.3-1)"
                                : v22 ? "0.00256 Kh Kzt Ke V² (Eq. 26.10-1)" : "0.00256 Kh Kzt Kd Ke V² (Eq. 26.10-1)",
                            "", 0.00256 * Kh * in.Kzt * kd_q * Ke.value_or(1.0) * in.windSpeedMph * in.windSpeedMph, "psf", p26);
  r.Kh = Kh;
  r.Ke = Ke;
  r.Kd = in.Kd;
  r.GCpi = log.num("GCpi", "internal pressure coefficient (±)", v10 ? "Table 26.11-1" : "Table 26.13-1",
                   std::string(enclosure_name(in.enclosure)), *gcpi, "");
  r.qhPsf = qh;
  if (in.leastDimensionFt > 0.0) {
    const double least = in.leastDimensionFt;
    const double a = std::max({std::min(0.1 * least, 0.4 * h), 0.04 * least, 3.0});
    r.aFt = log.num("a", "end zone width", "min(0.1 least dimension, 0.4 h), not below 0.04 least dimension or 3 ft",
                    "least = " + fmt(least) + " ft, h = " + fmt(h) + " ft", a, "ft");
  } else {
    r.note = "`leastDimensionFt` is not given: the end zone width a is not formed.";
  }
  const std::string p_formula = v22 ? "qh Kd ((GCpf) − (±GCpi))" : "qh ((GCpf) − (±GCpi))";
  auto add = [&](const char* zone, const char* load_case, double gcpf) {
    EnvelopeZone z;
    z.zone = zone;
    z.loadCase = load_case;
    z.GCpf = gcpf;
    z.pInternalPositivePsf = qh * kd_p * (gcpf - *gcpi);
    z.pInternalNegativePsf = qh * kd_p * (gcpf + *gcpi);
    log.num(std::string("GCpf ") + zone + " (" + load_case + ")", "external pressure coefficient",
            std::string("Fig. ") + (v10 ? "28.4-1" : "28.3-1") + ", θ = " + fmt(in.roofSlopeDeg) + "°", "", gcpf, "");
    log.num(std::string("p ") + zone + " (" + load_case + ")", "design wind pressure, +GCpi and −GCpi", p_formula,
            fmt(z.pInternalPositivePsf) + ", " + fmt(z.pInternalNegativePsf), z.pInternalPositivePsf, "psf");
    r.zones.push_back(std::move(z));
  };
  for (std::size_t i = 0; i < kZonesA.size(); ++i) {
    add(kZonesA[i], "A", interpolate(kAnglesA.data(), kGcpfA[i].data(), kAnglesA.size(), in.roofSlopeDeg));
  }
  for (std::size_t i = 0; i < kZonesB.size(); ++i) add(kZonesB[i], "B", kGcpfB[i]);
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_mwfrs_envelope_asce7_10, lateral::demand::mwfrs_envelope, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_mwfrs_envelope_asce7_16, lateral::demand::mwfrs_envelope, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_mwfrs_envelope_asce7_22, lateral::demand::mwfrs_envelope, lateral::demand::asce7_22)
