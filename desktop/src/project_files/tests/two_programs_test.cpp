// Two and more programs saving one project: separate processes, one of them held
// mid-save through the file layer's seam (a pipe handshake, no timing), and saves
// retried on a full disk.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "helpers.hpp"

namespace pv::project_files {
namespace {

using test::Home;
using test::listing;
using test::Pipe;
using test::read_file;
using test::receive_all;
using test::send;
using test::write_file;

std::string answer_of(const Result<Unit>& r) { return r ? std::string("ok") : r.error(); }

// A text that says who wrote it and can be checked whole: a header line, then filler.
std::string text_of(int writer, int save, std::size_t size) {
  std::string head = "writer " + std::to_string(writer) + " save " + std::to_string(save) + "\n";
  std::string text = head;
  text.resize(size, static_cast<char>('a' + (writer * 7 + save) % 26));
  return text;
}

// Whether `text` is one whole text_of(...) of `size` bytes.
bool is_whole(const std::string& text, std::size_t size) {
  const auto end = text.find('\n');
  if (end == std::string::npos) return false;
  int writer = -1, save = -1;
  if (std::sscanf(text.substr(0, end).c_str(), "writer %d save %d", &writer, &save) != 2) return false;
  return text == text_of(writer, save, size);
}

// One program held after its temporary file appeared (and later, at its flush and at its
// rename) while a second saves: each answers success only with its text the project's at
// some moment, the project is always one whole text, and the last rename wins.
TEST(TwoPrograms, OneHeldMidSaveWhileAnotherSaves) {
  struct Hold {
    const char* name;
    fault::Op op;
  };
  const std::vector<Hold> holds = {
      {"its temporary file just made", fault::Op::Write},
      {"written, before its flush", fault::Op::Sync},
      {"flushed, before its rename", fault::Op::Rename},
  };
  const std::string held_text = text_of(1, 0, 16 << 20);
  const std::string other_text = text_of(2, 0, 4 << 10);
  for (const auto& hold : holds) {
    Home home;
    const auto target = home.documents / "Plan.pvd";
    write_file(target, "old");
    Pipe held, release, report;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      fault::on_nth(hold.op, 1, [&] {
        held.signal();
        (void)release.wait();
      });
      send(report.write_end(), answer_of(save_project_atomic(target.native(), held_text, home.context())));
      ::_exit(0);
    }
    report.close_write();
    ASSERT_TRUE(held.wait()) << hold.name;
    EXPECT_EQ(read_file(target), "old") << hold.name;

    EXPECT_EQ(answer_of(save_project_atomic(target.native(), other_text, home.context())), "ok") << hold.name;
    EXPECT_TRUE(read_file(target) == other_text) << hold.name << ": the second save is the project's";

    release.signal();
    EXPECT_EQ(receive_all(report.read_end()), "ok") << hold.name;
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << hold.name;
    EXPECT_TRUE(read_file(target) == held_text) << hold.name << ": the last rename stays, whole";
    EXPECT_EQ(listing(home.documents), std::vector<std::string>{"Plan.pvd"}) << hold.name;
  }
}

// Two, three and six programs each taking a copy and saving four times, as the page
// does: every answer is success, the project read at any moment is one whole text, and
// the copies are whole saved texts with no temporary file left.
TEST(TwoPrograms, ManyProgramsSavingOneProject) {
  constexpr std::size_t kSize = 256 << 10;
  constexpr int kSaves = 4;
  for (int programs : {2, 3, 6}) {
    Home home;
    const auto target = home.documents / "Plan.pvd";
    write_file(target, text_of(0, 0, kSize));
    std::vector<pid_t> children;
    std::vector<std::unique_ptr<Pipe>> reports;
    for (int w = 1; w <= programs; ++w) {
      reports.push_back(std::make_unique<Pipe>());
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::string answers;
        for (int i = 0; i < kSaves; ++i) {
          auto copy = backup_project_file(target.native(), 5, home.context());
          // A copy another program has just taken of the same text counts as taken.
          answers += copy ? (copy->created || copy->already_kept ? "copy " : "no copy ") : copy.error() + " ";
          answers += answer_of(save_project_atomic(target.native(), text_of(w, i + 1, kSize), home.context())) + "\n";
        }
        send(reports.back()->write_end(), answers);
        ::_exit(0);
      }
      reports.back()->close_write();
      children.push_back(child);
    }
    // Read the project over and over while they save, until all of them are done.
    std::size_t reads = 0;
    std::set<pid_t> running(children.begin(), children.end());
    while (!running.empty()) {
      const std::string now = read_file(target);
      ASSERT_TRUE(is_whole(now, kSize)) << programs << " programs: a read of " << now.size() << " bytes";
      ++reads;
      for (auto it = running.begin(); it != running.end();) {
        it = ::waitpid(*it, nullptr, WNOHANG) == *it ? running.erase(it) : std::next(it);
      }
    }
    std::string expected;
    for (int i = 0; i < kSaves; ++i) expected += "copy ok\n";
    for (auto& report : reports) EXPECT_EQ(receive_all(report->read_end()), expected) << programs << " programs";
    EXPECT_TRUE(is_whole(read_file(target), kSize));
    for (const auto& name : listing(home.documents)) {
      EXPECT_EQ(name.find(".savetmp"), std::string::npos) << name;
      EXPECT_TRUE(is_whole(read_file(home.documents / name), kSize)) << name;
    }
    RecordProperty("reads_" + std::to_string(programs), static_cast<int>(reads));
  }
}

