#include "wood/column_bending.hpp"

namespace pv::calc::wood {

BendingParams as_beam(const ColumnBendingParams& p) {
  BendingParams b;
  b.demand = p.mu;
  b.comboName = p.comboName;
  b.cd = p.cd;
  b.b = p.b;
  b.d = p.d;
  b.sx = p.sx;
  b.fb = p.fb;
  b.emin = p.emin;
  b.eminY = p.eminY;
  b.methodology = p.methodology;
  b.memberType = p.memberType;
  b.sizeClass = p.sizeClass;
  b.grade = p.grade;
  b.species = p.species;
  if (p.unbracedLengthFt > 0.0) b.unbracedLengthFt = p.unbracedLengthFt;
  b.lengthFeet = p.heightFeet;
  b.overrides = p.overrides;
  return b;
}

}  // namespace pv::calc::wood
