#pragma once
// What the two column bending checks share.

#include "wood/member_common.hpp"
#include "wood/member_records.hpp"

namespace pv::calc::wood {

// The column as the beam bending check reads it: unbraced over its height unless an unbraced
// length is given.
BendingParams as_beam(const ColumnBendingParams& p);

}  // namespace pv::calc::wood
