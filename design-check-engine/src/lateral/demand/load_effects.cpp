// Seismic load effects and the seismic load combinations (ASCE 7 §12.4; 7-16 and 7-22 with
// §2.3.6 and §2.4.5).
#include <algorithm>
#include <array>
#include <cmath>

#include "common/export.hpp"
#include "lateral/demand/common.hpp"

namespace pv::calc::lateral::demand {

struct LoadCombination {
  std::string name;
  std::string expression;
  double value = 0.0;
  bool overstrength = false;
};

struct LoadEffectsResult {
  bool available = false;
  std::optional<double> Eh, Ev, Emh;
  std::vector<LoadCombination> combinations;
  std::optional<double> basicMax, basicMin, overstrengthMax, overstrengthMin;
  std::string unit;
  std::string combo;
  std::string codeRef;
  std::string note;
  std::vector<CalcStep> steps;
};

template <>
struct RecordTraits<LoadCombination> {
  using R = LoadCombination;
  static constexpr std::string_view name = "LoadCombination";
  static constexpr std::array fields = {field<&R::name>("name"), field<&R::expression>("expression"),
                                        field<&R::value>("value"), field<&R::overstrength>("overstrength")};
};
template <>
struct RecordTraits<LoadEffectsResult> {
  using R = LoadEffectsResult;
  static constexpr std::string_view name = "LoadEffectsResult";
  static constexpr std::array fields = {
      field<&R::available>("available"), field<&R::Eh>("Eh"), field<&R::Ev>("Ev"), field<&R::Emh>("Emh"),
      field<&R::combinations>("combinations"), field<&R::basicMax>("basicMax"), field<&R::basicMin>("basicMin"),
      field<&R::overstrengthMax>("overstrengthMax"), field<&R::overstrengthMin>("overstrengthMin"),
      field<&R::unit>("unit"), field<&R::combo>("combo"), field<&R::codeRef>("codeRef"), field<&R::note>("note"),
      field<&R::steps>("steps")};
};
inline void refuse_answer(LoadEffectsResult& r, std::string_view note) { refuse_result(r, note); }

namespace {

// One seismic combination: cD D + cEv Ev ± cEh (Eh or Emh) + cL L + cS S. The horizontal effect
// reverses with the direction of the motion; the vertical one keeps the sign the edition prints.
struct Pattern {
  std::string_view number;
  double cD, cEv, cEh, cL, cS;
};

std::string term(double c, std::string_view sym, bool first = false) {
  if (c == 0.0) return {};
  const std::string mag = std::fabs(c) == 1.0 ? std::string(sym) : fmt(std::fabs(c)) + std::string(sym);
  if (first) return (c < 0 ? "-" : "") + mag;
  return (c < 0 ? " - " : " + ") + mag;
}

}  // namespace

LoadEffectsResult load_effects(const LoadEffectsInput& in, const Asce7Edition& ed) {
  LoadEffectsResult r;
  r.codeRef = ed.ref("§12.4");
  r.unit = in.unit;
  r.combo = in.comboName;
  StepLog log(r.codeRef);
  const bool v10 = ed.id == Asce7::v10;
  const bool lrfd = in.methodology == "LRFD";
  const double Eh = log.num("Eh", "horizontal seismic load effect", "ρ QE (Eq. 12.4-3)",
                            fmt(in.rho) + " × " + fmt(in.QE), in.rho * in.QE, in.unit, ed.ref("§12.4.2.1"));
  const double Ev = log.num("Ev", "vertical seismic load effect", "0.2 SDS D (Eq. 12.4-4)",
                            "0.2 × " + fmt(in.SDS) + " × " + fmt(in.D), 0.2 * in.SDS * in.D, in.unit, ed.ref("§12.4.2.2"));
  r.Eh = Eh;
  r.Ev = Ev;
  const bool with_overstrength = in.Omega0 > 0.0;
  double Emh = 0.0;
  if (with_overstrength) {
    Emh = in.Omega0 * in.QE;
    std::string formula = "Ω0 QE (Eq. 12.4-7)";
    std::string sub = fmt(in.Omega0) + " × " + fmt(in.QE);
    // 7-16 and 7-22 let Emh stop at the capacity-limited horizontal seismic load effect.
    if (!v10 && in.Ecl > 0.0 && std::fabs(Emh) > in.Ecl) {
      Emh = std::copysign(in.Ecl, Emh);
      formula = "Ω0 QE, not more than Ecl (Eq. 12.4-7)";
      sub += ", capped at Ecl = " + fmt(in.Ecl);
    }
    r.Emh = log.num("Emh", "horizontal seismic load effect including overstrength", formula, sub, Emh, in.unit,
                    ed.ref("§12.4.3.1"));
  }
  const double fL = in.liveLoadFactor;
  const double s_lrfd = ed.id == Asce7::v22 ? 0.15 : 0.2;  // 7-22: strength-level snow loads
  const double s_asd = ed.id == Asce7::v22 ? 0.525 : 0.75;
  std::vector<Pattern> patterns;
  std::string basic_ref;
  std::string over_ref;
  if (lrfd) {
    basic_ref = v10 ? "§12.4.2.3" : "§2.3.6";
    over_ref = v10 ? "§12.4.3.2" : "§2.3.6";
    patterns = {{v10 ? "5" : "6", 1.2, 1.0, 1.0, fL, s_lrfd}, {v10 ? "7" : "7", 0.9, -1.0, 1.0, 0.0, 0.0}};
  } else {
    basic_ref = v10 ? "§12.4.2.3" : "§2.4.5";
    over_ref = v10 ? "§12.4.3.2" : "§2.4.5";
    patterns = {{v10 ? "5" : "8", 1.0, 0.7, 0.7, 0.0, 0.0},
                {v10 ? "6" : "9", 1.0, 0.525, 0.525, 0.75, s_asd},
                {v10 ? "8" : "10", 0.6, -0.7, 0.7, 0.0, 0.0}};
  }
  auto add = [&](const Pattern& p, bool over, double sign) {
    const double e = over ? Emh : Eh;
    LoadCombination c;
    c.overstrength = over;
    c.name = (over ? over_ref : basic_ref) + " comb. " + std::string(p.number) + (over ? " with Emh" : "") +
             (sign > 0 ? ", +E" : ", -E");
    c.expression = term(p.cD, "D", true) + term(p.cEv, "Ev") + term(sign * p.cEh, over ? "Emh" : "Eh") +
                   term(p.cL, "L") + term(p.cS, "S");
    c.value = p.cD * in.D + p.cEv * Ev + sign * p.cEh * e + p.cL * in.L + p.cS * in.S;
    log.num(c.name, "seismic load combination", c.expression, "", c.value, in.unit,
            ed.ref(over ? over_ref : basic_ref));
    r.combinations.push_back(std::move(c));
  };
  for (const Pattern& p : patterns) {
    add(p, false, 1.0);
    add(p, false, -1.0);
  }
  if (with_overstrength) {
    for (const Pattern& p : patterns) {
      add(p, true, 1.0);
      add(p, true, -1.0);
    }
  } else {
    r.note = "`Omega0` is not given: the combinations with overstrength are not formed.";
  }
  for (const LoadCombination& c : r.combinations) {
    auto& mx = c.overstrength ? r.overstrengthMax : r.basicMax;
    auto& mn = c.overstrength ? r.overstrengthMin : r.basicMin;
    mx = mx ? std::max(*mx, c.value) : c.value;
    mn = mn ? std::min(*mn, c.value) : c.value;
  }
  r.available = true;
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::demand

PV_CALC_EXPORT(lateral_load_effects_asce7_10, lateral::demand::load_effects, lateral::demand::asce7_10)
PV_CALC_EXPORT(lateral_load_effects_asce7_16, lateral::demand::load_effects, lateral::demand::asce7_16)
PV_CALC_EXPORT(lateral_load_effects_asce7_22, lateral::demand::load_effects, lateral::demand::asce7_22)
