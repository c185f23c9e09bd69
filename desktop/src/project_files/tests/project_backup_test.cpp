#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "helpers.hpp"

namespace pv::project_files {
namespace {

using test::exists_nofollow;
using test::Home;
using test::listing;
using test::read_file;
using test::write_file;

std::string copy_name(std::uint32_t n) { return "Plan (Backup " + std::to_string(n) + ").pvd"; }

// Numbered copies present in the folder, with their contents.
std::map<std::uint32_t, std::string> copies_in(const stdfs::path& folder) {
  std::map<std::uint32_t, std::string> out;
  for (std::uint32_t n = 1; n <= 30; ++n) {
    auto p = folder / copy_name(n);
    if (exists_nofollow(p)) out[n] = read_file(p);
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
    EXPECT_FALSE(exists_nofollow(home.documents / (copy_name(1) + ".savetmp"))) << cs.name;
  }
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
  write_file(home.documents / "Plan.rev (Backup 1).PVD.savetmp", "leftover");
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
  EXPECT_FALSE(exists_nofollow(home.documents / "Plan.rev (Backup 1).PVD.savetmp"));
}

// The copy's temporary name: a link, a FIFO or an empty folder there goes as an entry and
// the copy is made; a folder that holds something is left and the backup fails.
TEST(ProjectBackup, AnythingPlantedAtTheTemporaryCopyIsRemovedAsAnEntry) {
  const auto cases = pv::project_files::test::planted_at_temporary_name();
  for (const auto& c : cases) {
    Home home;
    const auto victim = home.outside / "victim";
    write_file(victim, "precious");
    write_file(home.documents / "Plan.pvd", "now");
    const auto temp = home.documents / (copy_name(1) + ".savetmp");
    c.plant(temp, victim);
    auto r = backup_project_file((home.documents / "Plan.pvd").native(), 3, home.context());
    EXPECT_EQ(read_file(victim), "precious") << c.name;
    if (c.taken) {
      ASSERT_TRUE(r) << c.name << ": " << r.error();
      EXPECT_EQ(read_file(home.documents / copy_name(1)), "now") << c.name;
      EXPECT_FALSE(exists_nofollow(temp)) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), "the backup copy could not be written") << c.name;
      EXPECT_EQ(read_file(temp / "mine.txt"), "user's") << c.name;
    }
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

// Each step's failure through the seam: the answer, the log line and what is left.
TEST(ProjectBackup, FaultsStopTheRotationWhereTheyHappen) {
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;
    int error_code;
    std::string log_error;
    std::map<std::uint32_t, std::string> left;
  };
  // Present before each run: copies 1 to 4; copies = 3.
  const std::vector<Case> cases = {
      {"surplus copy cannot be removed", fault::Op::Unlink, 18, EACCES, "Permission denied (os error 13)",
       {{1, "copy 1"}, {2, "copy 2"}, {3, "copy 3"}}},  // 20..5 skipped as missing, 4 removed, 3 refused
      {"copy cannot be moved up", fault::Op::Rename, 2, EBUSY, "Device or resource busy (os error 16)",
       {{1, "copy 1"}, {3, "copy 2"}}},
      {"project cannot be read", fault::Op::Read, 1, EIO, "Input/output error (os error 5)",
       {{2, "copy 1"}, {3, "copy 2"}}},
      {"copy cannot be written", fault::Op::Write, 1, ENOSPC, "No space left on device (os error 28)",
       {{2, "copy 1"}, {3, "copy 2"}}},
      {"copy cannot be flushed", fault::Op::Sync, 1, EIO, "Input/output error (os error 5)",
       {{2, "copy 1"}, {3, "copy 2"}}},
      {"copy cannot be renamed into place", fault::Op::Rename, 3, EACCES, "Permission denied (os error 13)",
       {{2, "copy 1"}, {3, "copy 2"}}},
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
    EXPECT_FALSE(exists_nofollow(home.documents / (copy_name(1) + ".savetmp"))) << c.name;
    auto records = warnings.records();
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].second, "could not keep a backup copy of " + stdfs::canonical(project).native() + ": " +
                                     c.log_error)
        << c.name;
  }
}

// Overlapping backups of one project must not interleave their renames.
TEST(ProjectBackup, ConcurrentBackupsOfOneProjectKeepEveryCopy) {
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "P");
  auto context = home.context();
  std::atomic<int> failures{0};
  auto worker = [&] {
    for (int i = 0; i < 60; ++i) {
      if (!backup_project_file(project.native(), 4, context)) failures += 1;
    }
  };
  std::thread a(worker), b(worker), c(worker);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(failures.load(), 0);
  auto copies = copies_in(home.documents);
  EXPECT_EQ(copies.size(), 4u);
  for (std::uint32_t n = 1; n <= 4; ++n) EXPECT_EQ(copies[n], "P") << n;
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
