#include "load_path/load_path.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

namespace pv::model {

namespace {

using Id = std::uint32_t;
constexpr Id kNone = std::numeric_limits<Id>::max();

// The graph with every id replaced by a small number. Numbers only name ids: no answer
// ever depends on their order. The views point into the caller's records.
class IdGraph {
 public:
  explicit IdGraph(const LoadPathGraph& g) {
    const std::size_t expected = g.nodeOrder.size() + g.adjacency.size() + g.reverseAdjacency.size();
    index_.reserve(expected);
    names_.reserve(expected);
    adj.reserve(expected);
    rev.reserve(expected);
    for (const auto& id : g.nodeOrder) {
      const std::size_t before = names_.size();
      const Id i = add(id);
      if (names_.size() != before) order.push_back(i);  // a repeated id counts once
    }
    for (const auto& [key, list] : g.adjacency) {
      const Id k = add(key);
      for (const auto& s : list) {
        const Id e = add(s);
        adj[k].push_back(e);
      }
    }
    for (const auto& [key, list] : g.reverseAdjacency) {
      const Id k = add(key);
      for (const auto& s : list) {
        const Id e = add(s);
        rev[k].push_back(e);
      }
    }
  }

  // The id's number; an id the graph does not hold gets one with no edges.
  Id add(std::string_view id) {
    const auto [it, inserted] = index_.try_emplace(id, static_cast<Id>(names_.size()));
    if (inserted) {
      names_.push_back(id);
      adj.emplace_back();
      rev.emplace_back();
    }
    return it->second;
  }

  std::size_t size() const { return names_.size(); }
  std::string_view name(Id i) const { return names_[i]; }

  std::vector<Id> order;  // nodeOrder, first occurrences
  std::vector<std::vector<Id>> adj;
  std::vector<std::vector<Id>> rev;

