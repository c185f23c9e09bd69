// Effective seismic weight (ASCE 7 §12.7.2).
#include <algorithm>
#include <array>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct EffectiveWeightLevelResult {
  std::string label;
  double deadKip = 0.0;
  double storageKip = 0.0;
  double partitionKip = 0.0;
  double equipmentKip = 0.0;
  double snowKip = 0.0;
  double landscapingKip = 0.0;
  double wxKip = 0.0;
};

struct EffectiveWeightResult {
  bool available = false;
  std::vector<EffectiveWeightLevelResult> levels;
  std::optional<double> WKip;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<EffectiveWeightLevelResult> {
  using R = EffectiveWeightLevelResult;
  static constexpr std::string_view name = "EffectiveWeightLevelResult";
  static constexpr std::array fields = {
      field<&R::label>("label"),     field<&R::deadKip>("deadKip"), field<&R::storageKip>("storageKip"),
      field<&R::partitionKip>("partitionKip"), field<&R::equipmentKip>("equipmentKip"), field<&R::snowKip>("snowKip"),
      field<&R::landscapingKip>("landscapingKip"), field<&R::wxKip>("wxKip")};
};
template <>
struct RecordTraits<EffectiveWeightResult> {
  using R = EffectiveWeightResult;
  static constexpr std::string_view name = "EffectiveWeightResult";
  static constexpr std::array fields = {field<&R::available>("available"), field<&R::levels>("levels"),
                                        field<&R::WKip>("WKip"),         field<&R::codeRef>("codeRef"),
                                        field<&R::note>("note"),         field<&R::steps>("steps")};
};
inline void refuse_answer(EffectiveWeightResult& r, std::string_view note) { refuse_result(r, note); }

EffectiveWeightResult effective_weight(const EffectiveWeightInput& in, const Asce7Edition& ed) {
  EffectiveWeightResult r;
  r.codeRef = ed.ref("§12.7.2");
  StepLog log(r.codeRef);
  if (in.levels.empty()) {
    r.note = "`levels` is empty: there is no weight to sum.";
    return r;
  }
  // 7-22 moved to strength-level snow loads and raised the threshold with them.
  const bool v22 = ed.id == Asce7::v22;
  const double snow_threshold = v22 ? 45.0 : 30.0;
  const double snow_share = v22 ? 0.15 : 0.20;
  // The partition minimum and the roof snow are loads per floor area: without it they would vanish.
  for (std::size_t i = 0; i < in.levels.size(); ++i) {
    const EffectiveWeightLevel& l = in.levels[i];
    const bool snow = l.flatRoofSnowPsf > snow_threshold;
    if ((l.partitionsRequired || snow) && !(l.areaFt2 > 0.0)) {
      r.note = "`levels[" + std::to_string(i) + "].areaFt2` must be greater than 0: " +
               (l.partitionsRequired ? std::string("the partition weight (at least 10 psf of floor area) is")
                                     : std::string("the roof snow (") + fmt(snow_share * 100.0) + " % of pf) is") +
               " formed on the level's area (" + ed.ref("§12.7.2") + ").";
      return r;
    }
  }
  double W = 0.0;
  for (std::size_t i = 0; i < in.levels.size(); ++i) {
    const EffectiveWeightLevel& l = in.levels[i];
    const std::string tag = " (" + (l.label.empty() ? std::to_string(i + 1) : l.label) + ")";
    EffectiveWeightLevelResult o;
    o.label = l.label;
    o.deadKip = l.deadKip;
    o.storageKip = log.num("storage" + tag, "25 % of the floor live load in storage areas", "0.25 L storage",
                           "0.25 × " + fmt(l.storageLiveKip), 0.25 * l.storageLiveKip, "kip");
    if (l.partitionsRequired) {
      const double psf = std::max(l.partitionPsf, 10.0);
      o.partitionKip = log.num("partitions" + tag, "partition weight, at least 10 psf of floor area",
                               "max(actual, 10 psf) × area", fmt(psf) + " psf × " + fmt(l.areaFt2) + " ft² / 1000",
                               psf * l.areaFt2 / 1000.0, "kip");
    }
    o.equipmentKip = l.equipmentKip;
    if (l.flatRoofSnowPsf > snow_threshold) {
      o.snowKip = log.num("snow" + tag,
                          v22 ? "15 % of the uniform design snow load where pf exceeds 45 psf"
                              : "20 % of the uniform design snow load where pf exceeds 30 psf",
                          v22 ? "0.15 pf × area" : "0.20 pf × area",
                          fmt(snow_share) + " × " + fmt(l.flatRoofSnowPsf) + " psf × " + fmt(l.areaFt2) + " ft² / 1000",
                          snow_share * l.flatRoofSnowPsf * l.areaFt2 / 1000.0, "kip");
    }
    o.landscapingKip = l.landscapingKip;
    o.wxKip = log.num("wx" + tag, "effective seismic weight of the level",
                      "D + storage + partitions + equipment + snow + landscaping", "",
                      o.deadKip + o.storageKip + o.partitionKip + o.equipmentKip + o.snowKip + o.landscapingKip, "kip");
    W += o.wxKip;
    r.levels.push_back(std::move(o));
  }
  r.WKip = log.num("W", "effective seismic weight", "Σ wx", "", W, "kip");
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_effective_weight_asce7_10, lateral::demand::effective_weight, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_effective_weight_asce7_16, lateral::demand::effective_weight, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_effective_weight_asce7_22, lateral::demand::effective_weight, lateral::demand::asce7_22)
