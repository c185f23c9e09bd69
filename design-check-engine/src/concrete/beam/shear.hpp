#pragma once
// One-way shear strength of §22.5, shared by beams, columns, slabs and footings.

#include <algorithm>
#include <optional>
#include <string>

#include "concrete/beam/records.hpp"

namespace pv::calc::concrete {

struct ShearInputs {
  double bw = 0.0, d = 0.0, fc = 0.0, lambda = 1.0;
  std::optional<double> fyt, av, s, as, ag;
  double nu_lb = 0.0;       // compression +
  bool foundation = false;  // λs = 1 (318-19 §13.2.6.2)
  bool no_stirrups = false; // slabs and footings: Vc of Table 22.5.5.1(c) in 318-19
};

struct ShearStrength {
  double Vc = 0.0, Vs = 0.0, Vn = 0.0, phi = 0.75;  // lb
  double lambda_s = 1.0;
  std::optional<double> rho_w;
  std::optional<double> AvMin;       // in² at the spacing s
  std::optional<double> AvMinOverS;  // in²/in
  double VsMax = 0.0;                // lb
  double sMax = 0.0;                 // in
  bool av_min_required = false;      // by §9.6.3.1 at the given Vu
  bool av_min_met = false;
  std::string note;
};

// fyt of shear reinforcement in every shear quantity (Vs, Av,min, the spacing it needs): at most
// 60,000 psi (Table 20.2.2.4(a)).
inline constexpr double kShearFytMaxPsi = 60000.0;
inline double shear_fyt(double fyt) { return std::min(fyt, kShearFytMaxPsi); }
inline constexpr const char* kShearFytNote = "fyt above 60,000 psi is taken as 60,000 psi (Table 20.2.2.4(a)).";

// Av,min / s of §9.6.3.3 (318-14) / §9.6.3.4 (318-19): the greater of 0.75√f'c bw/fyt and 50 bw/fyt,
// fyt held at 60,000 psi.
double av_min_over_s(double fc, double bw, double fyt);
// The Vu (lb) above which Av,min is required: 0.5 φ Vc (318-14), φ λ √f'c bw d (318-19).
double av_min_threshold(const ShearInputs& in, double vc, double phi, const Aci318Edition& ed);

// Checks the inputs; the reason when the strength cannot be computed.
std::string shear_guard(const ShearInputs& in);
ShearStrength shear_strength(const ShearInputs& in, double vu_lb, double phi, const Aci318Edition& ed);

// The answer of a shear check at demand Vu (kip).
CheckResult shear_answer(const ShearInputs& in, double vu_kip, const std::string& combo,
                         const std::optional<PhiOverride>& overrides, const Aci318Edition& ed);

ShearInputs shear_inputs(const CbShearInput& in);
ShearInputs shear_inputs(const CbStirrupInput& in);

}  // namespace pv::calc::concrete
