// Backup copies around entries that are not copies, a copy 1 at every moment of the shift,
// "already kept" told apart from "written", the bounded lock, and the save's size bound.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "helpers.hpp"

namespace pv::project_files {
namespace {

using test::copies_in;
using test::copy_name;
using test::Copies;
using test::exists_nofollow;
using test::Home;
using test::listing;
using test::read_file;
using test::write_file;

// Something of the user's at a copy's name: never moved, removed or written through; the
// copies take the other names, and the answer says what is in the way and what to do.
TEST(CopiesKept, AnEntryThatIsNotACopyIsPassedOver) {
  struct Case {
    const char* name;
    void (*plant)(const stdfs::path& at, const stdfs::path& victim);
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"folder", [](const stdfs::path& at, const stdfs::path&) {
         stdfs::create_directory(at);
         write_file(at / "mine.txt", "user's");
       }, "a folder"},
      {"link", [](const stdfs::path& at, const stdfs::path& victim) { stdfs::create_symlink(victim, at); }, "a link"},
      {"FIFO", [](const stdfs::path& at, const stdfs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "a named pipe"},
      {"socket", [](const stdfs::path& at, const stdfs::path&) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(at.native().size(), sizeof addr.sun_path);
         std::strcpy(addr.sun_path, at.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       }, "a socket"},
  };
  for (const auto& c : cases) {
    Home home;
    const auto project = home.documents / "Plan.pvd";
    const auto victim = home.outside / "victim.txt";
    write_file(victim, "not a copy");
    const auto in_the_way = home.documents / copy_name(3);
    c.plant(in_the_way, victim);
    const std::string notice = copy_name(3) + " is " + c.kind + "; move it away to keep numbered copies.";
    for (int version = 1; version <= 6; ++version) {
      write_file(project, "v" + std::to_string(version));
      auto r = backup_project_file(project.native(), 5, home.context());
      ASSERT_TRUE(r) << c.name << " " << version << ": " << r.error();
      EXPECT_TRUE(r->created) << c.name;
      EXPECT_EQ(r->notice, notice) << c.name;
      EXPECT_EQ(to_json(*r).dump(), R"({"created":true,"notice":")" + notice + R"("})") << c.name;
    }
    // Four names left for five copies: the newest four, in order.
    EXPECT_EQ(copies_in(home.documents), (Copies{{1, "v6"}, {2, "v5"}, {3, "(not a file)"}, {4, "v4"}, {5, "v3"}}))
        << c.name;
    EXPECT_TRUE(exists_nofollow(in_the_way)) << c.name << ": left where it is";
    EXPECT_EQ(read_file(victim), "not a copy") << c.name;
    if (std::string(c.name) == "folder") {
      EXPECT_EQ(read_file(in_the_way / "mine.txt"), "user's");
    }
  }

  // Every name taken: no copy, and the answer says why.
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "v1");
  stdfs::create_directory(home.documents / copy_name(1));
  auto r = backup_project_file(project.native(), 1, home.context());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), copy_name(1) + " is a folder; move it away to keep numbered copies.");
  // With more copies kept, the newest goes to the first name that is free; a folder beyond
  // the copies kept is never named.
  stdfs::create_directory(home.documents / copy_name(4));
  r = backup_project_file(project.native(), 2, home.context());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->notice, copy_name(1) + " is a folder; move it away to keep numbered copies.");
  EXPECT_EQ(copies_in(home.documents), (Copies{{1, "(not a file)"}, {2, "v1"}, {4, "(not a file)"}}));
}

// Copy 1 already holds the text: nothing written, and the answer says so.
TEST(CopiesKept, ATextAlreadyKeptIsNotCreated) {
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "v1");
  auto first = backup_project_file(project.native(), 3, home.context());
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(to_json(*first).dump(), R"({"created":true})");
  auto again = backup_project_file(project.native(), 3, home.context());
  ASSERT_TRUE(again) << again.error();
  EXPECT_FALSE(again->created);
  EXPECT_TRUE(again->already_kept);
  EXPECT_EQ(to_json(*again).dump(), R"({"created":false,"alreadyKept":true})");
  EXPECT_EQ(copies_in(home.documents), (Copies{{1, "v1"}}));
}

// The shift is done but the new copy's rename fails: the copies go back where they were,
// and at every moment a copy 1 stands (it gets its second name before the new one comes).
TEST(CopiesKept, AFailedRenameAfterTheShiftPutsTheCopiesBack) {
  struct Case {
    const char* name;
    bool links;  // the file system makes hard links
  };
  for (const Case c : {Case{"hard links", true}, Case{"no hard links", false}}) {
    Home home;
    const auto project = home.documents / "Plan.pvd";
    write_file(project, "new");
    const Copies before{{1, "c1"}, {2, "c2"}, {3, "c3"}};
    for (const auto& [n, text] : before) write_file(home.documents / copy_name(n), text);
    fault::Guard guard;
    if (!c.links) fault::fail_nth(fault::Op::Link, 1, EPERM, true);
    // Renames: 2 -> 3, then (without links) 1 -> 2, then the new copy over copy 1.
    const std::uint64_t final_rename = c.links ? 2 : 3;
    fault::fail_nth(fault::Op::Rename, final_rename, EIO);
    auto r = backup_project_file(project.native(), 3, home.context());
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), kBackupFailedError);
    EXPECT_EQ(copies_in(home.documents), (Copies{{1, "c1"}, {2, "c2"}})) << c.name << ": back, less the oldest";
    EXPECT_EQ(listing(home.documents),
              (std::vector<std::string>{"Plan (Backup 1).pvd", "Plan (Backup 2).pvd", "Plan.pvd"}))
        << c.name << ": no temporary file left";
    fault::reset();
    if (!c.links) fault::fail_nth(fault::Op::Link, 1, EPERM, true);
    // The next backup goes through as if the failed one had never been; with hard links,
    // copy 1 still stands just before the new one is renamed over it.
    bool copy_one_stood = false;
    fault::on_nth(fault::Op::Rename, final_rename, [&] { copy_one_stood = exists_nofollow(home.documents / copy_name(1)); });
    ASSERT_TRUE(backup_project_file(project.native(), 3, home.context())) << c.name;
    EXPECT_EQ(copy_one_stood, c.links) << c.name;
    EXPECT_EQ(copies_in(home.documents), (Copies{{1, "new"}, {2, "c1"}, {3, "c2"}})) << c.name;
  }
}

