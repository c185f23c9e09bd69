// Input and result records of the cascade commands and of the downstream moves command, each
// input with its field table (field order = the order of the array form and of the
// missing-field check).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cascade/model.hpp"
#include "connections/bearing.hpp"
#include "connections/decoders.hpp"
#include "connections/joist.hpp"
#include "segment.hpp"

namespace pv::model {

// --- bearing columns -----------------------------------------------------------------------

struct CascadeColumn {
  std::string id;
  double x = 0;
  double y = 0;
};

template <>
struct RecordTraits<CascadeColumn> {
  using R = CascadeColumn;
  static constexpr std::string_view name = "CascadeColumn";
  static constexpr std::array fields = {field<&R::id>("id"), field<&R::x>("x"), field<&R::y>("y")};
};

// A reaction number n (the beam's reaction "R" n) and the ids of the columns standing there.
using BearingSource = std::pair<std::uint64_t, std::vector<std::string>>;

struct CascadeBearingColumnsInput {
  LinearMember beam;
  LinearMember originalBeam;
  std::vector<BearingSource> bearingSources;
  std::vector<CascadeColumn> columns;
};

template <>
struct RecordTraits<CascadeBearingColumnsInput> {
  using R = CascadeBearingColumnsInput;
  static constexpr std::string_view name = "CascadeBearingColumnsInput";
  static constexpr std::array fields = {
      field<&R::beam>("beam"), field<&R::originalBeam>("originalBeam"),
      field<&R::bearingSources>("bearingSources"), field<&R::columns>("columns")};
};

// The new position of a point member that a cascade moves (columns, footings, piles).
struct CascadeMoveUpdate {
  std::string id;
  std::string memberType;
  std::string arrayKey;
  double x = 0;
  double y = 0;
};

// --- line members --------------------------------------------------------------------------

struct CascadeLineMember {
  std::string id;
  std::string memberType;
  std::string arrayKey;
  Segment seg;
  std::optional<double> targetRatio;
};

template <>
struct RecordTraits<CascadeLineMember> {
  using R = CascadeLineMember;
  static constexpr std::string_view name = "CascadeLineMember";
  static constexpr std::array fields = {field<&R::id>("id"), field<&R::memberType>("memberType"),
                                        field<&R::arrayKey>("arrayKey"), field<&R::seg>("seg"),
                                        field<&R::targetRatio>("targetRatio", Presence::optional)};
};

struct CascadeLineMembersInput {
  Segment beam;
  Segment originalBeam;
  std::vector<CascadeLineMember> members;
};

template <>
struct RecordTraits<CascadeLineMembersInput> {
  using R = CascadeLineMembersInput;
  static constexpr std::string_view name = "CascadeLineMembersInput";
  static constexpr std::array fields = {field<&R::beam>("beam"),
                                        field<&R::originalBeam>("originalBeam"),
                                        field<&R::members>("members")};
};

enum class LinkedEnd : std::uint8_t { start, end };

struct CascadeLineUpdate {
  std::string id;
  std::string memberType;
  std::string arrayKey;
  LinkedEnd end = LinkedEnd::start;
  double x = 0;
  double y = 0;
};

// --- floor and roof system vertices --------------------------------------------------------

struct CascadeFrsEdge {
  std::int64_t edgeIndex = 0;
  std::optional<std::string> supportRefId;
};

template <>
struct RecordTraits<CascadeFrsEdge> {
  using R = CascadeFrsEdge;
  static constexpr std::string_view name = "CascadeFrsEdge";
  static constexpr std::array fields = {
      field<&R::edgeIndex>("edgeIndex"),
      field<&R::supportRefId>("supportRefId", Presence::optional)};
};

struct CascadeFrs {
  std::string id;
  std::vector<Point> polygon;
  std::vector<CascadeFrsEdge> bearingEdges;
};

template <>
struct RecordTraits<CascadeFrs> {
  using R = CascadeFrs;
  static constexpr std::string_view name = "CascadeFrs";
  static constexpr std::array fields = {field<&R::id>("id"), field<&R::polygon>("polygon"),
                                        field<&R::bearingEdges>("bearingEdges")};
};

struct CascadeFrsVerticesInput {
  Segment beam;
  Segment originalBeam;
  std::string beamId;
  std::vector<CascadeFrs> frsList;
};

template <>
struct RecordTraits<CascadeFrsVerticesInput> {
  using R = CascadeFrsVerticesInput;
  static constexpr std::string_view name = "CascadeFrsVerticesInput";
  static constexpr std::array fields = {field<&R::beam>("beam"),
                                        field<&R::originalBeam>("originalBeam"),
                                        field<&R::beamId>("beamId"), field<&R::frsList>("frsList")};
};

struct FrsCascadeUpdate {
  std::string id;
  std::vector<Point> newPolygon;
};

// --- joists --------------------------------------------------------------------------------

// A joist reaction number n and the ratio t along the beam where it bears.
using BearingMatch = std::pair<std::uint64_t, double>;

struct CascadeJoist {
  std::string id;
  JoistGeom geom;
  std::vector<BearingMatch> bearingMatches;
};

template <>
struct RecordTraits<CascadeJoist> {
  using R = CascadeJoist;
  static constexpr std::string_view name = "CascadeJoist";
  static constexpr std::array fields = {field<&R::id>("id"), field<&R::geom>("geom"),
                                        field<&R::bearingMatches>("bearingMatches")};
};

struct CascadeJoistsInput {
  Segment beam;
  std::string beamId;
  std::vector<CascadeJoist> joists;
};

template <>
struct RecordTraits<CascadeJoistsInput> {
  using R = CascadeJoistsInput;
  static constexpr std::string_view name = "CascadeJoistsInput";
  static constexpr std::array fields = {field<&R::beam>("beam"), field<&R::beamId>("beamId"),
                                        field<&R::joists>("joists")};
};

struct JoistPatch {
  std::optional<double> x;
  std::optional<double> y;
  std::optional<double> w;
  std::optional<double> h;
  std::optional<std::vector<JoistSupport>> supports;
  std::optional<double> lengthFeet;

