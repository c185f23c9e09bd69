#pragma once
// Tension-shear interaction of anchors from given design strengths.
#include <optional>
#include <string>

#include "concrete/anchor/common.hpp"
#include "concrete/anchor/records.hpp"

namespace pv::calc::concrete::anchor {

struct InteractionOutcome {
  double tension_ratio = 0.0;
  double shear_ratio = 0.0;
  double demand = 0.0;    // the governing sum, or the single ratio
  double capacity = 1.0;  // 1.2 for the combined trilinear branch
  std::string branch;     // "TensionOnly", "ShearOnly", "Combined", "FiveThirds"
};

// Nua/phiNn and Vua/phiVn (a demand against no strength is 999), then the rule of `method`:
// either ratio at most 0.2 leaves the other alone against 1.0, else the sum against 1.2; or the
// sum of both ratios to the power 5/3 against 1.0.
InteractionOutcome interact(double nua, double phi_nn, double vua, double phi_vn, InteractionMethod method);

// The elliptical rule of the anchor steel: (Nua/phiNn)^2 + (Vua/phiVn)^2 against 1.0, with no
// ratio left out however small (the squared small ratio already counts for little).
InteractionOutcome interact_elliptical(double nua, double phi_nn, double vua, double phi_vn);

// A ratio of a demand against no strength (999): the check fails outright, unity 999, rather
// than squaring or summing a placeholder.
bool has_unreportable_ratio(const InteractionOutcome& o);

ConcreteResult interaction_result(const InteractionOutcome& o, std::string combo, std::string code_ref,
                                  Intermediates v, const std::string& note);

}  // namespace pv::calc::concrete::anchor
