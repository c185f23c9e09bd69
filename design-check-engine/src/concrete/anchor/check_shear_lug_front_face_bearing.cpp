// Bearing strength in shear of a plate shear lug: Vbrg,sl = 1.7 f'c Aef,sl psi_brg,sl, phi 0.65.
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "common/number_text.hpp"
#include "concrete/anchor/common.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_shear_lug_front_face_bearing(const ShearLugInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.lug_bearing);
  const char* channel = "shearLugBearing";
  // Signs and ranges are the registry's rows; a thickness of 0 is one not given.
  if (in.lugThicknessIn == 0.0) {
    return not_made(channel, in.vuaKip, in.comboName, ref,
                    "The check is not made: the lug thickness `lugThicknessIn` is needed for its effective bearing area.");
  }
  Notes notes;
  const double fc = std::min(in.fcPsi, fc_limit(true));
  if (fc < in.fcPsi) notes.add("f'c is limited to " + shortest_decimal(fc) + " psi (" + ed.ref(ed.fc_limit) + ").");
  // A plate lug without stiffeners bears within 2 tsl of the concrete surface (or of the base
  // plate set flush with it); below that the thin plate bends away from the concrete.
  const double depth = std::min(in.lugEmbedIn, 2.0 * in.lugThicknessIn);
  const double Aef = in.lugWidthIn * depth;
  double psi = 1.0;
  if (in.puKip > 0.0) {
    if (in.basePlateAreaIn2 > 0.0) {
      psi = std::min(1.0 + 4.0 * in.puKip * 1000.0 / (in.basePlateAreaIn2 * fc), 2.0);
    } else {
      notes.add("No base plate area was given: the gain from axial compression is not taken (psi_brg,sl = 1.0).");
    }
  } else if (in.puKip < 0.0 && std::isfinite(in.puKip)) {  // a tension that is no number is its row's to refuse
    const double n = static_cast<double>(in.nAnchors.value);
    if (n == 0.0 || in.nsaKip == 0.0) {
      return not_made(channel, in.vuaKip, in.comboName, ref,
                      "The check is not made: under axial tension psi_brg,sl needs the number of anchors in tension "
                      "`nAnchors` and their steel strength `nsaKip`.");
    }
    psi = std::clamp(1.0 + in.puKip / (n * in.nsaKip), 0.0, 1.0);
  }
  const double V = 1.7 * fc * Aef * psi / 1000.0;
  const double phi = 0.65;
  Intermediates v;
  v.num("Aef_sl", Aef).num("bearingDepth", depth).num("psi_brg_sl", psi).num("fc", fc).num("Vbrg_sl", V)
      .num("phi", phi).str("note", notes.text());
  return rated(channel, in.vuaKip, phi * V, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_19_check_shear_lug_front_face_bearing, concrete::anchor::check_shear_lug_front_face_bearing, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_shear_lug_front_face_bearing, concrete::anchor::check_shear_lug_front_face_bearing, concrete::anchor::aci318_25)