  bool empty() const { return !x && !y && !w && !h && !supports && !lengthFeet; }
};

struct JoistCascadeUpdate {
  std::string id;
  JoistPatch patch;
};

// A bearing end that cannot follow the beam.
struct ReconcileMarker {
  std::optional<std::string> recordId;
  std::string supporterId;
  std::string supportedId;
  std::string reaction;
  Point prevBearingPt;
  double prevRatio = 0;
  Point nextBearingPt;
  double nextRatio = 0;
  std::string reason;
};

struct JoistCascadeResult {
  std::vector<JoistCascadeUpdate> updates;
  std::vector<ReconcileMarker> markers;
};

// --- spot footings -------------------------------------------------------------------------

struct CascadeFooting {
  std::string id;
  double x = 0;
  double y = 0;
  std::string parentColumnId;
};

template <>
struct RecordTraits<CascadeFooting> {
  using R = CascadeFooting;
  static constexpr std::string_view name = "CascadeFooting";
  static constexpr std::array fields = {field<&R::id>("id"), field<&R::x>("x"), field<&R::y>("y"),
                                        field<&R::parentColumnId>("parentColumnId")};
};

struct CascadeSpotFootingsInput {
  std::vector<CascadeFooting> footings;
  StringMap<std::pair<double, double>> columnDeltas;  // column id -> (dx, dy)
};

template <>
struct RecordTraits<CascadeSpotFootingsInput> {
  using R = CascadeSpotFootingsInput;
  static constexpr std::string_view name = "CascadeSpotFootingsInput";
  static constexpr std::array fields = {field<&R::footings>("footings"),
                                        field<&R::columnDeltas>("columnDeltas")};
};

// --- helical piles -------------------------------------------------------------------------

struct CascadePile {
  std::string id;
  double x = 0;
  double y = 0;
  std::optional<std::string> recordId;
  std::optional<std::string> reaction;
  std::optional<double> stationFt;
};

template <>
struct RecordTraits<CascadePile> {
  using R = CascadePile;
  static constexpr std::string_view name = "CascadePile";
  static constexpr std::array fields = {field<&R::id>("id"),
                                        field<&R::x>("x"),
                                        field<&R::y>("y"),
                                        field<&R::recordId>("recordId", Presence::optional),
                                        field<&R::reaction>("reaction", Presence::optional),
                                        field<&R::stationFt>("stationFt", Presence::optional)};
};

// Default-constructed it is the empty pile input: both segments at 0, no id, no length, no piles.
struct CascadeHelicalPilesInput {
  Segment beam;
  Segment originalBeam;
  std::string beamId;
  std::optional<double> beamLengthFeet;
  std::vector<CascadePile> piles;
};

template <>
struct RecordTraits<CascadeHelicalPilesInput> {
  using R = CascadeHelicalPilesInput;
  static constexpr std::string_view name = "CascadeHelicalPilesInput";
  static constexpr std::array fields = {
      field<&R::beam>("beam"), field<&R::originalBeam>("originalBeam"), field<&R::beamId>("beamId"),
      field<&R::beamLengthFeet>("beamLengthFeet", Presence::optional), field<&R::piles>("piles")};
};

struct PileReconcileMarker {
  std::optional<std::string> recordId;
  std::string supporterId;
  std::string supportedId;
  std::optional<std::string> reaction;
  double prevX = 0;
  double prevY = 0;
  double prevStationPx = 0;
  double nextX = 0;
  double nextY = 0;
  double nextStationPx = 0;
  std::string reason;
};

struct PileCascadeResult {
  std::vector<CascadeMoveUpdate> updates;
  std::vector<PileReconcileMarker> markers;
};

// --- downstream moves ----------------------------------------------------------------------

struct ComputeDownstreamMovesInput {
  CascadeBearingColumnsInput bearing;
  CascadeLineMembersInput line;
  CascadeJoistsInput joists;
  CascadeFrsVerticesInput frs;
  std::vector<CascadeFooting> footings;
  CascadeHelicalPilesInput piles;  // absent: the empty pile input; null is refused
};

template <>
struct RecordTraits<ComputeDownstreamMovesInput> {
  using R = ComputeDownstreamMovesInput;
  static constexpr std::string_view name = "ComputeDownstreamMovesInput";
  static constexpr std::array fields = {
      field<&R::bearing>("bearing"),   field<&R::line>("line"),
      field<&R::joists>("joists"),     field<&R::frs>("frs"),
      field<&R::footings>("footings"), field<&R::piles>("piles", Presence::defaulted)};
};

struct ComputeDownstreamMovesResult {
  std::vector<CascadeMoveUpdate> columnUpdates;
  std::vector<CascadeLineUpdate> lineUpdates;
  JoistCascadeResult joistResult;
  std::vector<FrsCascadeUpdate> frsUpdates;
  std::vector<CascadeMoveUpdate> footingUpdates;
  PileCascadeResult pileResult;
};

}  // namespace pv::model
