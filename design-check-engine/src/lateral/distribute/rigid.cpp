// Rigid diaphragm: direct shear by stiffness, torsion about the centre of rigidity with the
// inherent and the ± accidental eccentricity (ASCE 7 §12.8.4).
#include <algorithm>
#include <cmath>

#include "lateral/distribute/records.hpp"

namespace pv::calc::lateral::distribute {

using steps::fmt;

void distribute_rigid(const DiaphragmDistributeInput& in, DiaphragmDistribution& r, steps::StepLog& log) {
  const bool along_x = in.direction == Direction::X;
  double kx = 0.0, kxy = 0.0, ky = 0.0, kyx = 0.0;  // Σk and Σk·position of the X and Y lines
  for (const ResistingLine& l : in.lines) {
    if (l.direction == Direction::X) {
      kx += l.stiffnessKipPerIn;
      kxy += l.stiffnessKipPerIn * l.positionFt;
    } else {
      ky += l.stiffnessKipPerIn;
      kyx += l.stiffnessKipPerIn * l.positionFt;
    }
  }
  const double k_along = along_x ? kx : ky;
  if (!(k_along > 0.0)) {
    r.note = std::string("No line of resistance with stiffness in direction ") + (along_x ? "X" : "Y") +
             ": the story force has nowhere to go.";
    return;
  }
  if (ky > 0.0) {
    r.centerOfRigidityXFt = log.num("xr", "centre of rigidity, x", "Σ ky x / Σ ky", fmt(kyx) + " / " + fmt(ky), kyx / ky, "ft");
  }
  if (kx > 0.0) {
    r.centerOfRigidityYFt = log.num("yr", "centre of rigidity, y", "Σ kx y / Σ kx", fmt(kxy) + " / " + fmt(kx), kxy / kx, "ft");
  }
  const double xr = r.centerOfRigidityXFt.value_or(0.0);
  const double yr = r.centerOfRigidityYFt.value_or(0.0);
  // The lever arm of a force along X is its y offset from the centre of rigidity, and the reverse.
  const double e = along_x ? in.centerOfMassYFt - yr : in.centerOfMassXFt - xr;
  r.eccentricityFt = log.num("e", "inherent eccentricity", along_x ? "yCM − yr" : "xCM − xr",
                             along_x ? fmt(in.centerOfMassYFt) + " − " + fmt(yr) : fmt(in.centerOfMassXFt) + " − " + fmt(xr),
                             e, "ft");
  const double dim = along_x ? in.dimensionYFt : in.dimensionXFt;
  // Without the plan dimension across the force the accidental torsion would silently vanish.
  if (!in.omitAccidental && in.accidentalEccentricityRatio > 0.0 && !(dim > 0.0)) {
    r.note = std::string("`") + (along_x ? "dimensionYFt" : "dimensionXFt") +
             "` must be greater than 0: the accidental eccentricity is " + fmt(in.accidentalEccentricityRatio) +
             " times the plan dimension perpendicular to the force (" + log.code_ref() +
             ".2); give it, or set `omitAccidental` where the accidental torsion is not required.";
    return;
  }
  const double ea = in.omitAccidental ? 0.0 : in.accidentalEccentricityRatio * dim * in.Ax;
  r.accidentalEccentricityFt = log.num("eacc", "accidental eccentricity", "ratio × plan dimension ⊥ force × Ax",
                                       in.omitAccidental ? "omitted"
                                                         : fmt(in.accidentalEccentricityRatio) + " × " + fmt(dim) + " × " + fmt(in.Ax),
                                       ea, "ft", log.code_ref() + ".2");
  double J = 0.0;
  for (const ResistingLine& l : in.lines) {
    const double d = l.direction == Direction::X ? l.positionFt - yr : l.positionFt - xr;
    J += l.stiffnessKipPerIn * d * d;
  }
  r.JKipFt2PerIn = log.num("J", "torsional stiffness about the centre of rigidity", "Σ kx (y − yr)² + Σ ky (x − xr)²", "", J,
                           "kip·ft²/in");
  std::vector<double> eccentricities = {e + ea};
  if (!in.omitAccidental) eccentricities.push_back(e - ea);
  const double V = in.storyForceKip;
  for (std::size_t c = 0; c < eccentricities.size(); ++c) {
    const std::string sign = eccentricities.size() == 1 ? "" : (c == 0 ? " (+eacc)" : " (−eacc)");
    log.num("T" + sign, "story torsion", "V (e ± eacc)", fmt(V) + " × " + fmt(eccentricities[c]), V * eccentricities[c],
            "kip·ft");
  }
  const bool twisting = std::any_of(eccentricities.begin(), eccentricities.end(), [&](double x) { return V * x != 0.0; });
  if (twisting && !(J > 0.0)) {
    r.note = "The lines give no torsional stiffness (J = 0) against a story torsion.";
    return;
  }
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const ResistingLine& l = in.lines[i];
    LineForce& o = r.lines[i];
    const bool resists = l.direction == in.direction;
    o.directKip = resists ? V * l.stiffnessKipPerIn / k_along : 0.0;
    o.caseForcesKip.clear();
    for (double ec : eccentricities) {
      // A line along the force takes +k d V e / J, a line across it −k d V e / J (d from the
      // centre of rigidity), so that the line forces sum to V and their moment to V e.
      double torsional = 0.0;
      if (J > 0.0) {
        const double d = l.direction == Direction::X ? l.positionFt - yr : l.positionFt - xr;
        const double sign = resists ? 1.0 : -1.0;
        torsional = sign * l.stiffnessKipPerIn * d * V * ec / J;
      }
      o.caseForcesKip.push_back(o.directKip + torsional);
    }
    o.designKip = 0.0;
    for (double f : o.caseForcesKip) o.designKip = std::max(o.designKip, std::fabs(f));
    const std::string tag = " (" + (l.label.empty() ? std::to_string(i + 1) : l.label) + ")";
    log.num("F" + tag, resists ? "direct + torsional shear, larger magnitude" : "torsional shear, larger magnitude",
            "k/Σk V + k d V e / J", "", o.designKip, "kip");
  }
  r.available = true;
}

}  // namespace pv::calc::lateral::distribute
