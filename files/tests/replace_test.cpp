#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pv/files/fault.hpp"
#include "pv/files/replace.hpp"
#include "temp_dir.hpp"

namespace pv::files {
namespace {

using test::exists_nofollow;
using test::read_file;
using test::TempDir;
using test::write_file;

// Whatever was left at a reused temporary name: the target gets the new contents, the
// thing at the name is gone as an entry, and whatever it led to is untouched.
TEST(ReplaceFile, ALeftoverIsReusedOnlyWhenItIsAPlainFileOfItsOwn) {
  struct Case {
    const char* name;
    void (*plant)(const stdfs::path& temp, const stdfs::path& victim);
  };
  const std::vector<Case> cases = {
      {"nothing", [](const stdfs::path&, const stdfs::path&) {}},
      {"plain leftover", [](const stdfs::path& t, const stdfs::path&) { write_file(t, "half written"); }},
      {"symbolic link", [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_symlink(v, t); }},
      {"dangling link", [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_symlink(v.string() + "-x", t); }},
      {"hard link", [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_hard_link(v, t); }},
      {"empty folder", [](const stdfs::path& t, const stdfs::path&) { stdfs::create_directory(t); }},
      {"FIFO", [](const stdfs::path& t, const stdfs::path&) { ::mkfifo(t.c_str(), 0600); }},
  };
  for (bool walk : {false, true}) {
    test::WalkMode mode(walk);
    for (const auto& c : cases) {
      TempDir dir;
      const auto victim = dir / "victim";
      write_file(victim, "precious");
      write_file(dir / "Plan.pvd", "old");
      c.plant(dir / "Plan.pvd.savetmp", victim);
      auto folder = Folder::open(dir.path());
      ASSERT_TRUE(folder);
      auto r = replace_file(*folder, "Plan.pvd.savetmp", "Plan.pvd", std::string_view("new"));
      ASSERT_TRUE(r) << c.name << ": " << r.error().error.text();
      EXPECT_EQ(read_file(dir / "Plan.pvd"), "new") << c.name;
      EXPECT_EQ(read_file(victim), "precious") << c.name;
      EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(dir / "Plan.pvd.savetmp"))) << c.name;
      struct stat st {};
      ASSERT_EQ(::stat((dir / "Plan.pvd").c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, 1u) << c.name << ": the target shares its file with another name";
    }
  }
}

// Each step reports itself; a failed fill leaves the temporary file only when asked.
TEST(ReplaceFile, TheFailedStepIsReported) {
  struct Case {
    fault::Op op;
    ReplaceStep step;
  };
  const std::vector<Case> cases = {{fault::Op::Open, ReplaceStep::Create},
                                   {fault::Op::Write, ReplaceStep::Write},
                                   {fault::Op::Sync, ReplaceStep::Sync},
                                   {fault::Op::Rename, ReplaceStep::Rename}};
  for (bool keep : {false, true}) {
    for (const auto& c : cases) {
      TempDir dir;
      write_file(dir / "t", "old");
      auto folder = Folder::open(dir.path());
      ASSERT_TRUE(folder);
      ReplaceOptions options;
      options.keep_temp_after_failed_fill = keep;
      fault::Guard guard;
      fault::fail_nth(c.op, 1, EIO);
      auto r = replace_file(*folder, "t.tmp", "t", std::string_view("new"), options);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().step, c.step);
      EXPECT_EQ(r.error().error.code, EIO);
      EXPECT_EQ(read_file(dir / "t"), "old");
      const bool fill_step = c.step == ReplaceStep::Write || c.step == ReplaceStep::Sync;
      EXPECT_EQ(stdfs::exists(dir / "t.tmp"), keep && fill_step) << static_cast<int>(c.step);
    }
  }
}

constexpr TempPattern kSave{"", ".savetmp"};
constexpr TempPattern kHidden{".", ".tmp"};

