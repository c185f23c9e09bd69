#pragma once
// Input records of the footing checks; forces lb, moments lb-ft, lengths ft, pressures psf.

#include <string>

namespace pv::calc::foundations {

struct FoundationConcentricInput {
  double p = 0.0, b = 0.0, l = 0.0, qAllow = 0.0;
  std::string comboName;
};

struct EccentricParams {
  double p = 0.0, ex = 0.0, ey = 0.0, b = 0.0, l = 0.0, qAllow = 0.0;
  std::string comboName;
};

struct FoundationOverturningInput {
  double p = 0.0, mx = 0.0, my = 0.0, b = 0.0, l = 0.0, sf = 0.0;
  std::string comboName;
};

struct FoundationSlidingInput {
  double p = 0.0, v = 0.0, mu = 0.0, sf = 0.0;
  std::string comboName;
};

struct PoleEmbedmentParams {
  double p = 0.0;          // lateral load, lb
  double h = 0.0;          // height of the load above grade, ft
  double b = 0.0;          // diameter or diagonal of the pole or footing, ft
  double s1PerFt = 0.0;    // allowable lateral soil-bearing pressure per ft of depth, psf/ft
  bool constrained = false;
  bool isolated = false;
  double providedDepthFt = 0.0;
  double axialLoadLb = 0.0;
  double verticalBearingPsf = 0.0;
  double bearingAreaFt2 = 0.0;
};

}  // namespace pv::calc::foundations
