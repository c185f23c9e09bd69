// Web panel-zone shear of a column (J10.6). 360-10 compares Pr with Pc (Py under LRFD, 0.6 Py
// under ASD); 360-16 and -22 compare αPr with Py (α 1.0 LRFD, 1.6 ASD).
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/ranges.hpp"
#include "steel/common.hpp"

namespace pv::calc::steel {

SteelResult check_panel_zone_shear(const PanelZoneInput& in, const Aisc360Edition& ed) {
  const char* channel = "panelZoneShear";
  const std::string ref = ed.ref("§J10.6");
  const SteelSection& c = in.column;
  if (auto bad = unknown_shape("column.shape", c.shape)) return not_made(channel, "kip", in.ruKip, in.comboName, ref, *bad);
  if (c.shape != "I") {
    return not_made(channel, "kip", in.ruKip, in.comboName, ref,
                    "Panel-zone shear is checked for I-shaped columns only, not \"" + c.shape + "\".");
  }
  std::vector<std::string> section, other;
  auto need = [](std::vector<std::string>& list, const char* k, double v) {
    if (!(v > 0.0)) list.emplace_back(k);
  };
  need(section, "d", c.d);
  need(section, "tw", c.tw);
  if (in.prKip != 0.0) need(section, "A", c.A);
  if (in.deformationConsidered) {
    need(section, "bf", c.bf);
    need(section, "tf", c.tf);
    need(other, "dbIn", in.dbIn);
  }
  need(other, "fyKsi", in.fyKsi);
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "kip", in.ruKip, in.comboName, ref, missing_note("panel-zone shear", section, other));
  }
  const bool lrfd = is_lrfd(in.methodology);
  const double Fy = in.fyKsi, dc = c.d, tw = c.tw + in.doublerThicknessIn;
  const double Py = Fy * c.A;
  const double Pr = std::fabs(in.prKip);
  std::optional<double> Pc, alpha;
  double x = 0.0;  // the axial ratio each edition compares
  if (ed.since_2016()) {
    alpha = lrfd ? 1.0 : 1.6;
    x = Py > 0.0 ? *alpha * Pr / Py : 0.0;
  } else {
    Pc = lrfd ? Py : 0.6 * Py;
    x = *Pc > 0.0 ? Pr / *Pc : 0.0;
  }
  const double base = 0.60 * Fy * dc * tw;
  double Rn = 0.0;
  if (!in.deformationConsidered) {
    Rn = x <= 0.4 ? base : base * (1.4 - x);
  } else {
    const double stiff = 1.0 + 3.0 * c.bf * c.tf * c.tf / (in.dbIn * dc * tw);
    Rn = x <= 0.75 ? base * stiff : base * stiff * (1.9 - 1.2 * x);
  }
  const Resistance res = resistance(in.methodology, 0.90, 1.67);
  Intermediates v;
  v.opt("phi", res.phi_used())
      .opt("omega", res.omega_used())
      .num("Py", Py)
      .opt("Pc", Pc)
      .opt("alpha", alpha)
      .num("axialRatio", x)
      .num("tw", tw)
      .flag("deformationConsidered", in.deformationConsidered)
      .num("Rn", Rn);
  return rated(channel, "kip", std::fabs(in.ruKip), res.available(Rn), in.comboName, ref, std::move(v));
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_panel_zone_shear, steel::check_panel_zone_shear, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_panel_zone_shear, steel::check_panel_zone_shear, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_panel_zone_shear, steel::check_panel_zone_shear, steel::aisc360_22)
