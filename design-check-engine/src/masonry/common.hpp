#pragma once
// What the three TMS 402 editions share: the edition tables, the section with its derived
// properties, and the small rules every masonry check applies.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/check_result.hpp"
#include "common/guard.hpp"
#include "common/number_text.hpp"
#include "common/registry.hpp"
#include "masonry/ranges.hpp"
#include "masonry/records.hpp"

namespace pv::calc::masonry {

struct TmsEdition {
  int year;                        // 13, 16, 22
  std::string_view name;           // "TMS 402-16"
  std::string_view specification;  // the companion specification, "TMS 602-16"
  bool shear_friction;             // shear friction is part of the shear checks
  bool compression_controlled;     // strength design limits reinforcement by the steel strain
  bool partial_grouting_factor;    // gamma_g is 0.75 for partially grouted walls, 1.0 otherwise

  [[nodiscard]] std::string ref(std::string_view section) const {
    return std::string(name) + " " + std::string(section);
  }
};

// The edition tables the exports name; each carries the result shape of its answers (the
// 402-16 answers leave the intermediates out).
template <ResultShape S>
struct TmsEditionOf : TmsEdition {
  using Result = ShapedResult<S>;
};

inline constexpr TmsEditionOf<ResultShape::masonry> tms402_13{{13, "TMS 402-13", "TMS 602-13", false, false, true}};
inline constexpr TmsEditionOf<ResultShape::masonry_no_intermediates> tms402_16{
    {16, "TMS 402-16", "TMS 602-16", true, false, true}};
inline constexpr TmsEditionOf<ResultShape::masonry> tms402_22{{22, "TMS 402-22", "TMS 602-22", true, true, false}};

// The edition types named by the registration lines.
using Ed = TmsEditionOf<ResultShape::masonry>;
using Ed16 = TmsEditionOf<ResultShape::masonry_no_intermediates>;

inline constexpr double kPi = 3.14159265358979323846;


// The allowable tensile stress of §8.3.3.1 for bars of yield strength fy (Grade 60 and above,
// or Grade 40 and 50).
inline double allowable_steel_stress(double fy) { return fy >= 60000.0 ? kFsGrade60Psi : kFsGrade40Psi; }

// Em of §4.2.2: 900 f'm for concrete masonry, 700 f'm for clay masonry.
inline double em_of(double fm, UnitType unit) { return (unit == UnitType::Clay ? 700.0 : 900.0) * fm; }

// The section with every derived property filled in. `problem` is why no check can be made.
struct Section {
  double fm = 0, b = 0, t = 0, d = 0, As = 0, fy = 0, Fs = 0, Em = 0, Es = 0, An = 0, In = 0, r = 0, n = 0;
  bool clay = false;
  std::string problem;
};

// The registry's refusal of the record (masonry/rules.cpp), as the note of a check not made: a
// check answers it before any rule of its own, so the refused key is the one named.
template <class In>
std::optional<std::string> refused_input(const In& in) {
  if (SweptInput::holds(in)) return std::nullopt;  // the export has swept it
  Sweep sweep("masonry");
  In copy = in;  // the export has given each text its one spelling already
  value::walk_value(sweep, copy);
  if (const auto& refused = sweep.refusal()) return refused->note;
  return std::nullopt;
}

template <class In>
Section resolve_section(const In& in) {
  Section s;
  s.clay = in.unitType == UnitType::Clay;
  if (auto why = refused_input(in)) {
    s.problem = std::move(*why);
    return s;
  }
  if (!(in.fmPsi > 0.0)) {
    s.problem = "No f'm was given (fmPsi is 0); give f'm, or compute it from the unit strength, to make the check.";
    return s;
  }
  Guard g(kNotMade);
  // The section the record describes: the steel inside it, and no more area or stiffness than
  // the solid rectangle b t. Properties copied from a table are printed rounded: the shared
  // allowance for printed values applies (a solid wall's printed In may sit a trace above b t³/12).
  const bool rectangle = in.bIn > 0.0 && in.tIn > 0.0;
  g.require(!(in.dIn > 0.0 && in.tIn > 0.0 && in.dIn >= in.tIn),
            "the effective depth `dIn` = " + shortest_decimal(in.dIn) + " is not inside the thickness `tIn` = " +
                shortest_decimal(in.tIn) + ".");
  g.require(!(in.bIn > 0.0 && in.dIn > 0.0 && !within_printed(in.asIn2, in.bIn * in.dIn)),
            "the steel area `asIn2` = " + shortest_decimal(in.asIn2) + " is larger than b d = " +
                shortest_decimal(in.bIn * in.dIn) + " in².");
  g.require(!(rectangle && !within_printed(in.anIn2, in.bIn * in.tIn)),
            "the net area `anIn2` = " + shortest_decimal(in.anIn2) + " is larger than the gross area b t = " +
                shortest_decimal(in.bIn * in.tIn) + " in².");
  g.require(!(rectangle && !within_printed(in.inIn4, in.bIn * in.tIn * in.tIn * in.tIn / 12.0)),
            "the moment of inertia `inIn4` = " + shortest_decimal(in.inIn4) + " is larger than b t³/12 = " +
                shortest_decimal(in.bIn * in.tIn * in.tIn * in.tIn / 12.0) + " in⁴.");
  if (!g.ok()) {
    s.problem = g.why();
    return s;
  }
  s.fm = in.fmPsi;
  s.b = in.bIn;
  s.t = in.tIn;
  s.d = in.dIn;
  s.As = in.asIn2;
  s.fy = in.fyPsi;
  s.Fs = in.fsPsi > 0.0 ? in.fsPsi : allowable_steel_stress(in.fyPsi);
  s.Em = in.emPsi > 0.0 ? in.emPsi : em_of(s.fm, in.unitType);
  s.Es = in.esPsi > 0.0 ? in.esPsi : 29'000'000.0;
  s.An = in.anIn2 > 0.0 ? in.anIn2 : s.b * s.t;
  s.In = in.inIn4 > 0.0 ? in.inIn4 : s.b * s.t * s.t * s.t / 12.0;
  s.r = in.rIn > 0.0 ? in.rIn : (s.An > 0.0 ? std::sqrt(s.In / s.An) : 0.0);
  s.n = s.Es / s.Em;
  return s;
}

// Allowable stress design: a given Fs above the allowable stress of the bars' grade (§8.3.3.1)
// would raise the capacity; without fy the grade is taken as 40 or 50, the lower limit.
inline std::string steel_stress_problem(double fs, double fy, const TmsEdition& ed) {
  // A number that is not finite, or a fy outside its range, is named by the section's own check.
  if (!std::isfinite(fs) || !std::isfinite(fy) || (fy > 0.0 && !ranges::kRebarYieldPsi.contains(fy))) return {};
  const double limit = allowable_steel_stress(fy);
  if (!(fs > limit)) return {};
  return std::string(kNotMade) + "`fsPsi` = " + shortest_decimal(fs) + " is above the allowable steel stress of " +
         ed.ref("§8.3.3.1") + ", " + shortest_decimal(limit) + " psi for " +
         (limit == kFsGrade60Psi ? "Grade 60 reinforcement." : "Grade 40 or 50 reinforcement (fyPsi below 60000 or not given).");
}

// The strengths a strength-design check uses (§9.1.9): f'm at least 1,500 psi (else `problem`),
// f'm and fy above their limits taken at the limit (said in `note`).
struct StrengthMaterial {
  double fm = 0, fy = 0;
  std::string problem, note;
};

inline StrengthMaterial strength_material(double fm, double fy, bool clay, bool uses_fy, const TmsEdition& ed) {
  StrengthMaterial m{fm, fy, {}, {}};
  if (fm < kStrengthFmMinPsi) {
    m.problem = std::string(kNotMade) + "`fmPsi` = " + shortest_decimal(fm) + " is below " +
                shortest_decimal(kStrengthFmMinPsi) + " psi, the least f'm of strength design (" +
                ed.ref("§9.1.9.1.1") + ").";
    return m;
  }
  const double fm_max = clay ? kStrengthFmMaxClayPsi : kStrengthFmMaxConcretePsi;
  if (fm > fm_max) {
    m.fm = fm_max;
    m.note = "f'm is taken as " + shortest_decimal(fm_max) + " psi, the most strength design uses for " +
             (clay ? "clay" : "concrete") + " masonry (" + ed.ref("§9.1.9.1.1") + ").";
  }
  if (uses_fy && fy > kStrengthFyMaxPsi) {
    m.fy = kStrengthFyMaxPsi;
    m.note += std::string(m.note.empty() ? "" : " ") + "fy is taken as " + shortest_decimal(kStrengthFyMaxPsi) +
              " psi, the most strength design uses (" + ed.ref("§9.1.9.3.1") + ").";
  }
  return m;
}

// Applies the strength-design limits to a section; the problem when the check cannot be made.
inline std::string apply_strength_limits(Section& s, bool uses_fy, const TmsEdition& ed, std::string& note) {
  StrengthMaterial m = strength_material(s.fm, s.fy, s.clay, uses_fy, ed);
  if (!m.problem.empty()) return m.problem;
  s.fm = m.fm;
  s.fy = m.fy;
  note = m.note;
  return {};
}

// Adds a sentence to a result's note.
inline void add_note(CheckResult& r, const std::string& sentence) {
  if (sentence.empty()) return;
  r.note += (r.note.empty() ? "" : " ") + sentence;
}


inline CheckResult start(std::string channel, std::string unit, const std::string& combo, std::string code_ref) {
  CheckResult r;
  r.channel = std::move(channel);
  r.unit = std::move(unit);
  r.combo = combo;
  r.codeRef = std::move(code_ref);
  return r;
}

// A check that cannot be made: status "N/A", capacity 0, unity 0 and the reason.
inline CheckResult not_made(CheckResult r, std::string why) {
  r.capacity = 0.0;
  r.unity = 0.0;
  r.not_made(std::move(why));
  return r;
}

// Why a check that reduces its axial strength for slenderness cannot be made without a height.
inline constexpr std::string_view kNoHeight =
    "No height (heightIn is 0 or not given): the slenderness reduction of the axial strength cannot be formed; the "
    "check is not made.";

// Why the axial checks cannot be made from this input and section; empty when they can.
inline std::string axial_input_problem(const MasonryAxialInput& in, const Section& s) {
  if (!s.problem.empty()) return s.problem;
  if (!(s.An > 0.0) || !(s.r > 0.0)) {
    return "No net area or radius of gyration (give bIn and tIn, or anIn2 and inIn4); the check is not made.";
  }
  if (!(in.heightIn > 0.0)) return std::string(kNoHeight);
  if (in.reinforced && in.tied && in.astIn2 >= s.An) {
    return std::string(kNotMade) + "the tied steel area `astIn2` = " + shortest_decimal(in.astIn2) +
           " is not less than the net area An = " + shortest_decimal(s.An) + " in\u00b2.";
  }
  if (in.pLb < 0.0) return "The axial load is tension; this check covers compression only.";
  return {};
}

// Why the shear checks cannot be made from this input; empty when they can. `friction_ref` is
// the shear-friction provision of the design method (empty where it is not built).
inline std::string shear_input_problem(const MasonryShearInput& in, const TmsEdition& ed, std::string_view friction_ref) {
  // The edition's own limit on the friction coefficient, named with its provision.
  Guard g(kNotMade);
  if (ed.shear_friction && !friction_ref.empty() && in.frictionCoefficient > 0.0) {
    g.factor("frictionCoefficient", in.frictionCoefficient, kFrictionBounds, ed.ref(friction_ref));
  }
  if (!g.ok()) return g.why();
  if (auto why = refused_input(in)) return std::move(*why);
  if (!(in.fmPsi > 0.0)) {
    return "No f'm was given (fmPsi is 0); give f'm, or compute it from the unit strength, to make the check.";
  }
  if (!(in.anIn2 > 0.0)) return "No net shear area (anIn2 is 0); the check is not made.";
  return {};
}

// The slenderness reduction of the axial strength: 1 - (h/140r)^2 up to h/r = 99, (70r/h)^2 beyond.
inline double slenderness_factor(double h_over_r) {
  if (h_over_r <= 99.0) return 1.0 - (h_over_r / 140.0) * (h_over_r / 140.0);
  return (70.0 / h_over_r) * (70.0 / h_over_r);
}

}  // namespace pv::calc::masonry

namespace pv::calc::masonry {

// Strength design: the maximum usable masonry strain and the strain of the steel at yield.
inline double epsilon_mu(const Section& s) { return s.clay ? 0.0035 : 0.0025; }

// The maximum flexural reinforcement ratio of a single layer of steel at its yield strain
// times alpha, with the axial load P (lb) on the section.
inline double rho_max(const Section& s, double alpha, double P) {
  const double emu = epsilon_mu(s);
  const double ey = s.fy / s.Es;
  return (0.64 * s.fm * (emu / (emu + alpha * ey)) - P / (s.b * s.d)) / s.fy;
}

// The steel strain below which a flexural section under the 2022 edition is not taken as
// tension controlled here (phi 0.90 is applied only beyond it).
inline double tension_controlled_strain(const Section& s) {
  const double ey = s.fy / s.Es;
  return ey + 0.003 > 0.005 ? ey + 0.003 : 0.005;
}

}  // namespace pv::calc::masonry
