// A write's temporary file is its owner's alone until it gets its file's bits; a lock is
// tried a bounded number of times; older builds' fixed temporary names are cleared by age.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pv/files/fault.hpp"
#include "pv/files/replace.hpp"
#include "temp_dir.hpp"

namespace pv::files {
namespace {

using test::exists_nofollow;
using test::TempDir;
using test::write_file;

constexpr TempPattern kSave{"", ".savetmp"};

std::uint32_t mode_of(const stdfs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0xFFFFFFFF;
  return st.st_mode & 07777;
}

// The bits of every entry but `target` in `folder` (the temporary files of the write).
std::map<std::string, std::uint32_t> temp_modes(const stdfs::path& folder, const std::string& target) {
  std::map<std::string, std::uint32_t> out;
  for (const auto& e : stdfs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name != target) out[name] = mode_of(e.path());
  }
  return out;
}

// At every step of the write (its first write, its flush, its rename) the temporary file
// has no bit that its file will not have, and none for others until it is filled.
TEST(PrivateTemp, NoStepShowsTheTextWiderThanItsFile) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> existing;  // the target's bits, when there is one
    ReplaceOptions options;
    TempUse use;
    std::uint32_t expected;
  };
  // The umask as the process has it (read by setting it, then put back at once).
  const ::mode_t mask = ::umask(022);
  ::umask(mask);
  const auto keep = [] {
    ReplaceOptions o;
    o.keep_target_mode = true;
    return o;
  };
  const auto fixed = [](std::uint32_t m) {
    ReplaceOptions o;
    o.mode = m;
    o.mode_required = true;
    return o;
  };
  const std::vector<Case> cases = {
      {"private project", 0600, keep(), TempUse::Fresh, 0600},
      {"project for its group", 0640, keep(), TempUse::Fresh, 0640},
      {"project for everyone", 0644, keep(), TempUse::Fresh, 0644},
      {"owner may only read", 0400, keep(), TempUse::Fresh, 0400},
      {"new file under the umask", std::nullopt, keep(), TempUse::Fresh, 0666u & ~static_cast<std::uint32_t>(mask)},
      {"the caller's bits", 0600, fixed(0755), TempUse::Fresh, 0755},
      {"reused leftover", 0600, keep(), TempUse::Reuse, 0600},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string target = "Plan.pvd";
    if (c.existing) {
      write_file(dir / target, "old");
      ASSERT_EQ(::chmod((dir / target).c_str(), *c.existing), 0);
    }
    if (c.use == TempUse::Reuse) {
      write_file(dir / "Plan.pvd.tmp", "left by an earlier save");
      ASSERT_EQ(::chmod((dir / "Plan.pvd.tmp").c_str(), 0666), 0);
    }
    auto folder = Folder::open(dir.path());
    ASSERT_TRUE(folder);
    fault::Guard guard;
    std::vector<std::pair<std::string, std::map<std::string, std::uint32_t>>> seen;
    for (auto op : {fault::Op::Write, fault::Op::Sync, fault::Op::Rename}) {
      fault::on_nth(op, 1, [&, op] { seen.emplace_back(op == fault::Op::Write ? "filling" : "bits set", temp_modes(dir.path(), target)); });
    }
    const std::string text(1 << 20, 'x');
    auto done = c.use == TempUse::Fresh ? replace_file_unique(*folder, kSave, target, text, c.options)
                                        : replace_file(*folder, "Plan.pvd.tmp", target, text, c.options);
    ASSERT_TRUE(done) << c.name;
    ASSERT_EQ(seen.size(), 3u) << c.name;
    for (const auto& [when, modes] : seen) {
      ASSERT_EQ(modes.size(), 1u) << c.name << ": one temporary file";
      const std::uint32_t m = modes.begin()->second;
      EXPECT_EQ(m & ~c.expected, 0u) << c.name << " (" << when << "): " << std::oct << m;
      if (when == "filling") {
        EXPECT_EQ(m & 077, 0u) << c.name << ": readable by others while filled: " << std::oct << m;
      } else {
        EXPECT_EQ(m, c.expected) << c.name << ": its file's bits before the rename";
      }
    }
    EXPECT_EQ(mode_of(dir / target), c.expected) << c.name;
  }
}

