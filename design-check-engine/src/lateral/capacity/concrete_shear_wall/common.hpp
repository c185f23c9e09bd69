#pragma once
// What the special structural wall operations share: the answer `CswValue` and its not-made
// form, the least f'c of special walls, and the coefficients more than one operation forms (αc,
// Acv, ωv, Ωv). Finiteness, signs and ranges of the keys are the registry's rows (rules.cpp).

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "common/guard.hpp"
#include "common/number_text.hpp"
#include "common/object.hpp"
#include "concrete/edition.hpp"
#include "pv/value/value.hpp"

namespace pv::calc::lateral::capacity::csw {

using concrete::Aci318Edition;

inline constexpr double kLbPerKip = 1000.0;
inline constexpr double kLbInPerKipFt = 12000.0;

// One building-block answer: a number, a flag or null (cannot be computed, `note` says why).
struct CswValue {
  enum class Kind : unsigned char { null, number, flag };
  Kind kind = Kind::null;
  double number = 0.0;
  bool flag = false;
  std::string unit;
  std::string codeRef;
  Object intermediates;
  std::string note;

  CswValue& set(double x) {
    if (std::isfinite(x)) {
      kind = Kind::number;
      number = x;
    } else {
      kind = Kind::null;
      if (note.empty()) note = "The value is not a finite number.";
    }
    return *this;
  }
  CswValue& set_flag(bool b) {
    kind = Kind::flag;
    flag = b;
    return *this;
  }
  CswValue& null(std::string why) {
    kind = Kind::null;
    note = std::move(why);
    return *this;
  }
  [[nodiscard]] bool has_number() const { return kind == Kind::number; }
};

void encode_value(value::Builder& out, const CswValue& v);

inline CswValue make(std::string unit, std::string code_ref) {
  CswValue v;
  v.unit = std::move(unit);
  v.codeRef = std::move(code_ref);
  return v;
}

// A value the sweep refused, in the value's own not-made form: null with the note, no
// intermediates, whatever the operation made of the number.
inline void refuse_answer(CswValue& v, std::string_view note) {
  v.intermediates = Object{};
  v.null(std::string(note));
}

// The least f'c of special structural walls (Table 19.2.1.1); 0 is a strength not given.
inline constexpr double kFcLeastSpecialPsi = 3000.0;
inline Guard& special_wall_fc(Guard& g, double fc_psi) {
  return g.require(fc_psi == 0.0 || fc_psi >= kFcLeastSpecialPsi,
                   "`fcPsi` = " + shortest_decimal(fc_psi) +
                       " is below 3,000 psi, the least f'c of special structural walls (Table 19.2.1.1).");
}

inline double lambda_of(double given) { return given == 0.0 ? 1.0 : given; }

// αc of §18.10.4.1 from hw/lw: 3.0 up to 1.5, 2.0 from 2.0, straight line between.
inline double alpha_c_of_ratio(double hw_lw) {
  if (hw_lw <= 1.5) return 3.0;
  if (hw_lw >= 2.0) return 2.0;
  return 3.0 - 2.0 * (hw_lw - 1.5);
}

// αc under net axial tension (§11.5.4.4): 2 (1 + Nu / (500 Ag)) ≥ 0, Nu in lb, tension negative.
inline double alpha_c_net_tension(double nu_kip, double ag_in2) {
  const double a = 2.0 * (1.0 + nu_kip * kLbPerKip / (500.0 * ag_in2));
  return a < 0.0 ? 0.0 : a;
}

// ωv of §18.10.3.1.2 with ns not below 0.007 hwcs (hwcs in in); 1.0 for hwcs/lw < 2.0.
struct OmegaV {
  double value = 1.0;
  double ratio = 0.0;  // hwcs / lw
  double ns = 0.0;     // stories used
};
inline OmegaV omega_v_of(double n_stories, double hwcs, double lw) {
  OmegaV o;
  o.ratio = hwcs / lw;
  o.ns = std::max(n_stories, 0.007 * hwcs);
  if (o.ratio < 2.0) return o;
  o.value = o.ns <= 6.0 ? 0.9 + o.ns / 10.0 : std::min(1.3 + o.ns / 30.0, 1.8);
  return o;
}

// The provision of the net-tension αc.
inline constexpr std::string_view kNetTensionRef = "§11.5.4.4";

}  // namespace pv::calc::lateral::capacity::csw
