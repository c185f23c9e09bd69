// Deflection and stiffness of a shear-wall segment (SDPWS §4.3.2, eq. 4.3-1):
// delta = 8 v h^3 / (E A bs) + v h / (1000 Ga) + h delta_a / bs, k = v bs / delta.
#include <cmath>

#include "common/export.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"

namespace pv::calc::lateral::capacity::wood_shear_wall {

ShearWallRigidity wall_rigidity(const ShearWallRigidityParams& p, const SdpwsEdition& ed) {
  ShearWallRigidity out;
  out.codeRef = ed.ref("§4.3.2, eq. (4.3-1)");
  if (!(p.heightFt > 0.0) || !(p.lengthFt > 0.0)) {
    out.note = "The segment's height and length are needed, so no deflection is given.";
    return out;
  }
  const double v = p.unitShearPlf, h = p.heightFt, bs = p.lengthFt;
  std::string missing;
  if (p.chordEPsi > 0.0 && p.chordAreaIn2 > 0.0) {
    out.bendingIn = 8.0 * v * h * h * h / (p.chordEPsi * p.chordAreaIn2 * bs);
  } else {
    missing = "the chord's E and area (bending term)";
  }
  if (p.gaKipsPerIn > 0.0) {
    out.shearIn = v * h / (1000.0 * p.gaKipsPerIn);
  } else {
    missing += (missing.empty() ? "" : " and ") + std::string("Ga (shear term)");
  }
  out.anchorageIn = h * p.anchorageSlipIn / bs;
  if (!missing.empty()) {
    out.note = "Without " + missing + " the deflection and stiffness are not given.";
    return out;
  }
  out.deflectionIn = *out.bendingIn + *out.shearIn + *out.anchorageIn;
  if (v > 0.0 && *out.deflectionIn > 0.0) {
    out.stiffnessLbPerIn = v * bs / *out.deflectionIn;
  } else {
    out.note = "Without a unit shear the stiffness is not given.";
  }
  return out;
}

}  // namespace pv::calc::lateral::capacity::wood_shear_wall

PV_CALC_EXPORT(lateral_wood_shear_wall_rigidity_sdpws2021, lateral::capacity::wood_shear_wall::wall_rigidity, lateral::capacity::wood_shear_wall::sdpws2021_element)