 private:
  std::vector<std::string_view> names_;
  std::unordered_map<std::string_view, Id> index_;
};

struct Topo {
  std::vector<Id> sorted;
  std::vector<std::vector<Id>> cycles;
  std::vector<bool> in_sorted;
  std::vector<Id> remaining;  // nodeOrder members not in sorted, in nodeOrder order
};

// Strongly connected components of a graph on 0..n-1 (Tarjan, with an explicit stack so
// that long chains cannot exhaust the call stack). comp[v] names v's component.
std::vector<std::uint32_t> components(const std::vector<std::vector<std::uint32_t>>& fwd) {
  const std::size_t n = fwd.size();
  constexpr std::uint32_t unvisited = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> index(n, unvisited), low(n, 0), comp(n, unvisited);
  std::vector<bool> on_stack(n, false);
  std::vector<std::uint32_t> stack;
  std::vector<std::pair<std::uint32_t, std::size_t>> calls;  // vertex, next edge
  std::uint32_t next_index = 0;
  std::uint32_t next_comp = 0;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (index[root] != unvisited) continue;
    calls.emplace_back(root, 0);
    index[root] = low[root] = next_index++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!calls.empty()) {
      auto& [v, edge] = calls.back();
      if (edge < fwd[v].size()) {
        const std::uint32_t w = fwd[v][edge++];
        if (index[w] == unvisited) {
          index[w] = low[w] = next_index++;
          stack.push_back(w);
          on_stack[w] = true;
          calls.emplace_back(w, 0);
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const std::uint32_t done = v;
      calls.pop_back();
      if (!calls.empty()) {
        const std::uint32_t parent = calls.back().first;
        low[parent] = std::min(low[parent], low[done]);
      }
      if (low[done] == index[done]) {
        std::uint32_t w = 0;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          comp[w] = next_comp;
        } while (w != done);
        ++next_comp;
      }
    }
  }
  return comp;
}

// The cycles among the members left over by the sort, each listed from its first member in
// nodeOrder order, following forward edges where it can.
std::vector<std::vector<Id>> extract_cycles(const IdGraph& g, const std::vector<Id>& remaining) {
  const std::size_t m = remaining.size();
  std::vector<std::uint32_t> pos(g.size(), kNone);
  for (std::uint32_t p = 0; p < m; ++p) pos[remaining[p]] = p;
  std::vector<std::vector<std::uint32_t>> fwd(m);
  for (std::uint32_t p = 0; p < m; ++p) {
    for (const Id s : g.adj[remaining[p]]) {
      if (pos[s] != kNone) fwd[p].push_back(pos[s]);
    }
  }
  const auto comp = components(fwd);
  // Members of each component in nodeOrder order.
  std::vector<std::vector<std::uint32_t>> members(m);
  for (std::uint32_t p = 0; p < m; ++p) members[comp[p]].push_back(p);

  std::vector<std::vector<Id>> cycles;
  std::vector<bool> assigned(m, false), taken(m, false);
  for (std::uint32_t r = 0; r < m; ++r) {
    if (assigned[r]) continue;
    const auto c = comp[r];
    const auto& group = members[c];  // group.front() == r
    for (const auto q : group) assigned[q] = true;
    const bool self_edge = std::find(fwd[r].begin(), fwd[r].end(), r) != fwd[r].end();
    if (group.size() < 2 && !self_edge) continue;  // downstream of a cycle, not on one

    std::vector<Id> entry;
    entry.reserve(group.size());
    std::size_t first_free = 0;  // into group: before it everything is taken
    std::uint32_t last = r;
    taken[r] = true;
    entry.push_back(remaining[r]);
    while (entry.size() < group.size()) {
      std::uint32_t next = kNone;
      for (const auto s : fwd[last]) {
        if (comp[s] == c && !taken[s]) {
          next = s;
          break;
        }
      }
      if (next == kNone) {
        while (taken[group[first_free]]) ++first_free;
        next = group[first_free];
      }
      taken[next] = true;
      entry.push_back(remaining[next]);
      last = next;
    }
    cycles.push_back(std::move(entry));
  }
  return cycles;
}

Topo sort_graph(const IdGraph& g) {
  Topo t;
  const std::size_t n = g.size();
  std::vector<std::uint64_t> degree(n, 0);
  std::vector<bool> has_degree(n, false);
  for (const Id i : g.order) {
    has_degree[i] = true;
    degree[i] = g.rev[i].size();
  }
  std::vector<Id> queue;
  for (const Id i : g.order) {
    if (degree[i] == 0) queue.push_back(i);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const Id m = queue[head];
    t.sorted.push_back(m);
    for (const Id s : g.adj[m]) {
      if (!has_degree[s]) {
        has_degree[s] = true;
        degree[s] = 0;
      } else {
        degree[s] -= 1;  // from 0 it wraps to the largest value: never queued again
      }
      if (degree[s] == 0) queue.push_back(s);
    }
  }
  t.in_sorted.assign(n, false);
  for (const Id i : t.sorted) t.in_sorted[i] = true;
  for (const Id i : g.order) {
    if (!t.in_sorted[i]) t.remaining.push_back(i);
  }
  if (!t.remaining.empty()) t.cycles = extract_cycles(g, t.remaining);
  return t;
}

std::vector<Id> complete_order(const IdGraph& g, const Topo& t) {
  std::vector<Id> order = t.sorted;
  const std::size_t m = t.remaining.size();
  if (m == 0) return order;
  // Remaining members ranked by byte order of id.
  std::vector<Id> by_name = t.remaining;
  std::sort(by_name.begin(), by_name.end(), [&](Id a, Id b) { return g.name(a) < g.name(b); });
  std::vector<std::uint32_t> rank(g.size(), kNone);
  for (std::uint32_t k = 0; k < m; ++k) rank[by_name[k]] = k;

  std::vector<std::uint64_t> count(m, 0);
  for (std::uint32_t k = 0; k < m; ++k) {
    for (const Id p : g.rev[by_name[k]]) {
      if (rank[p] != kNone) ++count[k];
    }
  }
  std::vector<bool> on_cycle(m, false);
  for (const auto& cycle : t.cycles) {
    for (const Id i : cycle) on_cycle[rank[i]] = true;
  }
  std::set<std::uint32_t> all, ready, cyclic;
  for (std::uint32_t k = 0; k < m; ++k) {
    all.insert(k);
    if (count[k] == 0) ready.insert(k);
    if (on_cycle[k]) cyclic.insert(k);
  }
  std::vector<bool> removed(m, false);
  while (!all.empty()) {
    const std::uint32_t pick = !ready.empty() ? *ready.begin() : !cyclic.empty() ? *cyclic.begin() : *all.begin();
    all.erase(pick);
    ready.erase(pick);
    cyclic.erase(pick);
    removed[pick] = true;
    order.push_back(by_name[pick]);
    for (const Id s : g.adj[by_name[pick]]) {
      const std::uint32_t k = rank[s];
      if (k == kNone || removed[k] || count[k] == 0) continue;  // maps that do not mirror stop at 0
      if (--count[k] == 0) ready.insert(k);
    }
  }
  return order;
}

std::vector<std::string> names_of(const IdGraph& g, const std::vector<Id>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const Id i : ids) out.emplace_back(g.name(i));
  return out;
}

