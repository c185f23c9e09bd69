#include "pv/files/fault.hpp"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace pv::files::fault {
namespace {

constexpr auto kOps = static_cast<std::size_t>(Op::Count);

struct Armed {
  Op op;
  std::uint64_t at;  // the call number (since reset) that fails
  int error_code;
  bool sticky;
};

struct Hook {
  Op op;
  std::uint64_t at;
  std::function<void()> run;
};

struct Seam {
  std::mutex mutex;
  std::atomic<bool> armed{false};
  std::array<std::atomic<std::uint64_t>, kOps> counts{};
  std::vector<Armed> faults;
  std::vector<Hook> hooks;
};

Seam& seam() {
  static Seam s;
  return s;
}

}  // namespace

void fail_nth(Op op, std::uint64_t nth, int error_code, bool sticky) {
  auto& s = seam();
  std::lock_guard lock(s.mutex);
  auto index = static_cast<std::size_t>(op);
  s.faults.push_back({op, s.counts[index].load() + (nth == 0 ? 1 : nth), error_code, sticky});
  s.armed.store(true);
}

void on_nth(Op op, std::uint64_t nth, std::function<void()> hook) {
  auto& s = seam();
  std::lock_guard lock(s.mutex);
  auto index = static_cast<std::size_t>(op);
  s.hooks.push_back({op, s.counts[index].load() + (nth == 0 ? 1 : nth), std::move(hook)});
  s.armed.store(true);
}

void reset() {
  auto& s = seam();
  std::lock_guard lock(s.mutex);
  s.faults.clear();
  s.hooks.clear();
  s.armed.store(false);
  for (auto& c : s.counts) c.store(0);
}

std::uint64_t calls(Op op) { return seam().counts[static_cast<std::size_t>(op)].load(); }

namespace {
std::atomic<bool> walk_only{false};
std::atomic<bool> clock_fixed{false};
std::atomic<bool> no_pauses{false};
std::atomic<std::int64_t> clock_value{0};
}  // namespace

void use_component_walk(bool on) { walk_only.store(on); }
bool component_walk() { return walk_only.load(std::memory_order_relaxed); }

void skip_pauses(bool on) { no_pauses.store(on); }
bool pauses_skipped() { return no_pauses.load(std::memory_order_relaxed); }

void fix_clock(std::optional<std::int64_t> ns) {
  clock_value.store(ns.value_or(0));
  clock_fixed.store(ns.has_value());
}

std::optional<std::int64_t> fixed_clock() {
  if (!clock_fixed.load(std::memory_order_relaxed)) return std::nullopt;
  return clock_value.load();
}

int check(Op op) {
  auto& s = seam();
  auto n = s.counts[static_cast<std::size_t>(op)].fetch_add(1, std::memory_order_relaxed) + 1;
  if (!s.armed.load(std::memory_order_relaxed)) return -1;
  std::function<void()> hook;
  {
    std::lock_guard lock(s.mutex);
    for (auto& h : s.hooks) {
      if (h.op == op && n == h.at) hook = std::move(h.run);
    }
    for (const auto& f : s.faults) {
      if (f.op == op && (n == f.at || (f.sticky && n > f.at))) return f.error_code;
    }
  }
  // Outside the lock: the hook may wait for another process, or use the file layer.
  if (hook) hook();
  return -1;
}

}  // namespace pv::files::fault
