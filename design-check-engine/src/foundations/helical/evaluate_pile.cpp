// Helical pile capacity: individual-plate bearing of the helices, the shaft's rated mechanical
// strength, and flexural buckling of an unbraced shaft, each as an allowable load.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "common/check_result.hpp"
#include "common/export.hpp"
#include "common/object.hpp"
#include "common/guard.hpp"
#include "foundations/helical/records.hpp"
#include "foundations/refused_input.hpp"

namespace pv::calc::foundations::helical {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kIbcRef = "IBC §1810.3.3.1.9";
constexpr const char* kBucklingRef = "AISC 360-16 §E3";
constexpr const char* kIbcAllowableRef = "IBC §1810.3.3.1.9: the allowable axial load is half the ultimate";
constexpr Bounds kIbcSafetyFactor{2.0, false, 1e300, false};
constexpr std::string_view kRefusedNote = "The check is not made: the input was refused (see refusals).";

struct Refusals {
  std::vector<Object> list;
  void add(std::string code, std::string message) {
    Object o;
    o.str("code", code).str("message", std::move(message));
    list.push_back(std::move(o));
  }
  [[nodiscard]] bool any() const { return !list.empty(); }
};

// The smallest allowable and the limit it comes from; ties keep the earlier limit.
struct Governing {
  double value = 0.0;
  const char* name = "geotechnical";
  bool set = false;
  void add(double x, const char* limit) {
    if (!set || x < value) {
      value = x;
      name = limit;
      set = true;
    }
  }
};

// The foundation result's keys (all but `available`), as a member of a larger answer.
Object as_object(const CheckResult& c) {
  Object o;
  o.str("channel", c.channel).num("demand", c.demand).num("capacity", c.capacity).str("unit", c.unit)
      .num("unity", c.unity).str("combo", c.combo).str("status", std::string(status_name(c.status)))
      .str("codeRef", c.codeRef).str("note", c.note).set("intermediates", c.intermediates);
  return o;
}

}  // namespace

