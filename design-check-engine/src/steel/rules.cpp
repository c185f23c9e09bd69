// The rule of every numeric input key of the family's records, and the relations between them.
#include <array>

#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

constexpr std::array<KeyRule, 0> kRules{};

constexpr std::array<Relation, 0> kRelations{};

}  // namespace

RuleTable steel_rules() { return {"steel", kRules, kRelations}; }

}  // namespace pv::calc
