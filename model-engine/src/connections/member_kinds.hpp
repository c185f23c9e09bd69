// Member-type rules: the member-kind table, T-connection pairs, blocked load kinds and the
// reconcile routes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pv::model {

struct MemberKind {
  std::optional<std::string_view> stateKey;
  std::string_view type;
  std::string_view label;
  std::string_view tagPrefix;
  std::string_view arrayKey;
  std::string_view countKey;
  std::string_view sourceIdKey;
  std::string_view fromKey;
  bool firstFlag;
  bool secondFlag;
};

extern const std::array<MemberKind, 12> MEMBER_KINDS;

enum class Route : std::uint8_t {
  joistBearing = 0,
  bearingPair = 1,
  floorRoofSystem = 2,
  columnAboveBeam = 3,
  noChange = 4,
  unreachable = 5,
};

extern const std::array<std::string_view, 6> ROUTE_NAMES;
std::string_view route_name(Route route);

struct BlocklistRow {
  std::string_view supportingType;
  std::span<const std::string_view> blockedKinds;
  std::string_view reason;
};

extern const std::array<BlocklistRow, 2> CONNECTION_BLOCKLIST;

bool valid_tconnect_pair(std::string_view supportedType, std::string_view supportingType);
// Both read CONNECTION_BLOCKLIST, so they cannot disagree.
std::optional<std::string_view> blocklist_reason(std::string_view supportingType, std::string_view kind);
bool connection_blocked(std::string_view supportingType, std::string_view kind);
std::optional<std::string_view> array_key_for_type(std::string_view memberType);
Route dispatch_bearing_route(std::string_view supportedType);
Route reconcile_route(std::string_view kind, std::optional<std::string_view> supportedType);

}  // namespace pv::model
