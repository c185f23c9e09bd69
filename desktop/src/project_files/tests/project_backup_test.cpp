#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/files/replace.hpp"

namespace pv::project_files {
namespace {

using test::copies_in;
using test::copy_name;
using test::exists_nofollow;
using test::Home;
using test::listing;
using test::read_file;
using test::write_file;

// Names in the folder that hold ".savetmp": temporary files left behind.
std::vector<std::string> temporaries_in(const stdfs::path& folder) {
  std::vector<std::string> out;
  for (const auto& name : listing(folder)) {
    if (name.find(".savetmp") != std::string::npos) out.push_back(name);
  }
  return out;
}

TEST(BackupCopyPath, NamesKeepStemAndExtensionAsWritten) {
  struct Case {
    const char* project;
    std::uint32_t n;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"/p/Plan.pvd", 1, "/p/Plan (Backup 1).pvd"},
      {"/p/Plan.pvd", 20, "/p/Plan (Backup 20).pvd"},
      {"/p/Plan.rev.PVD", 1, "/p/Plan.rev (Backup 1).PVD"},
      {"/p/..pvd", 2, "/p/. (Backup 2).pvd"},
      {"/p/.pvd", 1, std::nullopt},
      {"/p/Plan", 1, std::nullopt},
      {"/p/Pl\xE4n.pvd", 1, std::nullopt},
      {"/p/Plan.p\xFF", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    auto p = backup_copy_path(c.project, c.n);
    ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.project;
    if (p) {
      EXPECT_EQ(p->native(), *c.expected) << c.project;
    }
  }
  EXPECT_EQ(append_savetmp_suffix("/p/Plan (Backup 1).pvd").native(), "/p/Plan (Backup 1).pvd.savetmp");
}

TEST(ProjectBackup, RotationKeepsTheWantedCopiesNewestFirst) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> present;
    std::uint32_t copies;
    std::map<std::uint32_t, std::string> expected;  // "P" is the project
  };
  auto c = [](std::uint32_t n) { return "copy " + std::to_string(n); };
  std::vector<std::uint32_t> one_to_twenty;
  std::map<std::uint32_t, std::string> shifted_twenty = {{1, "P"}};
  for (std::uint32_t n = 1; n <= 20; ++n) one_to_twenty.push_back(n);
  for (std::uint32_t n = 2; n <= 20; ++n) shifted_twenty[n] = c(n - 1);
  auto with_high = one_to_twenty;
  with_high.push_back(21);
  with_high.push_back(25);
  auto shifted_high = shifted_twenty;
  shifted_high[21] = c(21);
  shifted_high[25] = c(25);

  const std::vector<Case> cases = {
      {"no copies yet", {}, 2, {{1, "P"}}},
      {"three of five", {1, 2, 3, 4, 5}, 3, {{1, "P"}, {2, c(1)}, {3, c(2)}}},
      {"gap at one", {2}, 3, {{1, "P"}, {3, c(2)}}},
      {"one copy clears all twenty", one_to_twenty, 1, {{1, "P"}}},
      {"twenty shifts nineteen", one_to_twenty, 20, shifted_twenty},
      {"copies above twenty untouched", with_high, 20, shifted_high},
      {"surplus above the wanted number removed", {1, 7, 20}, 5, {{1, "P"}, {2, c(1)}}},
  };
  for (const auto& cs : cases) {
    Home home;
    const auto project = home.documents / "Plan.pvd";
    write_file(project, "P");
    for (auto n : cs.present) write_file(home.documents / copy_name(n), c(n));
    auto r = backup_project_file(project.native(), cs.copies, home.context());
    ASSERT_TRUE(r) << cs.name << ": " << r.error();
    EXPECT_TRUE(r->created) << cs.name;
    EXPECT_EQ(copies_in(home.documents), cs.expected) << cs.name;
    EXPECT_EQ(read_file(project), "P") << cs.name;
    EXPECT_TRUE(temporaries_in(home.documents).empty()) << cs.name;
  }
}

