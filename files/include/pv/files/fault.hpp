#pragma once
// Test seam of the file layer: make the Nth call of one kind of operation fail
// with a chosen errno, to drive every failure path on purpose. Unarmed, it costs
// one relaxed atomic load per operation.
#include <cstdint>
#include <functional>
#include <optional>

namespace pv::files::fault {

enum class Op : unsigned {
  Canonical,  // realpath
  Stat,       // lstat, stat, fstat, fstatat
  Open,       // open of a file (read, write, create)
  OpenDir,    // open of a folder for a listing or a flush
  ReadDir,    // one step of a listing
  Read,       // one read of file contents
  Write,      // one write of file contents; errno 0 makes it accept zero bytes
  Sync,       // fsync of a file or folder
  Chmod,      // fchmod, futimens
  Rename,
  Unlink,
  RemoveDir,
  MakeDir,
  Link,       // a second name for a file (linkat)
  Lock,       // one try for an advisory lock (flock without waiting)
  Count,
};

// The nth call of `op` from now on (1 = the next one) fails with `error_code`.
// With `sticky`, that call and every later one fail.
void fail_nth(Op op, std::uint64_t nth, int error_code, bool sticky = false);
// The nth call of `op` from now on first runs `hook`, then goes ahead. A test holds a
// writer mid-way with it (a pipe handshake in the hook), with no timing involved.
void on_nth(Op op, std::uint64_t nth, std::function<void()> hook);
// Disarms every fault and restarts the counting.
void reset();
// Calls of `op` since the last reset.
std::uint64_t calls(Op op);

// Opens below a folder one component at a time, as on a kernel without openat2.
void use_component_walk(bool on);
bool component_walk();

// now_ns() answers `ns` until cleared (nullopt), so tests know time-stamped names.
void fix_clock(std::optional<std::int64_t> ns);
std::optional<std::int64_t> fixed_clock();

// The pause between two tries for a lock is skipped while set: the tries themselves, and
// what the seam makes them answer, stay the same.
void skip_pauses(bool on);
bool pauses_skipped();

// For the file layer: counts the call; the errno to fail it with, or -1 to let it run.
int check(Op op);

// Disarms on scope exit.
struct Guard {
  Guard() { reset(); }
  ~Guard() { reset(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

}  // namespace pv::files::fault
