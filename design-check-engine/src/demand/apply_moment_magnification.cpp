// Member (no-sway) moment magnification: AISC 360 App. 8 B1 for P-delta, or ACI 318 delta_ns.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/export.hpp"
#include "common/object.hpp"
#include "common/status.hpp"
#include "demand/records.hpp"

namespace pv::calc::demand {

namespace {

struct Standard {
  bool aisc;
  const char* name;       // "AISC 360-16"
  const char* limit_ref;  // where ACI caps the second-order moment at 1.4 times the first-order one
};

Standard standard_of(MagnificationStandard s) {
  switch (s) {
    case MagnificationStandard::AISC360_10: return {true, "AISC 360-10", ""};
    case MagnificationStandard::AISC360_16: return {true, "AISC 360-16", ""};
    case MagnificationStandard::AISC360_22: return {true, "AISC 360-22", ""};
    case MagnificationStandard::ACI318_14: return {false, "ACI 318-14", "§6.2.6"};
    case MagnificationStandard::ACI318_19: return {false, "ACI 318-19", "§6.2.5.3"};
    case MagnificationStandard::ACI318_25: return {false, "ACI 318-25", "§6.2.5.3"};
  }
  return {true, "AISC 360-16", ""};
}

}  // namespace

// The answer's keys in order; a number not formed is null.
struct MomentMagnificationResult {
  std::string method;
  std::optional<double> cm, pe, alpha, multiplier, m2min, m2used, mc;
  bool stable = false;
  Status status = Status::NotApplicable;
  std::string codeRef, note, combo;
};

void encode_value(value::Builder& out, const MomentMagnificationResult& a) {
  Object o;
  o.str("method", a.method).opt("Cm", a.cm).opt("peLb", a.pe).opt("alpha", a.alpha).opt("multiplier", a.multiplier)
      .opt("m2MinLbFt", a.m2min).opt("m2UsedLbFt", a.m2used).opt("mcLbFt", a.mc).flag("stable", a.stable)
      .str("status", std::string(status_name(a.status))).str("codeRef", a.codeRef).str("note", a.note).str("combo", a.combo);
  o.encode(out);
}

// A refused input magnifies nothing: no number is formed, the method and the provision stay.
void refuse_answer(MomentMagnificationResult& a, std::string_view note) {
  MomentMagnificationResult out;
  out.method = std::move(a.method);
  out.codeRef = std::move(a.codeRef);
  out.combo = std::move(a.combo);
  out.note = std::string(note);
  a = std::move(out);
}

MomentMagnificationResult apply_moment_magnification(const MomentMagInput& in) {
  const Standard std_ = standard_of(in.standard);
  MomentMagnificationResult a;
  a.method = std_.aisc ? "B1" : "deltaNs";
  a.codeRef = std::string(std_.name) + (std_.aisc ? " App. 8 §8.2.1" : " §6.6.4.5");
  a.combo = in.comboName;

  // M2,min = Pu (0.6 + 0.03 h): a depth left out would shrink the least moment.
  if (!std_.aisc && in.puLb > 0.0 && !(in.hIn > 0.0)) {
    a.note = "The check is not made: M2,min = Pu (0.6 + 0.03 h) needs the section depth `hIn` in the plane of bending (" +
             std::string(std_.name) + " §6.6.4.5.4).";
    return a;
  }
  // The larger end moment is M2, whichever key it came in.
  double m1 = in.m1LbFt, m2 = in.m2LbFt;
  if (std::fabs(m1) > std::fabs(m2)) std::swap(m1, m2);
  const double ratio = m2 != 0.0 ? m1 / m2 : 0.0;
  double cm = in.transverseLoading ? 1.0 : (in.cmOverride ? *in.cmOverride : 0.6 - 0.4 * ratio);
  const double k = in.k > 0.0 ? in.k : 1.0;
  const double length_in = 12.0 * in.lengthFt;

  double ei = in.eiLbIn2;
  if (!std_.aisc && !(ei > 0.0) && in.ecPsi > 0.0 && in.igIn4 > 0.0 && in.betaDns >= 0.0) {
    ei = 0.4 * in.ecPsi * in.igIn4 / (1.0 + in.betaDns);  // (EI)eff, §6.6.4.4.4(a)
  }
  if (!(ei > 0.0) || !(length_in > 0.0)) {
    a.note = std_.aisc ? "The check is not made: B1 needs EI* (eiLbIn2) and the unbraced length (lengthFt) "
                         "greater than 0."
                       : "The check is not made: delta_ns needs (EI)eff (eiLbIn2, or ecPsi and igIn4) and "
                         "the unsupported length (lengthFt) greater than 0.";
    return a;
  }
  const double pe = std::numbers::pi * std::numbers::pi * ei / ((k * length_in) * (k * length_in));
  a.pe = pe;

  if (std_.aisc) {
    const double alpha = in.methodology == "LRFD" ? 1.0 : 1.6;
    a.alpha = alpha;
    a.cm = cm;
    a.m2used = m2;
    if (alpha * in.puLb >= pe) {
      a.status = Status::Fail;
      a.note = "The required axial strength reaches the elastic buckling strength of the member (alpha Pr >= Pe1); "
               "B1 does not exist.";
      return a;
    }
    const double b1 = std::max(1.0, cm / (1.0 - alpha * in.puLb / pe));
    a.multiplier = b1;
    a.mc = b1 * m2;
    a.stable = true;
    a.status = Status::Ok;
    return a;
  }

  // ACI: the first-order moment is at least Pu (0.6 + 0.03 h), and then Cm = 1.0.
  const double m2min = in.puLb > 0.0 ? in.puLb * (0.6 + 0.03 * in.hIn) / 12.0 : 0.0;
  a.m2min = m2min;
  double m2used = m2;
  if (std::fabs(m2) < m2min) {
    m2used = std::copysign(m2min, m2 != 0.0 ? m2 : 1.0);
    cm = 1.0;
  }
  a.cm = cm;
  a.m2used = m2used;
  if (in.puLb >= 0.75 * pe) {
    a.status = Status::Fail;
    a.note = "The factored axial load reaches 0.75 Pc; the column is unstable and delta_ns does not exist.";
    return a;
  }
  const double dns = std::max(1.0, cm / (1.0 - in.puLb / (0.75 * pe)));
  a.multiplier = dns;
  a.mc = dns * m2used;
  a.stable = true;
  if (dns > 1.4) {
    a.status = Status::Warn;
    a.note = std::string("The second-order moment exceeds 1.4 times the first-order moment, the limit of ") + std_.name +
             " " + std_.limit_ref + "; revise the column.";
  } else {
    a.status = Status::Ok;
  }
  return a;
}

}  // namespace pv::calc::demand

PV_CALC_EXPORT(demand_apply_moment_magnification, demand::apply_moment_magnification)
