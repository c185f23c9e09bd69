// Questions about the graph of members through which load travels to the ground: a
// topological order with its cycles, what lies downstream of a member, the whole load path
// through one member, what goes stale after an edit, and which members are unsound.
//
// Ids are compared byte for byte and never parsed. Every order is fixed by `nodeOrder`, the
// order of the adjacency lists or the byte order of ids, never by a hash table. Graph
// contents never fail: ids missing from a map, maps that do not mirror each other,
// self-edges and cycles all give ordinary answers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "connections/decoders.hpp"
#include "pv/value/value.hpp"

namespace pv::model {

// Edge A -> B for each B in adjacency[A]: A delivers its load to B. reverseAdjacency[B]
// lists the members delivering to B. Successors come from `adjacency`, in-degrees from
// `reverseAdjacency`; the two are never checked against each other.
struct LoadPathGraph {
  std::vector<std::string> nodeOrder;
  StringMap<std::vector<std::string>> adjacency;
  StringMap<std::vector<std::string>> reverseAdjacency;
};

struct CollectDownstreamInput {
  LoadPathGraph graph;
  std::string memberId;
};

struct MemberLoadPathInput {
  LoadPathGraph graph;
  std::string memberId;
};

struct PropagateStaleInput {
  LoadPathGraph graph;
  std::vector<std::string> changed;
};

struct DetectUnsoundInput {
  LoadPathGraph graph;
  std::vector<std::string> terminals;  // foundations and boundary conditions
  StringMap<std::string> tags;         // id -> display label
};

struct TopoResult {
  std::vector<std::string> sorted;
  std::vector<std::vector<std::string>> cycles;
};

struct UnsoundReason {
  std::string reason;               // "circular_dependency" or "no_path_to_ground"
  std::vector<std::string> cycle;   // display labels; circular_dependency only
  std::string description;
};

using UnsoundMember = std::pair<std::string, UnsoundReason>;

TopoResult topological_sort(const LoadPathGraph& graph);
// `sorted`, then the members left over by cycles, placed one at a time.
std::vector<std::string> load_path_order(const LoadPathGraph& graph);
std::vector<std::string> collect_downstream(const LoadPathGraph& graph, const std::string& memberId);
std::vector<std::string> get_member_load_path(const LoadPathGraph& graph, const std::string& memberId);
std::vector<std::string> propagate_stale(const LoadPathGraph& graph, const std::vector<std::string>& changed);
std::vector<UnsoundMember> detect_unsound_members(const DetectUnsoundInput& input);

// The tag when there is one, else the first 8 characters of the id.
std::string display_label(const StringMap<std::string>& tags, const std::string& id);

template <>
struct RecordTraits<LoadPathGraph> {
  static constexpr std::string_view name = "LoadPathGraph";
  static constexpr std::array fields = {field<&LoadPathGraph::nodeOrder>("nodeOrder"),
                                        field<&LoadPathGraph::adjacency>("adjacency"),
                                        field<&LoadPathGraph::reverseAdjacency>("reverseAdjacency")};
};

template <>
struct RecordTraits<CollectDownstreamInput> {
  static constexpr std::string_view name = "CollectDownstreamInput";
  static constexpr std::array fields = {field<&CollectDownstreamInput::graph>("graph"),
                                        field<&CollectDownstreamInput::memberId>("memberId")};
};

template <>
struct RecordTraits<MemberLoadPathInput> {
  static constexpr std::string_view name = "MemberLoadPathInput";
  static constexpr std::array fields = {field<&MemberLoadPathInput::graph>("graph"),
                                        field<&MemberLoadPathInput::memberId>("memberId")};
};

template <>
struct RecordTraits<PropagateStaleInput> {
  static constexpr std::string_view name = "PropagateStaleInput";
  static constexpr std::array fields = {field<&PropagateStaleInput::graph>("graph"),
                                        field<&PropagateStaleInput::changed>("changed")};
};

template <>
struct RecordTraits<DetectUnsoundInput> {
  static constexpr std::string_view name = "DetectUnsoundInput";
  static constexpr std::array fields = {field<&DetectUnsoundInput::graph>("graph"),
                                        field<&DetectUnsoundInput::terminals>("terminals"),
                                        field<&DetectUnsoundInput::tags>("tags")};
};

// The five operations as the web build calls them: decode the record from `input`, answer
// into `out`. A failure is the decoding message alone ("missing field `k`", ...).
value::Result<void> run_topological_sort(value::Value input, value::Builder& out);
value::Result<void> run_collect_downstream(value::Value input, value::Builder& out);
value::Result<void> run_get_member_load_path(value::Value input, value::Builder& out);
value::Result<void> run_propagate_stale(value::Value input, value::Builder& out);
value::Result<void> run_detect_unsound_members(value::Value input, value::Builder& out);

// The same by export name ("engine_topological_sort", ...); null for any other name.
using LoadPathOperation = value::Result<void> (*)(value::Value input, value::Builder& out);
LoadPathOperation find_load_path_operation(std::string_view name);

}  // namespace pv::model
