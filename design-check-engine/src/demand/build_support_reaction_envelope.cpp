// Factored support reactions per combination and their envelope over the supports.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/export.hpp"
#include "common/object.hpp"
#include "demand/combo.hpp"
#include "demand/factor_pmv5.hpp"

namespace pv::calc::demand {

namespace {

// Largest magnitude over the combinations, reported as a magnitude; ties keep the first.
struct AbsMax {
  std::optional<double> value;
  std::string combo;
  void add(double x, const std::string& name) {
    if (!value || std::fabs(x) > *value) {
      value = std::fabs(x);
      combo = name;
    }
  }
};

void put_combo(Object& o, std::string_view key, const std::optional<double>& present, const std::string& combo) {
  if (present) o.str(key, combo);
  else o.nul(key);
}

}  // namespace

value::Result<Object> build_support_reaction_envelope(const ReactionEnvelopeInput& in) {

  auto key = [](const ReactionByCase& c) -> const std::string& { return c.caseKey; };
  std::optional<double> down;
  std::string down_support;
  double uplift = 0.0;
  std::optional<std::string> uplift_support;
  std::vector<Object> supports;
  supports.reserve(in.supports.size());
  for (const auto& s : in.supports) {
    Extremes ry;
    AbsMax rx, mz;
    std::vector<Object> by_combo;
    by_combo.reserve(in.combos.size());
    for (const auto& combo : in.combos) {
      const double fy = combine(combo, s.byCase, key, [](const ReactionByCase& c) { return c.ryLb; });
      const double fx = combine(combo, s.byCase, key, [](const ReactionByCase& c) { return c.rxLb; });
      const double m = combine(combo, s.byCase, key, [](const ReactionByCase& c) { return c.mzLbFt; });
      ry.add(fy, combo.name);
      rx.add(fx, combo.name);
      mz.add(m, combo.name);
      Object row;
      row.str("combo", combo.name).num("ryLb", fy).num("rxLb", fx).num("mzLbFt", m);
      by_combo.push_back(std::move(row));
    }
    const bool lifts = ry.min && *ry.min < 0.0;
    Object o;
    o.str("label", s.label).list("byCombo", std::move(by_combo)).opt("maxRyLb", ry.max);
    put_combo(o, "maxRyCombo", ry.max, ry.max_combo);
    o.opt("minRyLb", ry.min);
    put_combo(o, "minRyCombo", ry.min, ry.min_combo);
    o.opt("maxAbsRxLb", rx.value);
    put_combo(o, "maxAbsRxCombo", rx.value, rx.combo);
    o.opt("maxAbsMzLbFt", mz.value);
    put_combo(o, "maxAbsMzCombo", mz.value, mz.combo);
    o.flag("uplift", lifts);
    supports.push_back(std::move(o));
    if (ry.max && (!down || *ry.max > *down)) {
      down = ry.max;
      down_support = s.label;
    }
    if (lifts && -*ry.min > uplift) {
      uplift = -*ry.min;
      uplift_support = s.label;
    }
  }
  Object out;
  out.list("supports", std::move(supports)).opt("governingDownLb", down);
  if (down) out.str("governingDownSupport", down_support);
  else out.nul("governingDownSupport");
  out.num("governingUpliftLb", uplift).opt_str("governingUpliftSupport", uplift_support);
  return out;
}

}  // namespace pv::calc::demand

PV_CALC_EXPORT(demand_build_support_reaction_envelope, demand::build_support_reaction_envelope)
