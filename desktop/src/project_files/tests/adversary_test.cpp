// The project file commands against another local process that plants links at their
// temporary names, swaps folders for links, or prunes the same tree at the same time.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/files/replace.hpp"

namespace pv::project_files {
namespace {

using test::exists_nofollow;
using test::Home;
using test::read_file;
using test::write_file;

void plant(bool hard, const stdfs::path& victim, const stdfs::path& at) {
  if (hard) {
    stdfs::create_hard_link(victim, at);
  } else {
    stdfs::create_symlink(victim, at);
  }
}

// A hard link or symbolic link at the names the save and the backup would take first:
// both pass them over, the file outside is untouched, and neither the project nor its
// copy shares a file with it.
TEST(Adversary, LinksPlantedAtTheTemporaryNamesAreNeverWrittenThrough) {
  constexpr std::int64_t kNow = 1'765'432'109'876'543'210LL;
  for (bool hard : {true, false}) {
    Home home;
    const auto victim = home.outside / "victim";
    write_file(victim, "precious");
    const auto project = home.documents / "Plan.pvd";
    write_file(project, "old");
    plant(hard, victim, home.documents / temp_name(kProjectTempPattern, "Plan.pvd", ::getpid(), kNow));
    plant(hard, victim, home.documents / temp_name(kProjectTempPattern, "Plan (Backup 1).pvd", ::getpid(), kNow));
    fault::fix_clock(kNow);
    auto saved = save_project_atomic(project.native(), "new", home.context());
    auto backed_up = backup_project_file(project.native(), 3, home.context());
    fault::fix_clock(std::nullopt);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(read_file(project), "new");
    ASSERT_TRUE(backed_up) << backed_up.error();
    EXPECT_TRUE(backed_up->created);
    EXPECT_EQ(read_file(home.documents / "Plan (Backup 1).pvd"), "new");
    EXPECT_EQ(read_file(victim), "precious") << (hard ? "hard link" : "symbolic link");
    for (const auto& written : {project, home.documents / "Plan (Backup 1).pvd"}) {
      struct stat st {};
      ASSERT_EQ(::lstat(written.c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, 1u) << written << " shares its file with another name";
      EXPECT_TRUE(S_ISREG(st.st_mode)) << written;
    }
  }
}

// A Documents folder that is a link to the home folder is no save root.
TEST(Adversary, DocumentsLinkedToTheHomeFolderIsNoSaveRoot) {
  Home home;
  const auto linked = home.dir / "Docs";
  stdfs::create_directory_symlink(home.dir.path(), linked);
  KnownFolders folders = home.folders();
  folders.document = linked;
  folders.home = home.dir.path();
  EXPECT_TRUE(allowed_save_roots(folders).size() == 3u) << "Desktop, Downloads and the data folder remain";
  const FileCommandContext context{[](const stdfs::path&) { return false; }, [&] { return folders; }};
  write_file(home.dir / "x.pvd", "mine");
  auto r = save_project_atomic((linked / "x.pvd").native(), "page", context);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "save path is outside the allowed file-system scope: " +
                           (stdfs::canonical(home.dir.path()) / "x.pvd").native());
  EXPECT_EQ(read_file(home.dir / "x.pvd"), "mine");
}

// Another thread swaps a folder of the target's path between a real folder and a link
// to an outside folder while saves run: no save lands outside.
TEST(Adversary, SavesNeverLandOutsideWhileAFolderIsSwappedForALink) {
  Home home;
  const auto real = home.documents / "sub";
  const auto parked = home.documents / "sub.real";
  const auto link = home.documents / "sub.link";
  stdfs::create_directories(real);
  stdfs::create_directory_symlink(home.outside, link);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop.load()) {
      ::rename(real.c_str(), parked.c_str());
      ::rename(link.c_str(), real.c_str());
      ::rename(real.c_str(), link.c_str());
      ::rename(parked.c_str(), real.c_str());
    }
  });
  auto context = home.context();
  for (int i = 0; i < 300; ++i) {
    (void)save_project_atomic((real / "Plan.pvd").native(), "x", context);
    (void)backup_project_file((real / "Plan.pvd").native(), 2, context);
  }
  stop = true;
  swapper.join();
  EXPECT_TRUE(test::listing(home.outside).empty()) << "a save or backup wrote outside";
}

// Walks of one tree at the same time: every old file is removed once, and a file
// another walk removed first is no failure.
TEST(Adversary, ConcurrentPrunesOfOneTreeReportNoFailures) {
  Home home;
  const auto root = home.program_data / "autosaves";
  constexpr int kFolders = 20, kFiles = 50;
  for (int f = 0; f < kFolders; ++f) {
    const auto folder = root / ("p" + std::to_string(f)) / "deeper";
    stdfs::create_directories(folder);
    for (int i = 0; i < kFiles; ++i) {
      const auto file = folder / ("a" + std::to_string(i) + ".pvd");
      write_file(file, "x");
      ASSERT_TRUE(set_mtime(file, 1'000'000'000));
    }
  }
  std::vector<AutosavePruneReport> reports(4);
  std::vector<std::thread> walkers;
  for (auto& report : reports) {
    walkers.emplace_back([&] { report = prune_autosave_roots({root}, {}, now_ns()); });
  }
  for (auto& w : walkers) w.join();
  AutosavePruneReport total;
  for (const auto& r : reports) total += r;
  EXPECT_EQ(total.failures, 0u);
  EXPECT_EQ(total.files_removed, static_cast<std::uint64_t>(kFolders * kFiles));
  EXPECT_TRUE(test::listing(root).empty());
}

}  // namespace
}  // namespace pv::project_files
