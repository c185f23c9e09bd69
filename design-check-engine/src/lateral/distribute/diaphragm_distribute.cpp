// A story force distributed to the lines of resistance (rigid or flexible diaphragm).
#include <cmath>
#include <string_view>
#include <utility>

#include "common/export.hpp"
#include "lateral/distribute/records.hpp"

namespace pv::calc::lateral::distribute {

// A refused input distributes nothing: the answer keeps what it is and the note.
void refuse_answer(DiaphragmDistribution& r, std::string_view note) {
  DiaphragmDistribution out;
  out.method = r.method;
  out.direction = r.direction;
  out.combo = std::move(r.combo);
  out.codeRef = std::move(r.codeRef);
  out.note = std::string(note);
  r = std::move(out);
}

DiaphragmDistribution diaphragm_distribute(const DiaphragmDistributeInput& in) {
  DiaphragmDistribution r;
  r.method = in.method;
  r.direction = in.direction;
  r.combo = in.comboName;
  r.codeRef = in.method == Method::rigid ? "ASCE 7 §12.8.4" : "ASCE 7 §12.3.1";
  if (std::isfinite(in.storyForceKip)) r.storyForceKip = in.storyForceKip;
  steps::StepLog log(r.codeRef);
  if (in.lines.empty()) {
    r.note = "`lines` is empty: there is no line of resistance.";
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
