#pragma once
// First-order analysis of a continuous beam (supports, springs, hinges, overhangs) by load case,
// on the shared direct-stiffness core; internal forces and deflections in closed form.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/object.hpp"
#include "pv/value/result.hpp"
#include "solver/beam_records.hpp"

namespace pv::calc::solver {

// vLb is the shear just right of xFt, and just left of it at the beam's right end: always a
// value inside the beam.
struct BeamStation {
  double xFt = 0, vLb = 0, mLbFt = 0, nLb = 0, deflectionIn = 0, slopeRad = 0;
};
struct BeamReaction {
  std::size_t supportIndex = 0;
  std::optional<std::string> label;
  double xFt = 0, rxLb = 0, ryLb = 0, mzLbFt = 0;
};
struct BeamSpan {
  std::size_t index = 0;
  double startFt = 0, endFt = 0, maxMomentLbFt = 0, maxMomentXFt = 0, minMomentLbFt = 0, minMomentXFt = 0,
         maxAbsShearLb = 0, maxDeflectionIn = 0, maxDeflectionXFt = 0;
};
struct BeamCase {
  std::string caseKey;
  std::vector<BeamReaction> reactions;
  std::vector<BeamStation> stations;
  std::vector<BeamSpan> spans;
};

struct BeamModelInput {
  const BeamGeometry* geometry = nullptr;
  double EI = 0, EA = 0;
  const std::vector<BeamLoad>* loads = nullptr;
};

// Cases in the order given (`case_order`), each answered even without loads. Failures name the
// export and the field path.
value::Result<std::vector<BeamCase>> analyze_beam(const BeamModelInput& in, const std::vector<std::string>& case_order,
                                                  const std::string& export_name);

// The order the case keys first appear in the loads.
std::vector<std::string> cases_in_load_order(const std::vector<BeamLoad>& loads);

Object encode_beam_result(const std::vector<BeamCase>& cases);

}  // namespace pv::calc::solver
