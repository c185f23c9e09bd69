#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "cascade/cascade.hpp"
#include "connections/format.hpp"

namespace pv::model {

std::vector<CascadeMoveUpdate> cascade_bearing_columns(
    const LinearMember& beam, const LinearMember& originalBeam,
    const std::vector<BearingSource>& bearingSources, const std::vector<CascadeColumn>& columns) {
  std::vector<CascadeMoveUpdate> out;
  if (member_length(originalBeam) < 1.0) return out;

  const auto new_points = get_support_positions(beam);
  const auto old_points = get_support_positions(originalBeam);
  const auto index = build_reaction_to_support_index_map(old_points);

  // The first column carrying each id.
  std::unordered_map<std::string_view, const CascadeColumn*> by_id;
  by_id.reserve(columns.size());
  for (const auto& c : columns) by_id.try_emplace(c.id, &c);

  std::unordered_set<std::string_view> seen;
  for (const auto& [reaction, ids] : bearingSources) {
    if (ids.empty()) continue;
    const auto found = index.find(reaction_label(reaction));
    if (found == index.end()) continue;
    // The support index of a position is its place in the list, so it indexes both lists.
    if (found->second >= old_points.size()) continue;
    const auto k = static_cast<std::size_t>(found->second);
    const Point old_point = old_points[k].point;
    const Point new_point = k < new_points.size() ? new_points[k].point : old_point;
    const double dx = new_point.x - old_point.x;
    const double dy = new_point.y - old_point.y;
    for (const auto& id : ids) {
      const auto column = by_id.find(id);
      if (column == by_id.end()) continue;
      if (!seen.insert(column->second->id).second) continue;
      const CascadeColumn& c = *column->second;
      out.push_back({c.id, "column", "columns", c.x + dx, c.y + dy});
    }
  }
  return out;
}

}  // namespace pv::model