HelicalResult evaluate_pile(const HelicalPileInput& in) {
  const HelicalProfile& p = in.profile;
  Refusals refusals;
  const double fs = in.fs.value_or(2.0), fs_mech = in.fsMechanical.value_or(2.0);
  if (p.plates.empty()) refusals.add("no-plates", "The pile has no helical plates; at least one is needed.");
  if (!(in.qUltSoilPsf > 0.0))
    refusals.add("soil-capacity", "The ultimate soil bearing capacity qUltSoilPsf must be greater than 0.");
  if (!(fs > 0.0) || !(fs_mech > 0.0)) {
    refusals.add("safety-factor", "The safety factors fs and fsMechanical must be greater than 0.");
  } else {
    // The allowable axial load is half the least ultimate capacity, soil and shaft alike: a
    // smaller factor (or its reciprocal typed) would allow more than the code does.
    Guard g("");
    g.factor("fs", fs, kIbcSafetyFactor, kIbcAllowableRef).factor("fsMechanical", fs_mech, kIbcSafetyFactor, kIbcAllowableRef);
    if (!g.ok()) refusals.add("safety-factor", g.why());
  }
  const bool round = p.shaftShape == ShaftShape::Round;
  if (!(p.shaftOuterIn > 0.0) || p.shaftWallIn < 0.0 || (p.shaftWallIn > 0.0 && 2.0 * p.shaftWallIn > p.shaftOuterIn))
    refusals.add("shaft-geometry", "The shaft needs an outside size greater than 0 and a wall between 0 and half of it.");
  for (std::size_t i = 0; i < p.plates.size(); ++i) {
    // A negative diameter squares to a real plate and a negative depth sorts above grade.
    if (p.plates[i].diameterIn < 0.0 || p.plates[i].depthFt < 0.0) {
      refusals.add("negative-input", "Plate " + std::to_string(i + 1) + ": diameterIn and depthFt must not be negative.");
      break;
    }
  }
  if (p.shaftFyPsi < 0.0 || p.shaftEPsi < 0.0 || p.mechanicalCompressionLb < 0.0 || p.mechanicalTensionLb < 0.0 ||
      in.unbracedLengthFt < 0.0 || in.bucklingKFactor < 0.0)
    refusals.add("negative-input", "Strengths, stiffness, lengths and the K factor must not be negative.");
  if ((!(p.mechanicalCompressionLb > 0.0) || !(p.mechanicalTensionLb > 0.0)) && !(p.shaftFyPsi > 0.0))
    refusals.add("shaft-strength",
                 "Without rated mechanical strengths the shaft's yield strength shaftFyPsi must be greater than 0.");
  const bool unbraced = in.bucklingPosture == BucklingPosture::Unbraced;
  if (unbraced && !(in.unbracedLengthFt > 0.0))
    refusals.add("unbraced-length", "An unbraced shaft needs an unbraced length greater than 0 for its buckling check.");

  // Shaft section.
  const double D = p.shaftOuterIn;
  double area = 0, inertia = 0, cut = 0;  // cut: the shaft's area taken out of each plate, in^2
  if (round) {
    const double di = p.shaftWallIn > 0.0 ? std::max(0.0, D - 2.0 * p.shaftWallIn) : 0.0;
    area = kPi * (D * D - di * di) / 4.0;
    inertia = kPi * (D * D * D * D - di * di * di * di) / 64.0;
    cut = kPi * D * D / 4.0;
  } else {
    // A square tube counts its wall only (corner radii left out, which overstates A a little).
    const double bi = p.shaftWallIn > 0.0 ? std::max(0.0, D - 2.0 * p.shaftWallIn) : 0.0;
    area = D * D - bi * bi;
    inertia = (D * D * D * D - bi * bi * bi * bi) / 12.0;
    cut = D * D;
  }
  const double r = area > 0.0 ? std::sqrt(inertia / area) : 0.0;

  // Plates in order of depth; the individual-plate method needs 3 upper diameters between them.
  std::vector<HelicalPlate> plates = p.plates;
  std::stable_sort(plates.begin(), plates.end(), [](const auto& a, const auto& b) { return a.depthFt < b.depthFt; });
  std::vector<Object> plate_out;
  double sum_area = 0.0;
  bool spacing_ok = true, plate_too_small = false;
  for (std::size_t i = 0; i < plates.size(); ++i) {
    const double net = (kPi * plates[i].diameterIn * plates[i].diameterIn / 4.0 - cut) / 144.0;
    if (!(net > 0.0)) plate_too_small = true;
    sum_area += net;
    Object o;
    o.num("diameterIn", plates[i].diameterIn).num("depthFt", plates[i].depthFt).num("netAreaFt2", net);
    if (i + 1 < plates.size()) {
      const double spacing = plates[i + 1].depthFt - plates[i].depthFt;
      const bool ok = spacing >= 3.0 * plates[i].diameterIn / 12.0;
      spacing_ok = spacing_ok && ok;
      o.num("spacingToNextFt", spacing).flag("spacingOk", ok);
    } else {
      o.nul("spacingToNextFt").flag("spacingOk", true);
    }
    plate_out.push_back(std::move(o));
  }
  if (plate_too_small) refusals.add("plate-not-larger-than-shaft", "Every helical plate must be larger than the shaft.");

  const double q_ult = sum_area * in.qUltSoilPsf;
  const double geo_allow = q_ult / fs;
  const double mech_c = (p.mechanicalCompressionLb > 0.0 ? p.mechanicalCompressionLb : p.shaftFyPsi * area) / fs_mech;
  const double mech_t = (p.mechanicalTensionLb > 0.0 ? p.mechanicalTensionLb : p.shaftFyPsi * area) / fs_mech;

  std::optional<double> kl_r, fe, fcr, buckling;
  if (unbraced && in.unbracedLengthFt > 0.0 && r > 0.0) {
    const double E = p.shaftEPsi > 0.0 ? p.shaftEPsi : 29e6;
    const double K = in.bucklingKFactor > 0.0 ? in.bucklingKFactor : 1.0;
    kl_r = K * in.unbracedLengthFt * 12.0 / r;
    fe = kPi * kPi * E / (*kl_r * *kl_r);                                                  // Eq. E3-4
    fcr = p.shaftFyPsi / *fe <= 2.25 ? std::pow(0.658, p.shaftFyPsi / *fe) * p.shaftFyPsi  // Eq. E3-2
                                     : 0.877 * *fe;                                        // Eq. E3-3
    buckling = *fcr * area / fs_mech;
  }
  Governing comp, tens;
  comp.add(geo_allow, "geotechnical");
  comp.add(mech_c, "mechanical");
  if (buckling) comp.add(*buckling, "buckling");
  tens.add(geo_allow, "geotechnical");
  tens.add(mech_t, "mechanical");

  auto check = [&](const char* channel, double demand, const Governing& gov) {
    CheckResult c;
    c.channel = channel;
    c.unit = "lb";
    c.combo = in.comboName;
    c.codeRef = std::string(gov.name) == "buckling" ? kBucklingRef : kIbcRef;
    c.intermediates.num("Qult", q_ult).num("fs", fs).num("fsMechanical", fs_mech).num("geotechAllowableLb", geo_allow)
        .num("mechanicalAllowLb", std::string(channel) == "helicalCompression" ? mech_c : mech_t)
        .opt("bucklingAllowLb", std::string(channel) == "helicalCompression" ? buckling : std::nullopt)
        .str("governing", gov.name);
    if (refusals.any()) {
      c.not_made(std::string(kRefusedNote));
      c.demand = std::isfinite(demand) ? demand : 0.0;
      return c;
    }
    if (!spacing_ok) {
      c.not_made("Helical plates closer than 3 diameters of the upper plate: the individual-plate bearing method does "
                 "not apply.");
      c.demand = demand;
      return c;
    }
    c.rate(demand, gov.value);
    return c;
  };
  // Demands are magnitudes: the direction is the check's.
  const double reaction = std::fabs(in.requiredReactionLb), reversal = std::fabs(in.requiredReversalLb);
  std::vector<CheckResult> checks;
  switch (in.movementMode) {
    case MovementMode::Compression: checks.emplace_back(check("helicalCompression", reaction, comp)); break;
    case MovementMode::Tension: checks.emplace_back(check("helicalTension", reaction, tens)); break;
    case MovementMode::Reversal:
      checks.emplace_back(check("helicalCompression", reaction, comp));
      checks.emplace_back(check("helicalTension", reversal, tens));
      break;
  }

  Object out;
  out.list("plates", std::move(plate_out)).num("sumAreaFt2", sum_area).num("geotechUltimateLb", q_ult)
      .num("geotechAllowableLb", geo_allow).num("shaftAreaIn2", area).num("shaftIIn4", inertia).num("shaftRIn", r)
      .num("mechanicalCompressionAllowLb", mech_c).num("mechanicalTensionAllowLb", mech_t)
      .flag("bucklingChecked", buckling.has_value()).opt("klOverR", kl_r).opt("fePsi", fe).opt("fcrPsi", fcr)
      .opt("bucklingAllowLb", buckling).num("allowableCompressionLb", comp.value)
      .num("allowableTensionLb", tens.value).str("governingCompression", comp.name)
      .str("governingTension", tens.name);
  return HelicalResult{std::move(out), std::move(checks), std::move(refusals.list), in.comboName};
}

void encode_value(value::Builder& out, const HelicalResult& r) {
  Object o = r.pile;
  std::vector<Object> encoded;
  encoded.reserve(r.checks.size());
  for (const auto& c : r.checks) encoded.push_back(as_object(c));
  o.list("checks", std::move(encoded));
  o.list("refusals", r.refusals).str("combo", r.combo);
  o.encode(out);
}

void refuse_answer(HelicalResult& r, std::string_view note) {
  r.refusals.clear();
  InputRefusal refused = input_refusal(note);
  Object e;
  e.str("code", refused.code).str("message", std::move(refused.message));
  r.refusals.push_back(std::move(e));
  for (CheckResult& c : r.checks) {
    if (!std::isfinite(c.demand)) c.demand = 0.0;
    c.capacity = 0.0;
    c.unity = 0.0;
    c.not_made(std::string(kRefusedNote));
  }
}

}  // namespace pv::calc::foundations::helical

PV_CALC_EXPORT(helical_evaluate_pile, foundations::helical::evaluate_pile)