// A copy of the text that copy 1 already holds keeps no version: nothing moves (copies
// beyond the wanted number still go), and the answer says the copy is there.
TEST(ProjectBackup, ACopyEqualToTheNewestIsNotTakenAgain) {
  struct Case {
    const char* name;
    std::string copy1;
    std::uint32_t copies;
    std::map<std::uint32_t, std::string> expected;
  };
  const std::vector<Case> cases = {
      {"equal", "P", 3, {{1, "P"}, {2, "copy 2"}, {3, "copy 3"}}},
      {"equal, fewer copies wanted", "P", 2, {{1, "P"}, {2, "copy 2"}}},
      {"one byte more", "P\n", 3, {{1, "P"}, {2, "P\n"}, {3, "copy 2"}}},
      {"same size, other bytes", "Q", 3, {{1, "P"}, {2, "Q"}, {3, "copy 2"}}},
      {"empty copy", "", 3, {{1, "P"}, {2, ""}, {3, "copy 2"}}},
  };
  for (const auto& c : cases) {
    Home home;
    const auto project = home.documents / "Plan.pvd";
    write_file(project, "P");
    write_file(home.documents / copy_name(1), c.copy1);
    write_file(home.documents / copy_name(2), "copy 2");
    write_file(home.documents / copy_name(3), "copy 3");
    for (int run = 0; run < 2; ++run) {
      auto r = backup_project_file(project.native(), c.copies, home.context());
      ASSERT_TRUE(r) << c.name << ": " << r.error();
      // Written only when copy 1 held another text, on the first run alone.
      const bool written = run == 0 && c.copy1 != "P";
      EXPECT_EQ(r->created, written) << c.name << " run " << run;
      EXPECT_EQ(r->already_kept, !written) << c.name << " run " << run;
    }
    EXPECT_EQ(copies_in(home.documents), c.expected) << c.name << " (backed up twice)";
  }

  // A large project equal up to its last byte is still a new version.
  Home home;
  std::string big(3 << 20, 'b');
  write_file(home.documents / copy_name(1), big);
  big.back() = 'c';
  write_file(home.documents / "Plan.pvd", big);
  ASSERT_TRUE(backup_project_file((home.documents / "Plan.pvd").native(), 3, home.context()));
  EXPECT_EQ(copies_in(home.documents).size(), 2u);
  EXPECT_TRUE(read_file(home.documents / copy_name(1)) == big);
}

TEST(ProjectBackup, ArgumentsAndTargetChecksAnswerBeforeAnythingIsTouched) {
  Home home;
  write_file(home.documents / "Plan.pvd", "P");
  write_file(home.documents / copy_name(1), "old 1");
  write_file(home.outside / "Plan.pvd", "P");
  const std::string out = stdfs::canonical(home.outside).native();
  struct Case {
    const char* name;
    std::string path;
    std::uint32_t copies;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"zero copies", (home.documents / "Plan.pvd").native(), 0,
       "the number of backup copies must be between 1 and 20"},
      {"twenty-one copies", (home.documents / "Plan.pvd").native(), 21,
       "the number of backup copies must be between 1 and 20"},
      {"not a project", (home.documents / "Plan.txt").native(), 3, "save target must be a .pvd project file"},
      {"no parent", "Plan.pvd", 3, "target path has no parent directory"},
      {"missing folder", (home.documents / "gone/Plan.pvd").native(), 3,
       "save directory is not accessible: No such file or directory (os error 2)"},
      {"outside the roots", (home.outside / "Plan.pvd").native(), 3,
       "save path is outside the allowed file-system scope: " + out + "/Plan.pvd"},
  };
  for (const auto& c : cases) {
    auto before = listing(home.documents);
    auto r = backup_project_file(c.path, c.copies, home.context());
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.expected) << c.name;
    EXPECT_EQ(listing(home.documents), before) << c.name;
    EXPECT_EQ(read_file(home.documents / copy_name(1)), "old 1") << c.name;
  }
  for (std::uint32_t copies : {1u, 20u}) {
    auto r = backup_project_file((home.documents / "Plan.pvd").native(), copies, home.context());
    EXPECT_TRUE(r) << copies;
  }
}

TEST(ProjectBackup, MissingProjectAnswersNotCreatedAndLeavesCopies) {
  Home home;
  write_file(home.documents / copy_name(1), "c1");
  write_file(home.documents / copy_name(4), "c4");
  auto r = backup_project_file((home.documents / "Plan.pvd").native(), 2, home.context());
  ASSERT_TRUE(r) << r.error();
  EXPECT_FALSE(r->created);
  EXPECT_EQ(to_json(*r).dump(), R"({"created":false})");
  EXPECT_EQ(copies_in(home.documents), (std::map<std::uint32_t, std::string>{{1, "c1"}, {4, "c4"}}));
}