// Breadth-first from `start` along `edges`, start included; marks `seen` and appends to `out`.
void reach(const std::vector<std::vector<Id>>& edges, Id start, std::vector<bool>& seen, std::vector<Id>& out) {
  if (seen[start]) return;
  const std::size_t head0 = out.size();
  seen[start] = true;
  out.push_back(start);
  for (std::size_t head = head0; head < out.size(); ++head) {
    for (const Id s : edges[out[head]]) {
      if (!seen[s]) {
        seen[s] = true;
        out.push_back(s);
      }
    }
  }
}

}  // namespace

TopoResult topological_sort(const LoadPathGraph& graph) {
  const IdGraph g(graph);
  const Topo t = sort_graph(g);
  TopoResult r;
  r.sorted = names_of(g, t.sorted);
  r.cycles.reserve(t.cycles.size());
  for (const auto& c : t.cycles) r.cycles.push_back(names_of(g, c));
  return r;
}

std::vector<std::string> load_path_order(const LoadPathGraph& graph) {
  const IdGraph g(graph);
  return names_of(g, complete_order(g, sort_graph(g)));
}

std::vector<std::string> collect_downstream(const LoadPathGraph& graph, const std::string& memberId) {
  IdGraph g(graph);
  const Id start = g.add(memberId);
  std::vector<bool> visited(g.size(), false);
  std::vector<Id> queue = g.adj[start];
  std::vector<Id> result;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const Id m = queue[head];
    if (visited[m]) continue;
    visited[m] = true;
    result.push_back(m);
    for (const Id s : g.adj[m]) {
      if (!visited[s]) queue.push_back(s);
    }
  }
  return names_of(g, result);
}

std::vector<std::string> get_member_load_path(const LoadPathGraph& graph, const std::string& memberId) {
  IdGraph g(graph);
  const Id member = g.add(memberId);
  std::vector<bool> seen(g.size(), false);
  std::vector<Id> path;
  reach(g.rev, member, seen, path);
  std::vector<bool> in_path = seen;
  seen.assign(g.size(), false);
  std::vector<Id> downstream;
  reach(g.adj, member, seen, downstream);
  for (const Id i : downstream) {
    if (!in_path[i]) {
      in_path[i] = true;
      path.push_back(i);
    }
  }

  const auto order = complete_order(g, sort_graph(g));
  constexpr std::size_t unindexed = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> position(g.size(), unindexed);
  for (std::size_t k = 0; k < order.size(); ++k) position[order[k]] = k;
  std::sort(path.begin(), path.end(), [&](Id a, Id b) {
    if (position[a] != position[b]) return position[a] < position[b];
    return g.name(a) < g.name(b);
  });
  return names_of(g, path);
}

std::vector<std::string> propagate_stale(const LoadPathGraph& graph, const std::vector<std::string>& changed) {
  IdGraph g(graph);
  std::vector<Id> marked;  // in marking order
  std::vector<Id> changed_ids;
  changed_ids.reserve(changed.size());
  for (const auto& c : changed) changed_ids.push_back(g.add(c));
  std::vector<bool> stale(g.size(), false);
  auto mark = [&](Id i) {
    if (!stale[i]) {
      stale[i] = true;
      marked.push_back(i);
    }
  };
  for (const Id i : changed_ids) mark(i);

  const Topo t = sort_graph(g);
  for (const Id m : t.sorted) {
    if (!stale[m]) continue;
    for (const Id s : g.adj[m]) mark(s);
  }
  std::vector<bool> queued(g.size(), false);
  std::vector<Id> queue;
  for (const Id i : marked) {
    if (!t.in_sorted[i]) {
      queued[i] = true;
      queue.push_back(i);
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    for (const Id s : g.adj[queue[head]]) {
      mark(s);
      if (!queued[s]) {
        queued[s] = true;
        queue.push_back(s);
      }
    }
  }
  std::vector<Id> result;
  result.reserve(marked.size());
  for (const Id m : t.sorted) {
    if (stale[m]) result.push_back(m);
  }
  for (const Id m : marked) {
    if (!t.in_sorted[m]) result.push_back(m);
  }
  return names_of(g, result);
}

std::string display_label(const StringMap<std::string>& tags, const std::string& id) {
  if (const auto it = tags.find(id); it != tags.end()) return it->second;
  // The first 8 characters: stop at the ninth character's first byte.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const auto byte = static_cast<unsigned char>(id[i]);
    if ((byte & 0xC0U) != 0x80U && ++characters > 8) return id.substr(0, i);
  }
  return id;
}

