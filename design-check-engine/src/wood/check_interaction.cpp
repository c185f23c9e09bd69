// Combined bending and axial compression (NDS §3.9.2): eq. (3.9-3) with the limits on the
// amplifiers, fc < FcE1 and eq. (3.9-4) fc/FcE2 + (fb1/FbE)^2 < 1.
#include <cmath>
#include <limits>

#include "common/export.hpp"
#include "wood/member_common.hpp"
#include "wood/member_records.hpp"

namespace pv::calc::wood {

namespace {

// An Euler stress of 0 means the axis is braced: its ratio is 0.
double ratio(double stress, double euler) { return euler > 0.0 ? stress / euler : 0.0; }

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

WoodResult check_interaction(const InteractionParams& p, const NdsEdition& ed) {
  const std::string code_ref = ed.ref("§3.9.2");
  std::optional<double> compression_term, bending_x_term, bending_y_term;
  const double amp_x = 1.0 - ratio(p.fc, p.FcEx);
  const double eq3_9_4 = ratio(p.fc, p.FcEy) + std::pow(ratio(p.fbx, p.FbE), 2);
  const double amp_y = 1.0 - eq3_9_4;

  auto intermediates = [&] {
    Intermediates v;
    v.opt("compressionTerm", compression_term).opt("bendingXTerm", bending_x_term).opt("bendingYTerm", bending_y_term)
        .num("ampX", amp_x).num("ampY", amp_y).num("eq3_9_4", eq3_9_4).num("fc", p.fc).num("Fc_prime", p.Fc_prime)
        .num("FcEx", p.FcEx).num("FcEy", p.FcEy).num("fbx", p.fbx).num("Fbx_prime", p.Fbx_prime).num("FbE", p.FbE)
        .num("fby", p.fby).num("Fby_prime", p.Fby_prime).flag("compressionAvailable", p.compressionAvailable)
        .flag("bendingXAvailable", p.bendingXAvailable).flag("bendingYAvailable", p.bendingYAvailable);
    return v;
  };
  CheckResult r;
  r.channel = "interaction";
  r.unit = "ratio";
  r.combo = p.comboName;
  r.codeRef = code_ref;

  const std::optional<std::string> refused = refused_input(p);
  if (refused || !(p.compressionAvailable || p.bendingXAvailable || p.bendingYAvailable)) {
    r.not_made(refused ? *refused : "No compression or bending component was given, so the interaction is not checked.");
    r.intermediates = intermediates();
    return r;
  }

  // The amplifiers act on the applied stresses whether or not their own checks were made.
  std::string limit;
  if (p.bendingXAvailable && !(amp_x > 0.0)) {
    limit = "fc reaches FcEx (1 - fc/FcEx is not positive): the column buckles about its x-axis, the limit fc < FcE1 "
            "of " + code_ref + ".";
  } else if (p.bendingYAvailable && !(amp_y > 0.0)) {
    limit = "fc/FcEy + (fbx/FbE)^2 reaches 1, the limit of " + ed.ref("eq. (3.9-4)") + ".";
  }
  if (p.compressionAvailable) compression_term = std::pow(p.Fc_prime > 0.0 ? p.fc / p.Fc_prime : (p.fc > 0.0 ? kInf : 0.0), 2);
  if (limit.empty()) {
    auto term = [](double fb, double capacity) {
      if (!(capacity > 0.0)) return fb > 0.0 ? kInf : 0.0;
      return fb / capacity;
    };
    if (p.bendingXAvailable) bending_x_term = term(p.fbx, p.Fbx_prime * amp_x);
    if (p.bendingYAvailable) bending_y_term = term(p.fby, p.Fby_prime * amp_y);
  }
  const double sum = compression_term.value_or(0.0) + bending_x_term.value_or(0.0) + bending_y_term.value_or(0.0);
  if (!limit.empty() || !std::isfinite(sum)) {
    // A quotient that is not a number is reported as the family's 999.
    r.demand = kUnreportableUnity;
    r.capacity = 1.0;
    r.unity = kUnreportableUnity;
    r.status = Status::Fail;
    r.note = limit.empty() ? "An adjusted design value is zero against a stress, so the interaction fails." : limit;
  } else {
    r.rate(sum, 1.0);
  }
  // A term without a number is written as null.
  auto finite_or_empty = [](std::optional<double>& t) {
    if (t && !std::isfinite(*t)) t.reset();
  };
  finite_or_empty(compression_term);
  finite_or_empty(bending_x_term);
  finite_or_empty(bending_y_term);
  r.intermediates = intermediates();
  return r;
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_check_interaction, wood::check_interaction, wood::nds2015)
PV_CALC_EXPORT(nds2018_check_interaction, wood::check_interaction, wood::nds2018)
PV_CALC_EXPORT(nds2024_check_interaction, wood::check_interaction, wood::nds2024)