TEST(ProjectBackup, ExtensionCaseAndAttributesAreKept) {
  Home home;
  const auto project = home.documents / "Plan.rev.PVD";
  write_file(project, "rev");
  ::chmod(project.c_str(), 0640);
  ASSERT_TRUE(set_mtime(project, 1'600'000'000'000'000'000LL));
  auto r = backup_project_file(project.native(), 3, home.context());
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->created);
  EXPECT_EQ(to_json(*r).dump(), R"({"created":true})");
  const auto copy = home.documents / "Plan.rev (Backup 1).PVD";
  EXPECT_EQ(read_file(copy), "rev");
  auto info = lstat(copy);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mode, 0640u);
  EXPECT_EQ(info->mtime_ns, 1'600'000'000'000'000'000LL);
  EXPECT_TRUE(temporaries_in(home.documents).empty());
}

// Whatever sits at the name the copy would take first is passed over, never opened or
// removed, and the copy is made under the next name.
TEST(ProjectBackup, AnythingAtTheTemporaryCopyNameIsPassedOver) {
  constexpr std::int64_t kNow = 1'765'432'109'876'543'210LL;
  const auto cases = pv::project_files::test::planted_at_temporary_name();
  for (const auto& c : cases) {
    Home home;
    const auto victim = home.outside / "victim";
    write_file(victim, "precious");
    write_file(home.documents / "Plan.pvd", "now");
    const auto first = home.documents / temp_name(kProjectTempPattern, copy_name(1), ::getpid(), kNow);
    c.plant(first, victim);
    fault::fix_clock(kNow);
    auto r = backup_project_file((home.documents / "Plan.pvd").native(), 3, home.context());
    fault::fix_clock(std::nullopt);
    EXPECT_EQ(read_file(victim), "precious") << c.name;
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(read_file(home.documents / copy_name(1)), "now") << c.name;
    EXPECT_TRUE(exists_nofollow(first)) << c.name;
    EXPECT_EQ(temporaries_in(home.documents), std::vector<std::string>{first.filename().string()}) << c.name;
  }
}

TEST(ProjectBackup, OnlyARegularProjectFileIsCopied) {
  struct Case {
    const char* name;
    std::function<void(const stdfs::path&, const Home&)> make;
  };
  const std::vector<Case> cases = {
      {"folder", [](const stdfs::path& p, const Home&) { stdfs::create_directory(p); }},
      {"link to a project",
       [](const stdfs::path& p, const Home& h) {
         write_file(h.documents / "Real.pvd", "real");
         stdfs::create_symlink(h.documents / "Real.pvd", p);
       }},
      {"FIFO", [](const stdfs::path& p, const Home&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    Home home;
    test::WarningCapture warnings;
    const auto project = home.documents / "Plan.pvd";
    c.make(project, home);
    write_file(home.documents / copy_name(1), "c1");
    auto r = backup_project_file(project.native(), 3, home.context());
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), "the backup copy could not be written") << c.name;
    EXPECT_EQ(copies_in(home.documents), (std::map<std::uint32_t, std::string>{{1, "c1"}})) << c.name;
    auto records = warnings.records();
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].first, "app_lib");
    EXPECT_EQ(records[0].second, "could not keep a backup copy of " + stdfs::canonical(home.documents).native() +
                                     "/Plan.pvd: the project path is not a regular file")
        << c.name;
  }
}

