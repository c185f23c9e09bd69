// Pullout strength of one cast-in anchor in tension, Npn = psi_c,P Np (the most loaded anchor).
#include <algorithm>
#include <cmath>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "common/number_text.hpp"
#include "concrete/anchor/common.hpp"

namespace pv::calc::concrete::anchor {

ConcreteResult check_anchor_pullout(const AnchorPulloutInput& in, const AnchorEdition& ed) {
  const std::string ref = ed.ref(ed.pullout);
  const char* channel = "pullout";
  if (in.anchorType == AnchorType::PostInstalled) {
    return not_made(channel, in.nuaKip, in.comboName, ref,
                    "Pullout of a post-installed anchor has no rule here: its strength comes from the product's tests.");
  }
  Notes notes;
  const double fc = std::min(in.fcPsi, fc_limit(true));
  if (fc < in.fcPsi) notes.add("f'c is limited to " + shortest_decimal(fc) + " psi (" + ed.ref(ed.fc_limit) + ").");
  double Np = 0.0;
  Intermediates v;
  if (in.anchorType == AnchorType::CastInHeaded) {
    if (in.abrgIn2 == 0.0) {
      return not_made(channel, in.nuaKip, in.comboName, ref,
                      "The check is not made: the bearing area of the head `abrgIn2` is needed.");
    }
    Np = 8.0 * in.abrgIn2 * fc / 1000.0;
    v.str("NpEquation", "8 Abrg f'c").num("Abrg", in.abrgIn2);
  } else {
    if (in.daIn == 0.0) {
      return not_made(channel, in.nuaKip, in.comboName, ref, "The check is not made: the anchor diameter `daIn` is needed.");
    }
    double eh = in.ehIn;
    if (eh > 4.5 * in.daIn) {
      eh = 4.5 * in.daIn;
      notes.add("eh is limited to 4.5 da.");
    }
    if (eh < 3.0 * in.daIn) {
      // A hook shorter than 3 da is outside the rule: no pullout strength is credited.
      notes.add("eh is less than 3 da: the hook has no pullout strength under this rule.");
      eh = 0.0;
    }
    Np = 0.9 * fc * eh * in.daIn / 1000.0;
    v.str("NpEquation", "0.9 f'c eh da").num("eh", eh).num("da", in.daIn);
  }
  const double psi_c_P = in.uncracked ? 1.4 : 1.0;
  const double Npn = psi_c_P * Np;
  const double phi = phi_pullout(in.anchorType, 0);
  const double seismic = in.seismic ? kSeismicTensionFactor : 1.0;
  if (in.seismic) notes.add("Seismic design category C to F: 0.75 x the pullout strength (" + ed.ref(ed.seismic_tension) + ").");
  v.num("fc", fc).num("Np", Np).num("psi_c_P", psi_c_P).num("Npn", Npn).num("phi", phi).num("seismicFactor", seismic)
      .str("note", notes.text());
  return rated(channel, in.nuaKip, phi * seismic * Npn, in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_check_anchor_pullout, concrete::anchor::check_anchor_pullout, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_check_anchor_pullout, concrete::anchor::check_anchor_pullout, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_check_anchor_pullout, concrete::anchor::check_anchor_pullout, concrete::anchor::aci318_25)
