// A story force distributed to the lines of resistance (rigid or flexible diaphragm).
#include <cmath>

#include "common/export.hpp"
#include "lateral/distribute/records.hpp"

namespace pv::calc::lateral::distribute {

namespace {

// The first input that no distribution can take, or empty.
std::string input_fault(const DiaphragmDistributeInput& in) {
  auto bad = [](double x) { return !std::isfinite(x); };
  if (bad(in.storyForceKip) || in.storyForceKip < 0.0) return "`storyForceKip` is not a finite force of 0 or more.";
  if (bad(in.centerOfMassXFt)) return "`centerOfMassXFt` is not a finite number.";
  if (bad(in.centerOfMassYFt)) return "`centerOfMassYFt` is not a finite number.";
  if (bad(in.dimensionXFt) || in.dimensionXFt < 0.0) return "`dimensionXFt` is not a finite length of 0 or more.";
  if (bad(in.dimensionYFt) || in.dimensionYFt < 0.0) return "`dimensionYFt` is not a finite length of 0 or more.";
  if (bad(in.accidentalEccentricityRatio) || in.accidentalEccentricityRatio < 0.0) {
    return "`accidentalEccentricityRatio` is not a finite ratio of 0 or more.";
  }
  // Ax amplifies the accidental torsion (ASCE 7 §12.8.4.3, 1 ≤ Ax ≤ 3.0); below 1 it would shrink it.
  if (bad(in.Ax)) return "`Ax` is not a finite number.";
  if (in.Ax < 1.0) {
    return "`Ax` = " + steps::fmt(in.Ax) + " is below 1: the torsional amplification factor is at least 1 " +
           "(ASCE 7 §12.8.4.3, Eq. 12.8-14).";
  }
  if (in.lines.empty()) return "`lines` is empty: there is no line of resistance.";
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const std::string at = "`lines[" + std::to_string(i) + "].";
    if (bad(in.lines[i].positionFt)) return at + "positionFt` is not a finite number.";
    if (bad(in.lines[i].stiffnessKipPerIn) || in.lines[i].stiffnessKipPerIn < 0.0) {
      return at + "stiffnessKipPerIn` is not a finite stiffness of 0 or more.";
    }
  }
  return {};
}

}  // namespace

DiaphragmDistribution diaphragm_distribute(const DiaphragmDistributeInput& in) {
  DiaphragmDistribution r;
  r.method = in.method;
  r.direction = in.direction;
  r.combo = in.comboName;
  r.codeRef = in.method == Method::rigid ? "ASCE 7 §12.8.4" : "ASCE 7 §12.3.1";
  if (std::isfinite(in.storyForceKip)) r.storyForceKip = in.storyForceKip;
  steps::StepLog log(r.codeRef);
  if (std::string f = input_fault(in); !f.empty()) {
    r.note = f;
    return r;
  }
  for (const ResistingLine& l : in.lines) {
    LineForce o;
    o.label = l.label;
    o.direction = l.direction;
    o.positionFt = l.positionFt;
    o.stiffnessKipPerIn = l.stiffnessKipPerIn;
    r.lines.push_back(std::move(o));
  }
  if (in.method == Method::rigid) {
    distribute_rigid(in, r, log);
  } else {
    distribute_flexible(in, r, log);
  }
  if (!r.available) {
    for (LineForce& o : r.lines) {
      o.tributaryWidthFt.reset();
      o.directKip = 0.0;
      o.caseForcesKip.clear();
      o.designKip = 0.0;
    }
  }
  r.steps = log.take();
  return r;
}

}  // namespace pv::calc::lateral::distribute

PV_CALC_EXPORT(lateral_diaphragm_distribute, lateral::distribute::diaphragm_distribute)