// A shift that fails part-way is undone as far as it got.
TEST(CopiesKept, AShiftThatFailsPartWayIsUndone) {
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "new");
  for (std::uint32_t n = 1; n <= 4; ++n) write_file(home.documents / copy_name(n), "c" + std::to_string(n));
  fault::Guard guard;
  fault::fail_nth(fault::Op::Rename, 2, EIO);  // 3 -> 4 went, 2 -> 3 fails
  auto r = backup_project_file(project.native(), 4, home.context());
  ASSERT_FALSE(r);
  EXPECT_EQ(copies_in(home.documents), (Copies{{1, "c1"}, {2, "c2"}, {3, "c3"}}));
}

// Another program holds the folder's lock and was stopped: the backup tries the bound's
// number of times and then says why no copy was kept; the copies are untouched.
TEST(CopiesKept, AStoppedHolderOfTheLockHoldsTheBackupUpForABoundedTime) {
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "new");
  write_file(home.documents / copy_name(1), "c1");
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open(home.documents.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(held[1], "h", 1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  fault::Guard guard;
  fault::skip_pauses(true);
  auto r = backup_project_file(project.native(), 3, home.context());
  fault::skip_pauses(false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Another copy of Plovencade is making backup copies of Plan.pvd; no copy was kept this time.");
  EXPECT_EQ(fault::calls(fault::Op::Lock), kLockWait.tries);
  EXPECT_EQ(copies_in(home.documents), (Copies{{1, "c1"}}));
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  ::close(held[0]);
  ::close(held[1]);
  // Gone, it holds no one up.
  ASSERT_TRUE(backup_project_file(project.native(), 3, home.context()));
  EXPECT_EQ(copies_in(home.documents), (Copies{{1, "new"}, {2, "c1"}}));
}

// A text larger than the read's bound is refused before anything is written; one at the
// bound is saved.
TEST(SaveBound, ATextTheProgramCouldNotOpenAgainIsNotWritten) {
  Home home;
  const auto project = home.documents / "house.pvd";
  write_file(project, "old");
  auto context = home.context();
  context.max_project_file_bytes = 1024;
  auto refused = save_project_atomic(project.native(), std::string(1025, 'x'), context);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "house.pvd would be larger than 1 KiB; Plovencade could not open it again. Nothing was written.");
  EXPECT_EQ(read_file(project), "old");
  EXPECT_EQ(listing(home.documents), std::vector<std::string>{"house.pvd"});
  ASSERT_TRUE(save_project_atomic(project.native(), std::string(1024, 'y'), context));
  EXPECT_EQ(read_file(project), std::string(1024, 'y'));
  EXPECT_EQ(kDefaultMaxProjectFileBytes, std::uint64_t{64} << 20);
}

// Older builds' fixed temporary names: an idle one goes with the next save or backup, a
// fresh one stays (an older build may be writing it).
TEST(FixedTemps, OlderBuildsLeftoversAreClearedWhenIdle) {
  Home home;
  const auto project = home.documents / "Plan.pvd";
  write_file(project, "v1");
  const auto save_temp = home.documents / "Plan.pvd.savetmp";
  const auto copy_temp = home.documents / (copy_name(1) + ".savetmp");
  for (const auto& p : {save_temp, copy_temp}) write_file(p, "half written");
  const auto hours_ago = [](int h) { return now_ns() - std::int64_t{h} * 3600 * 1000000000; };
  ASSERT_TRUE(set_mtime(save_temp, hours_ago(2)));
  ASSERT_TRUE(set_mtime(copy_temp, hours_ago(0)));
  ASSERT_TRUE(save_project_atomic(project.native(), "v2", home.context()));
  EXPECT_FALSE(exists_nofollow(save_temp));
  ASSERT_TRUE(backup_project_file(project.native(), 3, home.context()));
  EXPECT_TRUE(exists_nofollow(copy_temp)) << "written just now: it may be an older build's";
  ASSERT_TRUE(set_mtime(copy_temp, hours_ago(2)));
  write_file(project, "v3");
  ASSERT_TRUE(backup_project_file(project.native(), 3, home.context()));
  EXPECT_FALSE(exists_nofollow(copy_temp));
}

}  // namespace
}  // namespace pv::project_files
