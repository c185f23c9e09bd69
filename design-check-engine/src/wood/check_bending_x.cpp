// Column bending about the strong axis (NDS §3.3): the beam bending rule of the edition over
// the column's height, with the beam stability factor of the unspecified-loading row.
#include <cmath>

#include "common/export.hpp"
#include "wood/column_bending.hpp"

namespace pv::calc::wood {

namespace {

constexpr double kEminLrfd = 1.76 * 0.85;  // KF and phi_s of Emin under LRFD

WoodResult as_column(CheckResult r) {
  r.channel = "bendingX";
  r.intermediates.str("axis", "x");
  return r;
}

// The not-made answer, with the bending check's intermediates (all zero) and the column's demand.
WoodResult not_made(const ColumnBendingParams& p, const NdsEdition& ed, std::string note) {
  BendingParams empty = as_beam(p);
  empty.fb = 0.0;
  CheckResult r = check_bending(empty, ed);
  r.not_made(std::move(note));
  r.capacity = 0.0;
  r.unity = 0.0;
  return as_column(std::move(r));
}

}  // namespace

WoodResult check_bending_x(const ColumnBendingParams& p, const NdsEdition& ed) {
  if (auto why = refused_input(p)) return not_made(p, ed, *why);
  if (!(p.fb > 0.0) || !(p.sx > 0.0) || !(p.b > 0.0) || !(p.d > 0.0)) {
    return not_made(p, ed, "Insufficient section properties for bending check.");
  }
  if (!(p.heightFeet > 0.0)) return not_made(p, ed, "No column height was given, so the check is not made.");

  // The beam rule skips the stability factor when Emin' is not positive; a column that needs
  // it is not assessed instead (a glulam member without Ey min stays PENDING in the beam rule).
  const auto& o = p.overrides;
  const bool glulam = is_glulam(p.memberType);
  const double lu_in = 12.0 * (p.unbracedLengthFt > 0.0 ? p.unbracedLengthFt : p.heightFeet);
  const bool needs_stability = p.d > p.b && lu_in > 0.0 && !(is_sawn(p.memberType) && p.d / p.b <= 2.0);
  const bool usable_eminy = p.eminY && *p.eminY > 0.0;
  if (needs_stability && (!glulam || usable_eminy)) {
    const double emin = glulam ? *p.eminY : p.emin;
    const double cm = factor_or(o, &WoodOverrides::cm, 1.0);
    const double ct = factor_or(o, &WoodOverrides::ct, 1.0);
    const double ci = factor_or(o, &WoodOverrides::ci, 1.0);
    double emin_prime = emin * factor_or(o, &WoodOverrides::cmE, cm) * factor_or(o, &WoodOverrides::ctE, ct) *
                        factor_or(o, &WoodOverrides::ciE, ci);
    if (ed.has_flat_use_e) emin_prime *= factor_or(o, &WoodOverrides::cfu, 1.0);
    if (is_lrfd(p.methodology)) emin_prime *= kEminLrfd;
    if (!(emin_prime > 0.0)) {
      return not_made(p, ed,
                      "No usable Emin was given for this column. Bent about its x-x axis it needs the beam stability "
                      "factor CL (" + ed.ref("§3.3.3") + "), which is formed on Emin', so the check is not made.");
    }
  }
  return as_column(check_bending(as_beam(p), ed));
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_bending_x, wood::check_bending_x, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_bending_x, wood::check_bending_x, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_bending_x, wood::check_bending_x, wood::nds2024)
