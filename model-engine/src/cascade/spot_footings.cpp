#include <unordered_set>

#include "cascade/cascade.hpp"

namespace pv::model {

ColumnDeltaMap column_delta_map(const StringMap<std::pair<double, double>>& deltas) {
  ColumnDeltaMap map;
  map.reserve(deltas.size());
  for (const auto& [id, delta] : deltas) map.emplace(id, delta);
  return map;
}

std::vector<CascadeMoveUpdate> cascade_spot_footings(const std::vector<CascadeFooting>& footings,
                                                     const ColumnDeltaMap& columnDeltas) {
  std::vector<CascadeMoveUpdate> out;
  if (columnDeltas.empty()) return out;
  // Only a footing that follows its column counts as answered.
  std::unordered_set<std::string_view> seen;
  for (const auto& f : footings) {
    const auto delta = columnDeltas.find(f.parentColumnId);
    if (delta == columnDeltas.end()) continue;
    if (!seen.insert(f.id).second) continue;
    out.push_back({f.id, "spotFooting", "spotFootings", f.x + delta->second.first,
                   f.y + delta->second.second});
  }
  return out;
}

}  // namespace pv::model
