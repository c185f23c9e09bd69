// Per-case member demands factored by load combinations, with their envelope.
#include "demand/factor_pmv5.hpp"

#include <array>
#include <string_view>

#include "common/export.hpp"
#include "demand/combo.hpp"

namespace pv::calc::demand {

namespace {

struct Component {
  std::string_view key;
  double PmvCase::*member;
};
constexpr std::array<Component, 5> kComponents = {{{"pLb", &PmvCase::pLb},
                                                   {"mxLbFt", &PmvCase::mxLbFt},
                                                   {"myLbFt", &PmvCase::myLbFt},
                                                   {"vxLb", &PmvCase::vxLb},
                                                   {"vyLb", &PmvCase::vyLb}}};

}  // namespace

void factor_pmv5_into(Object& out, const std::vector<PmvCase>& cases, const std::vector<LoadCombo>& combos) {
  std::array<Extremes, 5> env;
  std::vector<Object> rows;
  rows.reserve(combos.size());
  for (const auto& combo : combos) {
    Object row;
    row.str("name", combo.name);
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < kComponents.size(); ++k) {
      const auto member = kComponents[k].member;
      const double x = combine(
          combo, cases, [](const PmvCase& c) -> const std::string& { return c.caseKey; },
          [member](const PmvCase& c) { return c.*member; }, k == 0 ? &missing : nullptr);
      row.num(kComponents[k].key, x);
      env[k].add(x, combo.name);
    }
    row.strs("missingCases", std::move(missing));
    rows.push_back(std::move(row));
  }
  Object envelope;
  for (std::size_t k = 0; k < kComponents.size(); ++k) envelope.set(kComponents[k].key, env[k].encode());
  out.list("combos", std::move(rows)).set("envelope", std::move(envelope));
}

// Answers a Result so that a refused number answers the export's Error.
value::Result<Object> factor_pmv5(const PmvFactorInput& in) {
  Object out;
  factor_pmv5_into(out, in.cases, in.combos);
  return out;
}

}  // namespace pv::calc::demand

PV_CALC_EXPORT(demand_factor_pmv5, demand::factor_pmv5)
