// The families' tables, merged: each family keeps its rows in src/<family>/rules.cpp.
#include "common/registry.hpp"

namespace pv::calc {

RuleTable common_rules();
RuleTable steel_rules();
RuleTable concrete_rules();
RuleTable wood_rules();
RuleTable masonry_rules();
RuleTable foundation_rules();
RuleTable lateral_rules();
RuleTable lateral_capacity_rules();
RuleTable demand_rules();
RuleTable solver_rules();

std::span<const RuleTable> rule_tables() {
  static const RuleTable tables[] = {common_rules(),   steel_rules(),   concrete_rules(),
                                     wood_rules(),     masonry_rules(), foundation_rules(),
                                     lateral_rules(),  lateral_capacity_rules(), demand_rules(),
                                     solver_rules()};
  return tables;
}

}  // namespace pv::calc