std::vector<UnsoundMember> detect_unsound_members(const DetectUnsoundInput& input) {
  IdGraph g(input.graph);
  std::vector<Id> terminals;
  terminals.reserve(input.terminals.size());
  for (const auto& t : input.terminals) terminals.push_back(g.add(t));
  std::vector<bool> terminal(g.size(), false);
  for (const Id t : terminals) terminal[t] = true;

  const Topo topo = sort_graph(g);
  std::vector<UnsoundMember> out;
  std::vector<bool> reported(g.size(), false);
  for (const auto& cycle : topo.cycles) {
    std::vector<std::string> labels;
    labels.reserve(cycle.size());
    for (const Id i : cycle) labels.push_back(display_label(input.tags, std::string(g.name(i))));
    std::string description = "Circular load path: ";
    for (const auto& l : labels) {
      description += l;
      description += " \u2192 ";
    }
    description += labels.front();
    for (const Id i : cycle) {
      if (reported[i] || terminal[i]) continue;
      reported[i] = true;
      out.emplace_back(std::string(g.name(i)), UnsoundReason{"circular_dependency", labels, description});
    }
  }

  std::vector<bool> grounded(g.size(), false);
  std::vector<Id> reached;
  for (const Id t : terminals) reach(g.rev, t, grounded, reached);
  for (const Id i : g.order) {
    if (reported[i] || terminal[i] || grounded[i]) continue;
    reported[i] = true;
    std::string name(g.name(i));
    std::string description = display_label(input.tags, name) + " has no load path to a foundation or boundary condition";
    out.emplace_back(std::move(name), UnsoundReason{"no_path_to_ground", {}, std::move(description)});
  }
  return out;
}

// --- the operations: decode, answer, write ------------------------------------------------------

namespace {

void write_ids(value::Builder& b, const std::vector<std::string>& ids) {
  b.begin_array();
  for (const auto& id : ids) b.string(id);
  b.end_array();
}

}  // namespace

Result<void> run_topological_sort(Value input, value::Builder& out) {
  PV_TRY_ASSIGN(const auto graph, decode<LoadPathGraph>(input));
  const TopoResult r = topological_sort(graph);
  out.begin_object();
  out.key("sorted");
  write_ids(out, r.sorted);
  out.key("cycles");
  out.begin_array();
  for (const auto& c : r.cycles) write_ids(out, c);
  out.end_array();
  out.end_object();
  return {};
}

Result<void> run_collect_downstream(Value input, value::Builder& out) {
  PV_TRY_ASSIGN(const auto in, decode<CollectDownstreamInput>(input));
  write_ids(out, collect_downstream(in.graph, in.memberId));
  return {};
}

Result<void> run_get_member_load_path(Value input, value::Builder& out) {
  PV_TRY_ASSIGN(const auto in, decode<MemberLoadPathInput>(input));
  write_ids(out, get_member_load_path(in.graph, in.memberId));
  return {};
}

Result<void> run_propagate_stale(Value input, value::Builder& out) {
  PV_TRY_ASSIGN(const auto in, decode<PropagateStaleInput>(input));
  write_ids(out, propagate_stale(in.graph, in.changed));
  return {};
}

Result<void> run_detect_unsound_members(Value input, value::Builder& out) {
  PV_TRY_ASSIGN(const auto in, decode<DetectUnsoundInput>(input));
  const auto members = detect_unsound_members(in);
  out.begin_array();
  for (const auto& [id, reason] : members) {
    out.begin_array();
    out.string(id);
    out.begin_object();
    out.key("isUnsound");
    out.boolean(true);
    out.key("reason");
    out.string(reason.reason);
    if (reason.reason == "circular_dependency") {
      out.key("cycle");
      write_ids(out, reason.cycle);
    }
    out.key("description");
    out.string(reason.description);
    out.end_object();
    out.end_array();
  }
  out.end_array();
  return {};
}

LoadPathOperation find_load_path_operation(std::string_view name) {
  struct Entry {
    std::string_view name;
    LoadPathOperation op;
  };
  static constexpr Entry kOperations[] = {
      {"engine_topological_sort", &run_topological_sort},
      {"engine_collect_downstream", &run_collect_downstream},
      {"engine_get_member_load_path", &run_get_member_load_path},
      {"engine_propagate_stale", &run_propagate_stale},
      {"engine_detect_unsound_members", &run_detect_unsound_members},
  };
  for (const auto& e : kOperations) {
    if (e.name == name) return e.op;
  }
  return nullptr;
}

}  // namespace pv::model
