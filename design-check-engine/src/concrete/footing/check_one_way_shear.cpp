// One-way shear of slabs and footings without shear reinforcement (§22.5).
#include "common/export.hpp"
#include "concrete/beam/shear.hpp"
#include "concrete/footing/records.hpp"

namespace pv::calc::concrete {

ConcreteResult check_one_way_shear(const OneWayShearInput& in, const Aci318Edition& ed) {
  ShearInputs s;
  s.bw = in.bwIn;
  s.d = in.dIn;
  s.fc = in.fcPsi;
  s.lambda = lambda_of(in.lambda);
  s.as = in.asIn2;
  s.ag = in.agIn2;
  s.nu_lb = in.nuKip * kLbPerKip;
  s.foundation = in.isFoundation;
  s.no_stirrups = true;
  // Table 22.5.5.1(c) needs ρw; without As the 318-19 strength cannot be formed.
  if (ed.vc_size_effect && !(in.asIn2 && *in.asIn2 > 0.0)) {
    CheckResult r = answer("shear", "kip", in.comboName, ed.ref("§22.5, Table 22.5.5.1"));
    return not_made(r, std::fabs(in.vuKip),
                    "The check is not made: `asIn2` is needed, since Vc of Table 22.5.5.1(c) depends on ρw.");
  }
  return shear_answer(s, in.vuKip, in.comboName, in.overrides, ed);
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_one_way_shear, concrete::check_one_way_shear, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_one_way_shear, concrete::check_one_way_shear, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_one_way_shear, concrete::check_one_way_shear, concrete::aci318_25)
