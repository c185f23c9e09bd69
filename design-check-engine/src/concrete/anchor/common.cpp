#include "concrete/anchor/common.hpp"

#include <utility>

#include "common/guard.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult not_made(std::string channel, double demand, std::string combo, std::string code_ref,
                        const std::string& why, Intermediates intermediates) {
  CheckResult r;
  r.channel = std::move(channel);
  r.demand = std::isfinite(demand) ? demand : 0.0;
  r.capacity = 0.0;
  r.unity = 0.0;
  r.combo = std::move(combo);
  r.codeRef = std::move(code_ref);
  r.not_made(why);
  intermediates.str("note", why);
  r.intermediates = std::move(intermediates);
  return r;
}

ConcreteResult rated(std::string channel, double demand, double capacity, std::string combo, std::string code_ref,
                     Intermediates intermediates) {
  CheckResult r;
  r.channel = std::move(channel);
  r.combo = std::move(combo);
  r.codeRef = std::move(code_ref);
  r.rate(demand, capacity);
  r.intermediates = std::move(intermediates);
  return r;
}

double phi_concrete_tension(AnchorType t, bool condition_a, unsigned category) {
  if (is_cast_in(t)) return condition_a ? 0.75 : 0.70;
  switch (category) {
    case 1: return condition_a ? 0.75 : 0.65;
    case 2: return condition_a ? 0.65 : 0.55;
    default: return condition_a ? 0.55 : 0.45;
  }
}

// Pullout always takes the Condition B factor.
double phi_pullout(AnchorType t, unsigned category) { return phi_concrete_tension(t, false, category); }

std::optional<unsigned> category_of(AnchorType t, const std::optional<value::Index>& given, Notes& notes) {
  if (is_cast_in(t)) return 0U;
  if (!given) {
    notes.add("No anchor category was given: Category 3 (the lowest strength reduction factors) is taken.");
    return 3U;
  }
  if (given->value < 1 || given->value > 3) return std::nullopt;
  return static_cast<unsigned>(given->value);
}

std::optional<std::string> screen_lambda_a(const std::optional<double>& lambda_a, const AnchorEdition& ed) {
  Guard g;
  g.factor("lambdaA", lambda_a, kUnitInterval, ed.ref(ed.lambda_a));
  if (g.ok()) return std::nullopt;
  return g.why();
}

double lambda_a_of(const std::optional<double>& given) { return given ? *given : 1.0; }

}  // namespace pv::calc::concrete::anchor
