// Development length of deformed bars in tension (§25.4.2): the general equation or the
// simplified table, ψ factors of Table 25.4.2.4 (318-14) / 25.4.2.5 (318-19), at least 12 in.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "common/export.hpp"
#include "concrete/beam/records.hpp"

namespace pv::calc::concrete {

namespace {

// ψe of Table 25.4.2.4 (318-14) / 25.4.2.5 (318-19): an epoxy or zinc-and-epoxy coated bar takes
// 1.5 unless its clear cover is known to be at least 3 db and its clear spacing at least 6 db.
// Clear cover is read as cb − db/2, which never overstates it (cb is at most the cover to the
// bar's centre), and clear spacing as the centre-to-centre spacing less db.
double psi_e_of(const DevLengthInput& in, std::string_view table, std::string& note) {
  if (in.coating == BarCoating::Uncoated) return 1.0;
  if (in.coating == BarCoating::EpoxyLowCover) return 1.5;
  const std::string row = std::string(": ψe of a coated bar is 1.5 (") + std::string(table) + ").";
  if (!in.cbIn || !in.spacingIn) {
    add_note(note, "Clear cover and clear spacing are not known to be at least 3db and 6db (`cbIn` and `spacingIn` "
                   "are needed)" + row);
    return 1.5;
  }
  const bool cover_ok = *in.cbIn - in.dbIn / 2.0 >= 3.0 * in.dbIn;
  const bool spacing_ok = *in.spacingIn - in.dbIn >= 6.0 * in.dbIn;
  if (cover_ok && spacing_ok) return 1.2;
  add_note(note, std::string(cover_ok ? "Clear spacing is below 6db" : "Clear cover is below 3db") + row);
  return 1.5;
}

// ψg: Grade 40 and 60 1.0, Grade 80 1.15, Grade 100 1.3.
double psi_g_of(double fy) {
  if (fy <= 60000.0) return 1.0;
  if (fy <= 80000.0) return 1.15;
  return 1.3;
}

}  // namespace

ConcreteResult check_rebar_development_length(const DevLengthInput& in, const Aci318Edition& ed) {
  const bool general = in.method == DevMethod::General;
  const std::string ref = ed.ref(general ? ed.dev_general_section : (ed.dev_psi_g ? "§25.4.2.3" : "§25.4.2.2"));
  CheckResult r = answer("developmentLength", "in", in.comboName, ref);
  Guard g;
  g.require(!general || in.cbIn.has_value(), "the general equation needs `cbIn`.");
  if (!g.ok()) return not_made(r, 0.0, g.why());

  const double lambda = lambda_of(in.lambda);
  const double psi_t = in.topBar ? 1.3 : 1.0;
  std::string note;
  const double psi_e = psi_e_of(in, ed.dev_psi_g ? "Table 25.4.2.5" : "Table 25.4.2.4", note);
  const double psi_te = std::min(psi_t * psi_e, 1.7);
  const double psi_s = in.dbIn <= 0.75 ? 0.8 : 1.0;
  const double psi_g = ed.dev_psi_g ? psi_g_of(in.fyPsi) : 1.0;
  const double rt = sqrt_fc_limited(in.fcPsi);

  double ld = 0.0;
  std::optional<double> confinement;
  if (general) {
    confinement = std::min((*in.cbIn + in.ktr) / in.dbIn, 2.5);
    ld = 3.0 / 40.0 * in.fyPsi / (lambda * rt) * psi_te * psi_s * psi_g / *confinement * in.dbIn;
  } else {
    // The better row needs clear cover and clear spacing known to be at least db and 2 db;
    // otherwise the table's other row is used.
    const bool good = in.cbIn && in.spacingIn && *in.cbIn - in.dbIn / 2.0 >= in.dbIn &&
                      *in.spacingIn - in.dbIn >= 2.0 * in.dbIn;
    const bool small = in.dbIn <= 0.75;
    const double divisor = good ? (small ? 25.0 : 20.0) : (small ? 50.0 / 3.0 : 40.0 / 3.0);
    ld = in.fyPsi * psi_te * psi_g / (divisor * lambda * rt) * in.dbIn;
    if (!good) add_note(note, "Clear cover or clear spacing is not known to be at least db and 2db; the table's other row is used.");
  }
  const double ld_computed = ld;
  ld = std::max(ld, 12.0);

  bool refused = false;
  if (ed.dev_psi_g && in.fyPsi >= 80000.0 && !(in.spacingIn && *in.spacingIn >= 6.0) && in.ktr / in.dbIn < 0.5) {
    refused = true;
    add_note(note, "Bars of fy 80,000 psi or more spaced under 6 in need Ktr/db of at least 0.5 (§25.4.2.2).");
  }
  if (in.providedIn) {
    r.rate(ld, *in.providedIn);
  } else {
    r.demand = ld;
    r.status = Status::NotApplicable;
    add_note(note, "No provided length was given; ld is reported without a rating.");
  }
  if (refused) r.status = Status::Fail;
  r.intermediates.num("psi_t", psi_t).num("psi_e", psi_e).num("psi_s", psi_s).num("psi_g", psi_g)
      .num("lambda", lambda).opt("cbKtrOverDb", confinement).num("ldComputed", ld_computed).num("ld", ld)
      .str("note", note);
  return r;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_check_rebar_development_length, concrete::check_rebar_development_length, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_check_rebar_development_length, concrete::check_rebar_development_length, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_check_rebar_development_length, concrete::check_rebar_development_length, concrete::aci318_25)
