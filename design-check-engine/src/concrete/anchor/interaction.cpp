#include "concrete/anchor/interaction.hpp"

#include <cmath>
#include <utility>

namespace pv::calc::concrete::anchor {

InteractionOutcome interact(double nua, double phi_nn, double vua, double phi_vn, InteractionMethod method) {
  InteractionOutcome o;
  o.tension_ratio = unity_or_999(nua, phi_nn);
  o.shear_ratio = unity_or_999(vua, phi_vn);
  if (method == InteractionMethod::FiveThirds) {
    o.branch = "FiveThirds";
    o.demand = std::pow(o.tension_ratio, 5.0 / 3.0) + std::pow(o.shear_ratio, 5.0 / 3.0);
    o.capacity = 1.0;
    return o;
  }
  // Both small: the larger ratio alone.
  if (o.shear_ratio <= 0.2 && o.shear_ratio <= o.tension_ratio) {
    o.branch = "TensionOnly";
    o.demand = o.tension_ratio;
    o.capacity = 1.0;
  } else if (o.tension_ratio <= 0.2) {
    o.branch = "ShearOnly";
    o.demand = o.shear_ratio;
    o.capacity = 1.0;
  } else {
    o.branch = "Combined";
    o.demand = o.tension_ratio + o.shear_ratio;
    o.capacity = 1.2;
  }
  return o;
}

InteractionOutcome interact_elliptical(double nua, double phi_nn, double vua, double phi_vn) {
  InteractionOutcome o;
  o.tension_ratio = unity_or_999(nua, phi_nn);
  o.shear_ratio = unity_or_999(vua, phi_vn);
  o.branch = "Elliptical";
  o.demand = o.tension_ratio * o.tension_ratio + o.shear_ratio * o.shear_ratio;
  o.capacity = 1.0;
  return o;
}

bool has_unreportable_ratio(const InteractionOutcome& o) {
  return o.tension_ratio >= kUnreportableUnity || o.shear_ratio >= kUnreportableUnity;
}

ConcreteResult interaction_result(const InteractionOutcome& o, std::string combo, std::string code_ref,
                                  Intermediates v, const std::string& note) {
  v.num("tensionRatio", o.tension_ratio).num("shearRatio", o.shear_ratio).str("branch", o.branch).str("note", note);
  if (has_unreportable_ratio(o)) {
    ConcreteResult r = rated("tensionShearInteraction", kUnreportableUnity, o.capacity, std::move(combo),
                             std::move(code_ref), std::move(v));
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    return r;
  }
  return rated("tensionShearInteraction", o.demand, o.capacity, std::move(combo), std::move(code_ref), std::move(v));
}



}  // namespace pv::calc::concrete::anchor