// The copies beside a project as "v{n}" names: copy number to version.
std::map<std::uint32_t, std::string> versions_in(const stdfs::path& folder) {
  std::map<std::uint32_t, std::string> out;
  for (std::uint32_t n = 1; n <= 20; ++n) {
    const auto p = folder / ("Plan (Backup " + std::to_string(n) + ").pvd");
    if (test::exists_nofollow(p)) out[n] = read_file(p).substr(0, 2);
  }
  return out;
}

std::string version(int v, std::size_t size) {
  std::string text = "v" + std::to_string(v);
  text.resize(size, '.');
  return text;
}

// The page's five tries to save version 7 while the disk is full: a copy and a save each.
// Copies v5..v1 and the project v6 were there. `disk_full` is called before each copy
// (false) and each save (true), to make the disk refuse what it should.
std::string five_tries_on_a_full_disk(const stdfs::path& folder, const FileCommandContext& context,
                                      std::size_t size, const std::function<void(bool for_save)>& disk_full) {
  const auto project = folder / "Plan.pvd";
  std::string report;
  for (int attempt = 0; attempt < 5; ++attempt) {
    disk_full(false);
    auto copy = backup_project_file(project.native(), 5, context);
    disk_full(true);
    auto saved = save_project_atomic(project.native(), version(7, size * 20), context);
    fault::reset();
    report += (copy ? std::string("copy") : copy.error()) + " / " + answer_of(saved) + "\n";
  }
  return report;
}

void seed_versions(const stdfs::path& folder, std::size_t size) {
  write_file(folder / "Plan.pvd", version(6, size));
  for (int n = 1; n <= 5; ++n) write_file(folder / ("Plan (Backup " + std::to_string(n) + ").pvd"), version(6 - n, size));
}

const std::map<std::uint32_t, std::string> kAllButTheOldest = {{1, "v6"}, {2, "v5"}, {3, "v4"}, {4, "v3"}, {5, "v2"}};
const std::map<std::uint32_t, std::string> kAsBefore = {{1, "v5"}, {2, "v4"}, {3, "v3"}, {4, "v2"}, {5, "v1"}};
const std::string kFull = "write temp file: No space left on device (os error 28)";

// Through the seam: the disk refuses the save's writes only (the copies fit), or every write.
TEST(FullDisk, FiveFailedSavesLoseNoOlderCopy) {
  struct Case {
    const char* name;
    bool copies_fit;
    std::string first_try;
    std::map<std::uint32_t, std::string> copies;
  };
  const std::vector<Case> cases = {
      {"room for a copy, not for the save", true, "copy / " + kFull, kAllButTheOldest},
      {"room for neither", false, "the backup copy could not be written / " + kFull, kAsBefore},
  };
  for (const auto& c : cases) {
    Home home;
    seed_versions(home.documents, 4096);
    auto report = five_tries_on_a_full_disk(home.documents, home.context(), 4096, [&](bool for_save) {
      if (for_save || !c.copies_fit) fault::fail_nth(fault::Op::Write, 1, ENOSPC, true);
    });
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += c.first_try + "\n";
    EXPECT_EQ(report, expected) << c.name;
    EXPECT_EQ(versions_in(home.documents), c.copies) << c.name;
    EXPECT_EQ(read_file(home.documents / "Plan.pvd").substr(0, 2), "v6") << c.name;
    EXPECT_EQ(listing(home.documents).size(), 6u) << c.name << ": no temporary file stays";
  }
}

// The same on a real small file system, full for the save; then full for the copies too.
TEST(FullDisk, FiveFailedSavesOnARealFullFileSystem) {
  Home home;
  const auto mount_dir = home.documents / "small";
  stdfs::create_directories(mount_dir);
  Pipe report;
  int code = test::in_child([&]() -> int {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (::mount("tmpfs", mount_dir.c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
    constexpr std::size_t kSize = 100 << 10;  // six of them leave room for one copy more, not for a save
    std::string out;
    const auto state = [&] {
      std::string s;
      for (const auto& [n, v] : versions_in(mount_dir)) s += std::to_string(n) + "=" + v + " ";
      return s + "project=" + read_file(mount_dir / "Plan.pvd").substr(0, 2) + " entries=" +
             std::to_string(listing(mount_dir).size()) + "\n";
    };
    const auto nothing = [](bool) {};
    seed_versions(mount_dir, kSize);
    out += five_tries_on_a_full_disk(mount_dir, home.context(), kSize, nothing);
    out += state();

    // Now full to the last byte: not even a copy fits.
    for (auto& e : stdfs::directory_iterator(mount_dir)) stdfs::remove(e.path());
    seed_versions(mount_dir, kSize);
    {
      auto filler = open_for_writing(mount_dir / "filler");
      const std::string block(4096, 'f');
      while (filler && filler->write_all(std::string_view(block))) {
      }
    }
    out += five_tries_on_a_full_disk(mount_dir, home.context(), kSize, nothing);
    out += state();
    send(report.write_end(), out);
    return 0;
  });
  report.close_write();
  const std::string out = receive_all(report.read_end());
  if (code == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
  ASSERT_EQ(code, 0);
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += "copy / " + kFull + "\n";
  expected += "1=v6 2=v5 3=v4 4=v3 5=v2 project=v6 entries=6\n";
  for (int i = 0; i < 5; ++i) expected += "the backup copy could not be written / " + kFull + "\n";
  expected += "1=v5 2=v4 3=v3 4=v2 5=v1 project=v6 entries=7\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace pv::project_files
