// The rule of every numeric input key of the demand routines' records. Loads, moments and
// combination factors take any sign; moment magnification is a check and bounds its factors.
#include <array>

#include "common/registry.hpp"

namespace pv::calc {

namespace {

using namespace rule;

constexpr Bounds kShare{0.0, false, 1.0, false};

constexpr KeyRule kRules[] = {
    // Combinations, member demands, support reactions, anchor demands.
    finite("factors"),
    finite("mxLbFt"),
    finite("myLbFt"),
    finite("vxLb"),
    finite("vyLb"),
    finite("ryLb"),
    finite("rxLb"),
    finite("mzLbFt"),
    finite("nLb"),
    finite("mxLbIn"),
    finite("myLbIn"),
    finite("tLbIn").in("AnchorDemand"),
    // Moment magnification: 0 is a key left out (EI from Ec and Ig, k of 1.0, no axial load).
    finite("puLb"),
    finite("m1LbFt"),
    finite("m2LbFt"),
    factor("cmOverride", kUnitInterval, "AISC 360 App. 8 §8.2.1, ACI 318 §6.6.4.5.3"),
    factor("betaDns", kShare, "ACI 318 §6.6.4.4.4").in("MomentMagInput"),
    positive("eiLbIn2").zero_is_left_out(),
    positive("igIn4").zero_is_left_out(),
};

constexpr std::array<Relation, 0> kRelations{};

}  // namespace

RuleTable demand_rules() { return {"demand", kRules, kRelations}; }

}  // namespace pv::calc