std::vector<std::string> names_in(const stdfs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : stdfs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(TempNames, NameAndOwnerReadBackForAnyTimeLength) {
  EXPECT_EQ(temp_name(kSave, "Plan.pvd", 4711, 1'765'432'109'876'543'210LL),
            "Plan.pvd.4711.1765432109876543210.savetmp");
  EXPECT_EQ(temp_name(kHidden, "A.dxf", 7, -5), ".A.dxf.7.0.tmp") << "a clock before 1970 counts as 0";
  EXPECT_EQ(temp_name(kSave, "Pl\xE4n.pvd", 1, 2), "Pl\xEF\xBF\xBDn.pvd.1.2.savetmp");
  const std::string long_name = std::string(250, 'p') + ".pvd";
  const auto shortened = temp_name(kSave, long_name, 4194304, 1'765'432'109'876'543'210LL);
  EXPECT_EQ(shortened.size(), kMaxEntryName);
  EXPECT_TRUE(shortened.starts_with(std::string(200, 'p')));

  struct Case {
    const char* name;
    std::string text;
    std::optional<std::int64_t> owner;
  };
  const std::vector<Case> cases = {
      {"19 digits", "Plan.pvd.42.1765432109876543210.savetmp", 42},
      {"a clock of 1999", "Plan.pvd.42.946684799000000000.savetmp", 42},
      {"one digit", "Plan.pvd.42.5.savetmp", 42},
      {"zero", "Plan.pvd.42.0.savetmp", 42},
      {"the other target", "Plan (Backup 1).pvd.42.5.savetmp", 42},
      {"shortened name", shortened, 4194304},
      {"leading zero in the time", "Plan.pvd.42.05.savetmp", std::nullopt},
      {"leading zero in the id", "Plan.pvd.042.5.savetmp", std::nullopt},
      {"time beyond 64 bits", "Plan.pvd.42.99999999999999999999.savetmp", std::nullopt},
      {"id zero", "Plan.pvd.0.5.savetmp", std::nullopt},
      {"no time", "Plan.pvd.42.savetmp", std::nullopt},
      {"the fixed name of old", "Plan.pvd.savetmp", std::nullopt},
      {"another project", "Other.pvd.42.5.savetmp", std::nullopt},
      {"more after the tail", "Plan.pvd.42.5.savetmp.x", std::nullopt},
      {"letters in the time", "Plan.pvd.42.5a.savetmp", std::nullopt},
  };
  const std::vector<std::string> targets = {"Plan.pvd", "Plan (Backup 1).pvd", long_name};
  for (const auto& c : cases) EXPECT_EQ(temp_name_owner(kSave, c.text, targets), c.owner) << c.name;
  EXPECT_EQ(temp_name_owner(kHidden, ".A.dxf.7.3.tmp", {"A.dxf"}), 7);
  EXPECT_EQ(temp_name_owner(kHidden, "A.dxf.7.3.tmp", {"A.dxf"}), std::nullopt);
}

// A taken name (by anything) is passed over, never opened; threads of one process at one
// clock tick each get a file of their own.
TEST(TempNames, EachWriteGetsAFileOfItsOwn) {
  TempDir dir;
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  constexpr std::int64_t kNow = 1'000;
  fault::fix_clock(kNow);
  const auto taken = dir / temp_name(kSave, "Plan.pvd", ::getpid(), kNow);
  stdfs::create_symlink(dir / "victim", taken);
  constexpr int kThreads = 8;
  std::vector<std::string> names(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      auto made = create_unique_temp(*folder, kSave, "Plan.pvd");
      if (made) names[static_cast<std::size_t>(i)] = made->second;
    });
  }
  for (auto& t : threads) t.join();
  fault::fix_clock(std::nullopt);
  const std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads));
  EXPECT_FALSE(distinct.contains(taken.filename().string()));
  EXPECT_FALSE(distinct.contains(""));
  EXPECT_FALSE(stdfs::exists(dir / "victim")) << "the link was never followed";
  EXPECT_TRUE(stdfs::is_symlink(taken));
}

