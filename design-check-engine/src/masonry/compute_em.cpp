// Moduli of elasticity and rigidity of masonry, from f'm or from the unit strength.
#include <array>
#include <cmath>

#include "common/export.hpp"
#include "masonry/common.hpp"

namespace pv::calc::masonry {

namespace {

struct UnitStrengthRow {
  double fm, unit_m_or_s, unit_n;
};

// The 2013 specification's clay table (net area compressive strength of the units, psi).
constexpr std::array<UnitStrengthRow, 7> kClay602_13 = {{{1000, 1700, 2100},
                                                          {1500, 2600, 3300},
                                                          {2000, 3900, 4800},
                                                          {2500, 5200, 6200},
                                                          {3000, 6600, 8000},
                                                          {3500, 8100, 9900},
                                                          {4000, 9600, 11600}}};

MasonryModuli refused(const TmsEdition& ed, std::string why) {
  MasonryModuli m;
  m.fmBasis = "none";
  m.codeRef = ed.ref("§4.2.2");
  m.note = std::move(why);
  return m;
}

}  // namespace

MasonryModuli compute_em(const MasonryEmInput& in, const TmsEdition& ed) {
  // The registry's rows refuse a mortar type TMS 602 does not have (masonry/rules.cpp).
  if (auto why = refused_input(in)) return refused(ed, std::move(*why));
  MasonryModuli m;
  m.codeRef = ed.ref("§4.2.2");
  if (in.fmPsi > 0.0) {
    m.fmPsi = in.fmPsi;
    m.fmBasis = "given";
  } else {
    if (!(in.unitStrengthPsi > 0.0)) {
      return refused(ed, "No f'm and no unit strength were given; give f'm to compute the moduli.");
    }
    if (in.mortarType.empty() || same_text(in.mortarType, "O")) {
      return refused(ed, "The unit-strength method needs mortar Type M, S or N; give f'm instead.");
    }
    const bool n_mortar = same_text(in.mortarType, "N");
    std::string mortar = in.mortarType;
    for (char& ch : mortar) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    const std::string spec(ed.specification);
    if (in.unitType != UnitType::Clay || spec != "TMS 602-13") {
      return refused(ed, "The unit-strength table of " + spec + " for " +
                             (in.unitType == UnitType::Clay ? "clay" : "concrete") +
                             " masonry is not available here; give f'm (from the specification's table or from "
                             "prism tests) to compute the moduli.");
    }
    double fm = 0.0;
    for (const auto& row : kClay602_13) {
      if (in.unitStrengthPsi >= (n_mortar ? row.unit_n : row.unit_m_or_s)) fm = row.fm;
    }
    if (fm == 0.0) {
      return refused(ed, "The unit strength is below the lowest entry of the " + spec +
                             " clay table; give f'm from prism tests.");
    }
    m.fmPsi = fm;
    m.fmBasis = spec + " unit strength method, clay masonry, Type " + mortar + " mortar";
  }
  m.emPsi = em_of(m.fmPsi, in.unitType);
  m.evPsi = 0.4 * m.emPsi;
  return m;
}

}  // namespace pv::calc::masonry

PV_CALC_EXPORT(tms402_13_compute_em, masonry::compute_em, masonry::tms402_13)
PV_CALC_EXPORT(tms402_16_compute_em, masonry::compute_em, masonry::tms402_16)
PV_CALC_EXPORT(tms402_22_compute_em, masonry::compute_em, masonry::tms402_22)
