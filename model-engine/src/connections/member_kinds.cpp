#include "connections/member_kinds.hpp"

#include <algorithm>

namespace pv::model {

namespace {

bool one_of(std::string_view s, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), s) != set.end();
}

constexpr std::array<std::string_view, 2> kFrsBlocked = {"pointLoad", "distributedLoad"};
constexpr std::array<std::string_view, 1> kWallBlocked = {"pointLoad"};

}  // namespace

const std::array<MemberKind, 12> MEMBER_KINDS = {{
    {"combinedBeam", "beam", "Wood Beam", "B", "beams", "beamCount", "sourceBeamId", "fromBeam", false, false},
    {std::nullopt, "joist", "Joist", "JR", "joists", "joistCount", "sourceJoistId", "fromJoist", false, false},
    {"floorRoofSystem", "floorRoofSystem", "Floor / Roof System", "FRS", "floorRoofSystems",
     "floorRoofSystemCount", "sourceFloorRoofSystemId", "fromFloorRoofSystem", false, true},
    {"combinedColumn", "column", "Wood Column", "C", "columns", "columnCount", "sourceColumnId", "fromColumn",
     false, false},
    {std::nullopt, "wall", "Stud Wall", "W", "walls", "wallCount", "sourceWallId", "fromWall", false, false},
    {"concreteBeamState", "concreteBeam", "Concrete Beam", "RCB", "concreteBeams", "concreteBeamCount",
     "sourceConcreteBeamId", "fromConcreteBeam", false, false},
    {"concreteColumnState", "concreteColumn", "Concrete Column", "CC", "concreteColumns", "concreteColumnCount",
     "sourceConcreteColumnId", "fromConcreteColumn", false, false},
    {"foundationWallState", "foundationWall", "Foundation Wall", "FW", "foundationWalls", "foundationWallCount",
     "sourceFoundationWallId", "fromFoundationWall", true, false},
    {"spotFootingState", "spotFooting", "Spot Footing", "SF", "spotFootings", "spotFootingCount",
     "sourceSpotFootingId", "fromSpotFooting", true, true},
    {"contFootingState", "contFooting", "Continuous Footing", "CF", "contFootings", "contFootingCount",
     "sourceContFootingId", "fromContFooting", true, false},
    {std::nullopt, "retainingWall", "Retaining Wall", "RW", "retainingWalls", "retainingWallCount",
     "sourceRetainingWallId", "fromRetainingWall", true, false},
    {"basePlateState", "basePlate", "Base Plate", "BP", "basePlates", "basePlateCount", "sourceBasePlateId",
     "fromBasePlate", false, true},
}};

const std::array<std::string_view, 6> ROUTE_NAMES = {"joistBearing", "bearingPair",  "floorRoofSystem",
                                                     "columnAboveBeam", "noChange", "unreachable"};

std::string_view route_name(Route route) { return ROUTE_NAMES[static_cast<std::size_t>(route)]; }

const std::array<BlocklistRow, 2> CONNECTION_BLOCKLIST = {{
    {"floorRoofSystem", kFrsBlocked,
     "Floor/Roof System computes panel/area loads only; place a beam under concentrated/line loads."},
    {"wall", kWallBlocked, "Wall design accepts uniform line loads only; concentrated loads need a header or beam."},
}};

bool valid_tconnect_pair(std::string_view supported, std::string_view supporting) {
  if (supported.empty() || supporting.empty()) return true;
  if (one_of(supported, {"column", "concreteColumn"})) return supporting != "wall";
  if (supported == "wall") {
    return !one_of(supporting, {"pier", "column", "basePlate", "spotFooting", "concreteColumn"});
  }
  if (supported == "spotFooting") return !one_of(supporting, {"column", "concreteColumn"});
  if (one_of(supported, {"joist", "joistEdge", "joistSpan"})) {
    return !one_of(supporting, {"pier", "column", "basePlate", "spotFooting", "concreteColumn", "joist",
                                "joistEdge", "joistSpan", "retainingWall", "contFooting"});
  }
  return true;
}

std::optional<std::string_view> blocklist_reason(std::string_view supportingType, std::string_view kind) {
  for (const auto& row : CONNECTION_BLOCKLIST) {
    if (row.supportingType != supportingType) continue;
    if (std::find(row.blockedKinds.begin(), row.blockedKinds.end(), kind) != row.blockedKinds.end()) {
      return row.reason;
    }
  }
  return std::nullopt;
}

bool connection_blocked(std::string_view supportingType, std::string_view kind) {
  return blocklist_reason(supportingType, kind).has_value();
}

std::optional<std::string_view> array_key_for_type(std::string_view memberType) {
  for (const auto& kind : MEMBER_KINDS) {
    if (kind.type == memberType) return kind.arrayKey;
  }
  return std::nullopt;
}

Route dispatch_bearing_route(std::string_view t) {
  if (t == "joist") return Route::joistBearing;
  if (one_of(t, {"beam", "concreteBeam", "foundationWall", "contFooting"})) return Route::bearingPair;
  if (t == "floorRoofSystem") return Route::floorRoofSystem;
  if (one_of(t, {"wall", "column", "concreteColumn", "retainingWall", "basePlate", "spotFooting"})) {
    return Route::noChange;
  }
  return Route::unreachable;
}

Route reconcile_route(std::string_view kind, std::optional<std::string_view> supportedType) {
  if (!supportedType.has_value()) return Route::noChange;
  if (kind == "bearing") return dispatch_bearing_route(*supportedType);
  if (kind == "linkedBeam" && *supportedType == "column") return Route::columnAboveBeam;
  return Route::noChange;
}

}  // namespace pv::model