// Each step's failure through the seam: the answer, the log line and what is left. The
// new copy is written whole before any older copy moves, so a copy that cannot be made
// (the project unreadable, the disk full, the flush failing) shifts nothing and drops nothing;
// a move or rename that fails later puts the copies back (less the oldest, already dropped).
TEST(ProjectBackup, FaultsStopTheRotationWhereTheyHappen) {
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;
    int error_code;
    std::string log_error;
    std::map<std::uint32_t, std::string> left;
  };
  const std::map<std::uint32_t, std::string> untouched = {
      {1, "copy 1"}, {2, "copy 2"}, {3, "copy 3"}, {4, "copy 4"}};
  // Present before each run: copies 1 to 4; copies = 3.
  const std::vector<Case> cases = {
      {"project cannot be opened", fault::Op::Open, 1, EIO, "Input/output error (os error 5)", untouched},
      {"temporary copy cannot be created", fault::Op::Open, 4, EACCES, "Permission denied (os error 13)", untouched},
      {"project cannot be read", fault::Op::Read, 1, EIO, "Input/output error (os error 5)", untouched},
      {"copy cannot be written", fault::Op::Write, 1, ENOSPC, "No space left on device (os error 28)", untouched},
      {"copy cannot be flushed", fault::Op::Sync, 1, EIO, "Input/output error (os error 5)", untouched},
      {"surplus copy cannot be removed", fault::Op::Unlink, 2, EACCES, "Permission denied (os error 13)",
       {{1, "copy 1"}, {2, "copy 2"}, {3, "copy 3"}}},  // only present copies are removed: 4 went, 3 refused
      {"copy cannot be moved up", fault::Op::Rename, 1, EBUSY, "Device or resource busy (os error 16)",
       {{1, "copy 1"}, {2, "copy 2"}}},
      // Copy 1 got its second name as copy 2, copy 2 had moved to 3: both put back.
      {"copy cannot be renamed into place", fault::Op::Rename, 2, EACCES, "Permission denied (os error 13)",
       {{1, "copy 1"}, {2, "copy 2"}}},
  };
  for (const auto& c : cases) {
    Home home;
    test::WarningCapture warnings;
    const auto project = home.documents / "Plan.pvd";
    write_file(project, "P");
    for (std::uint32_t n = 1; n <= 4; ++n) write_file(home.documents / copy_name(n), "copy " + std::to_string(n));
    fault::Guard guard;
    fault::fail_nth(c.op, c.nth, c.error_code);
    auto r = backup_project_file(project.native(), 3, home.context());
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), "the backup copy could not be written") << c.name;
    EXPECT_EQ(copies_in(home.documents), c.left) << c.name;
    EXPECT_EQ(read_file(project), "P") << c.name;
    EXPECT_TRUE(temporaries_in(home.documents).empty()) << c.name;
    auto records = warnings.records();
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].second, "could not keep a backup copy of " + stdfs::canonical(project).native() + ": " +
                                     c.log_error)
        << c.name;
  }
}

// Backups from three threads, each after a save of its own text: they never interleave,
// so the four copies are four different versions that were saved, newest first.
TEST(ProjectBackup, ConcurrentBackupsOfOneProjectKeepEveryCopy) {
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "start");
  auto context = home.context();
  std::atomic<int> failures{0};
  std::mutex saved_mutex;
  std::set<std::string> saved = {"start"};
  auto worker = [&](int id) {
    for (int i = 0; i < 40; ++i) {
      const std::string text = "thread " + std::to_string(id) + " save " + std::to_string(i);
      {
        std::lock_guard lock(saved_mutex);
        saved.insert(text);
      }
      if (!save_project_atomic(project.native(), text, context)) failures += 1;
      if (!backup_project_file(project.native(), 4, context)) failures += 1;
    }
  };
  std::thread a(worker, 1), b(worker, 2), c(worker, 3);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(failures.load(), 0);
  auto copies = copies_in(home.documents);
  ASSERT_EQ(copies.size(), 4u);
  std::set<std::string> distinct;
  for (const auto& [n, text] : copies) {
    EXPECT_TRUE(saved.contains(text)) << n << ": " << text;
    distinct.insert(text);
  }
  EXPECT_EQ(distinct.size(), 4u) << "a copy was taken twice or lost";
  EXPECT_EQ(listing(home.documents).size(), 5u);  // the project and its four copies
}

// A folder that the (unprivileged) user cannot write: the rotation stops at its
// first removal and nothing changes.
TEST(ProjectBackup, RealReadOnlyFolder) {
  Home home;
  ::chmod(home.dir.path().c_str(), 0755);
  const auto folder = home.documents / "locked";
  stdfs::create_directories(folder);
  write_file(folder / "Plan.pvd", "P");
  write_file(folder / copy_name(1), "c1");
  write_file(folder / copy_name(3), "c3");
  // The user's own project, in a folder the user may not write.
  if (::geteuid() == 0) (void)!::chown((folder / "Plan.pvd").c_str(), 65534, 65534);
  ::chmod(folder.c_str(), 0555);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int code = test::in_child([&]() -> int {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 77;
    test::WarningCapture warnings;
    auto r = backup_project_file((folder / "Plan.pvd").native(), 2, home.context());
    auto records = warnings.records();
    test::send(pipe_fds[1], (r ? std::string("ok") : r.error()) + "\n" +
                                (records.empty() ? std::string() : records[0].second));
    return 0;
  });
  ::close(pipe_fds[1]);
  std::string answer = test::receive_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  ::chmod(folder.c_str(), 0755);
  if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(answer, "the backup copy could not be written\ncould not keep a backup copy of " +
                        stdfs::canonical(folder).native() + "/Plan.pvd: Permission denied (os error 13)");
  EXPECT_EQ(copies_in(folder), (std::map<std::uint32_t, std::string>{{1, "c1"}, {3, "c3"}}));
}

}  // namespace
}  // namespace pv::project_files
