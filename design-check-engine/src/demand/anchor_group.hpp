#pragma once
// Elastic distribution of a demand over the anchors of a rigid plate.

#include <string>
#include <vector>

#include "common/object.hpp"
#include "demand/records.hpp"
#include "pv/value/result.hpp"

namespace pv::calc::demand {

value::Result<Object> decompose(const std::vector<AnchorPoint>& anchors, const AnchorDemand& d,
                                const std::string& export_name);

}  // namespace pv::calc::demand