// Another process holds the lock (and never lets go): the lock is tried exactly the bound's
// number of times, never waited on, and the failure says someone else holds it.
TEST(BoundedLock, AHeldLockIsTriedTheBoundsNumberOfTimes) {
  TempDir dir;
  int held[2], done[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    auto mine = Folder::open(dir.path());
    if (!mine || ::flock(mine->fd(), LOCK_EX) != 0) ::_exit(1);
    (void)!::write(held[1], "h", 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  fault::Guard guard;
  fault::skip_pauses(true);
  for (unsigned tries : {1u, 3u, kLockWait.tries}) {
    fault::reset();
    auto locked = folder->lock_exclusive(LockWait{tries, 1000});
    ASSERT_FALSE(locked) << tries;
    EXPECT_TRUE(is_held_elsewhere(locked.error())) << locked.error().text();
    EXPECT_EQ(fault::calls(fault::Op::Lock), tries);
  }
  fault::skip_pauses(false);
  (void)!::write(done[1], "d", 1);
  int status = 0;
  ::waitpid(holder, &status, 0);
  // Let go: taken at the first try.
  fault::reset();
  EXPECT_TRUE(folder->lock_exclusive());
  EXPECT_EQ(fault::calls(fault::Op::Lock), 1u);
  for (int fd : {held[0], held[1], done[0], done[1]}) ::close(fd);
}

// Busy tries (the seam answers EWOULDBLOCK) then a free one; any other failure ends it at once.
TEST(BoundedLock, BusyTriesAreRetriedOtherFailuresAreNot) {
  TempDir dir;
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  fault::Guard guard;
  fault::skip_pauses(true);
  fault::fail_nth(fault::Op::Lock, 1, EWOULDBLOCK);
  fault::fail_nth(fault::Op::Lock, 2, EWOULDBLOCK);
  EXPECT_TRUE(folder->lock_exclusive(LockWait{3, 1000}));
  EXPECT_EQ(fault::calls(fault::Op::Lock), 3u);
  fault::reset();
  fault::skip_pauses(true);
  fault::fail_nth(fault::Op::Lock, 1, ENOLCK);
  auto failed = folder->lock_exclusive(LockWait{5, 1000});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ENOLCK);
  EXPECT_EQ(fault::calls(fault::Op::Lock), 1u);
  fault::skip_pauses(false);
}

// What older builds left at a fixed name goes once no one wrote it for the idle time; a
// younger one, and anything that is not a regular file, stays.
TEST(FixedTemps, OnlyAnIdleRegularFileGoes) {
  constexpr std::int64_t kSecond = 1000000000;
  const std::int64_t now = std::int64_t{1'800'000'000} * kSecond;
  struct Case {
    const char* name;
    void (*plant)(const stdfs::path& at);
    std::int64_t age_ns;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"idle an hour and a second", [](const stdfs::path& p) { write_file(p, "half"); }, kFixedTempIdleNs + kSecond, true},
      {"written a minute ago", [](const stdfs::path& p) { write_file(p, "half"); }, 60 * kSecond, false},
      {"written in the future", [](const stdfs::path& p) { write_file(p, "half"); }, -3600 * kSecond, false},
      {"a folder", [](const stdfs::path& p) { stdfs::create_directory(p); }, 2 * kFixedTempIdleNs, false},
      {"a FIFO", [](const stdfs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 2 * kFixedTempIdleNs, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto at = dir / "Plan.pvd.savetmp";
    c.plant(at);
    ASSERT_TRUE(set_mtime(at, now - c.age_ns)) << c.name;
    auto folder = Folder::open(dir.path());
    ASSERT_TRUE(folder);
    fault::Guard guard;
    fault::fix_clock(now);
    remove_stale_fixed_temps(*folder, {"Plan.pvd.savetmp", "Other.pvd.savetmp"});
    fault::fix_clock(std::nullopt);
    EXPECT_EQ(!exists_nofollow(at), c.removed) << c.name;
  }
}

}  // namespace
}  // namespace pv::files