// Whatever step fails, the write's own temporary file goes with it.
TEST(TempNames, AFailedWriteRemovesItsTemporaryFile) {
  for (auto op : {fault::Op::Open, fault::Op::Write, fault::Op::Sync, fault::Op::Rename}) {
    TempDir dir;
    write_file(dir / "t", "old");
    auto folder = Folder::open(dir.path());
    ASSERT_TRUE(folder);
    fault::Guard guard;
    fault::fail_nth(op, 1, ENOSPC);
    ReplaceOptions options;
    options.keep_temp_after_failed_fill = true;  // means nothing for a name of its own
    auto r = replace_file_unique(*folder, kSave, "t", std::string_view("new"), options);
    ASSERT_FALSE(r) << static_cast<int>(op);
    EXPECT_EQ(read_file(dir / "t"), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t"}) << static_cast<int>(op);
  }
  // The caller's step before the rename: its failure also keeps the target and removes the file.
  TempDir dir;
  write_file(dir / "t", "old");
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  ReplaceOptions options;
  bool whole = false;
  options.before_rename = [&]() -> IoResult<Unit> {
    auto names = names_in(dir.path());
    whole = names.size() == 2 && read_file(dir / (names[0] == "t" ? names[1] : names[0])) == "new";
    return fail(IoError::from_errno(EBUSY));
  };
  auto r = replace_file_unique(*folder, kSave, "t", std::string_view("new"), options);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().step, ReplaceStep::Prepare);
  EXPECT_TRUE(whole) << "the temporary file is whole before the caller's step";
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t"});
}

// Leftovers of processes that are gone are removed; a live process's stay, as do links
// and names that are not exactly the pattern's.
TEST(TempNames, StaleTemporariesOfEndedProcessesAreRemoved) {
  TempDir dir;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::vector<std::string> removed = {"t." + dead + ".1765432109876543210.savetmp", "t." + dead + ".7.savetmp"};
  const std::vector<std::string> kept = {"t." + std::to_string(::getpid()) + ".7.savetmp",
                                         "t." + std::to_string(::getppid()) + ".7.savetmp", "u." + dead + ".7.savetmp",
                                         "t." + dead + ".07.savetmp"};
  for (const auto& n : removed) write_file(dir / n, "x");
  for (const auto& n : kept) write_file(dir / n, "x");
  stdfs::create_symlink(dir / "t", dir / ("t." + dead + ".8.savetmp"));
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  remove_stale_temps(*folder, kSave, {"t"});
  for (const auto& n : removed) EXPECT_FALSE(exists_nofollow(dir / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(exists_nofollow(dir / n)) << n;
  EXPECT_TRUE(exists_nofollow(dir / ("t." + dead + ".8.savetmp")));
}

// The seam's hook runs at the chosen call, and the call then goes ahead.
TEST(FaultSeam, AHookRunsAtTheChosenCall) {
  TempDir dir;
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  fault::Guard guard;
  std::vector<std::string> seen;
  fault::on_nth(fault::Op::Rename, 1, [&] { seen = names_in(dir.path()); });
  ASSERT_TRUE(replace_file_unique(*folder, kSave, "t", std::string_view("new")));
  ASSERT_EQ(seen.size(), 1u) << "only the temporary file, before its rename";
  EXPECT_TRUE(seen[0].starts_with("t."));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t"});
  EXPECT_EQ(read_file(dir / "t"), "new");
}

// A folder's lock: while one process holds it another cannot take it, and tries again
// until the first one's descriptor closes.
TEST(FolderLock, ASecondProcessWaitsUntilTheFirstLetsGo) {
  TempDir dir;
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);
  ASSERT_TRUE(folder->lock_exclusive());
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  int released[2];
  ASSERT_EQ(::pipe(released), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(folder->fd());  // the parent's lock lives on in every copy of its descriptor
    auto mine = Folder::open(dir.path());
    if (!mine) ::_exit(1);
    char c = ::flock(mine->fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 'b' : 'f';
    (void)!::write(report[1], &c, 1);
    // Its second try comes only once the parent has let go: no timing involved.
    fault::on_nth(fault::Op::Lock, 2, [&] { (void)!::read(released[0], &c, 1); });
    fault::skip_pauses(true);
    if (!mine->lock_exclusive()) ::_exit(1);
    c = 'l';
    (void)!::write(report[1], &c, 1);
    ::_exit(0);
  }
  ::close(report[1]);
  char c = 0;
  ASSERT_EQ(::read(report[0], &c, 1), 1);
  EXPECT_EQ(c, 'b') << "the lock was free while held";
  folder = Folder{};  // closing the descriptor lets go
  ASSERT_EQ(::write(released[1], "r", 1), 1);
  ASSERT_EQ(::read(report[0], &c, 1), 1);
  EXPECT_EQ(c, 'l');
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(report[0]);
  ::close(released[0]);
  ::close(released[1]);
}

}  // namespace
}  // namespace pv::files
