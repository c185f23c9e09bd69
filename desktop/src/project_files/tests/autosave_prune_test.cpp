#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "deep_tree.hpp"
#include "helpers.hpp"

namespace pv::project_files {
namespace {

using test::exists_nofollow;
using test::Home;
using test::read_file;
using test::TempDir;
using test::write_file;

constexpr std::int64_t kHour = 3'600LL * 1'000'000'000LL;
constexpr std::int64_t kDay = 24 * kHour;

// Every entry below `root`, not following links, as sorted relative paths
// (folders with a trailing slash).
std::vector<std::string> tree(const stdfs::path& root) {
  std::vector<std::string> out;
  for (auto it = stdfs::recursive_directory_iterator(root); it != stdfs::recursive_directory_iterator(); ++it) {
    auto rel = it->path().lexically_relative(root).native();
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void make_file(const stdfs::path& path, std::size_t size, std::int64_t mtime_ns) {
  stdfs::create_directories(path.parent_path());
  write_file(path, std::string(size, 'a'));
  ASSERT_TRUE(set_mtime(path, mtime_ns)) << path;
}

TEST(AutosavePrune, KeepSetDropsUnusableNames) {
  auto keep = autosave_keep_set({"proj", "", ".", "..", "a/b", "a\\b", "Kept", "proj", "x.y"});
  EXPECT_EQ(keep, (std::set<std::string>{"Kept", "proj", "x.y"}));
}

TEST(AutosavePrune, CutoffAndUnderlayNames) {
  EXPECT_EQ(autosave_cutoff(100 * kDay, 30), 70 * kDay);
  EXPECT_EQ(autosave_cutoff(100 * kDay, 100), 0);
  EXPECT_EQ(autosave_cutoff(100 * kDay, 3650), 0);  // never before the epoch
  EXPECT_EQ(autosave_cutoff(100 * kDay + 1, 100), 1);
  EXPECT_EQ(autosave_cutoff(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::uint32_t>::max()), 0);
  EXPECT_EQ(autosave_cutoff(-kDay, 1), 0);  // a clock before the epoch
  struct Case {
    std::string name;
    bool underlay;
  };
  const std::vector<Case> cases = {
      {"underlay-", true},          {"underlay-1.png", true}, {"underlay", false},
      {"Underlay-1.png", false},    {"x-underlay-1", false},  {"underlay-\xFF.png", false},
      {"underlay-\xC3\xA9", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_underlay_name(c.name), c.underlay) << c.name;
}

// One tree with every rule: kept folders, nested same names, underlay files with and
// without recent work, a file exactly at the cut-off and links that stay untouched.
TEST(AutosavePrune, FixtureTree) {
  Home home;
  const auto r1 = home.program_data / "autosaves";
  const auto r2 = home.app_data / "autosaves";
  const std::int64_t cutoff = now_ns() - 30 * kDay;
  const std::int64_t old_t = cutoff - kDay;
  const std::int64_t new_t = cutoff + kHour;

  make_file(r1 / "old-root.pvd", 10, old_t);
  make_file(r1 / "underlay-root.png", 20, old_t);  // directly in a root: no underlay rule
  make_file(r1 / "new-root.pvd", 1, new_t);
  make_file(r1 / "at-cutoff.pvd", 1, cutoff);  // not strictly older: stays
  make_file(r1 / "kept/old.pvd", 1, old_t);    // kept folder: not entered
  stdfs::create_directories(r1 / "kept/empty");
  make_file(r1 / "Kept/old.pvd", 30, old_t);  // letter case counts
  make_file(r1 / "projA/underlay-a.png", 1, old_t);
  make_file(r1 / "projA/underlay-\xFF.png", 110, old_t);  // not valid Unicode: not an underlay name
  make_file(r1 / "projA/work.pvd", 1, new_t);
  make_file(r1 / "projB/underlay-b.png", 40, old_t);
  make_file(r1 / "projB/work.pvd", 50, old_t);
  make_file(r1 / "projC/underlay-c.png", 60, old_t);  // the only file
  make_file(r1 / "projD/underlay-d.png", 70, old_t);
  make_file(r1 / "projD/underlay-new.png", 1, new_t);  // a newer underlay is not recent work
  make_file(r1 / "projE/underlay-e.png", 80, old_t);
  make_file(r1 / "projE/sub/new.pvd", 1, new_t);  // newer work in a subfolder does not protect the parent
  make_file(r1 / "projF/kept/old.pvd", 90, old_t);  // a deeper folder with a kept name is pruned
  make_file(r1 / "projG/underlay-g.png", 1, old_t);
  make_file(r1 / "projG/work-at.pvd", 1, cutoff);  // at the cut-off counts as recent work
  stdfs::create_directories(r1 / "emptyBefore");
  make_file(r1 / "readonly.pvd", 100, old_t);
  ASSERT_EQ(::chmod((r1 / "readonly.pvd").c_str(), 0444), 0);

  // Links: a folder of old files and an old file outside, reached only through links.
  make_file(home.outside / "oldstuff/a.pvd", 5, old_t);
  make_file(home.outside / "oldstuff/underlay-x.png", 5, old_t);
  make_file(home.outside / "old.pvd", 5, old_t);
  stdfs::create_directory_symlink(home.outside / "oldstuff", r1 / "link-to-old");
  stdfs::create_directory_symlink(home.outside / "oldstuff", r1 / "projA/link-to-old");
  stdfs::create_symlink(home.outside / "old.pvd", r1 / "link-file.pvd");
  ASSERT_TRUE(set_mtime(r1 / "link-file.pvd", old_t));

  make_file(r2 / "old2.pvd", 120, old_t);
  make_file(r2 / "deep/a/b/old.pvd", 130, old_t);

  auto keep = autosave_keep_set({"kept", "", ".", "..", "a/b", "a\\b", "proj"});
  auto report = prune_autosave_roots(autosave_roots(home.folders()), keep, cutoff);

  EXPECT_EQ(report.files_removed, 13u);
  EXPECT_EQ(report.bytes_removed, 910u);
  // Kept, projB, projC, projF/kept, projF, emptyBefore, deep/a/b, deep/a, deep.
  EXPECT_EQ(report.folders_removed, 9u);
  EXPECT_EQ(report.failures, 0u);
  EXPECT_EQ(to_json(report).dump(), R"({"filesRemoved":13,"bytesRemoved":910,"foldersRemoved":9,"failures":0})");

  EXPECT_EQ(tree(r1), (std::vector<std::string>{
                          "at-cutoff.pvd",
                          "kept/",
                          "kept/empty/",
                          "kept/old.pvd",
                          "link-file.pvd",
                          "link-to-old",
                          "new-root.pvd",
                          "projA/",
                          "projA/link-to-old",
                          "projA/underlay-a.png",
                          "projA/work.pvd",
                          "projD/",
                          "projD/underlay-new.png",
                          "projE/",
                          "projE/sub/",
                          "projE/sub/new.pvd",
                          "projG/",
                          "projG/underlay-g.png",
                          "projG/work-at.pvd",
                      }));
  EXPECT_TRUE(tree(r2).empty());
  EXPECT_TRUE(stdfs::is_directory(r2));  // a root itself is never removed
  EXPECT_EQ(tree(home.outside), (std::vector<std::string>{"old.pvd", "oldstuff/", "oldstuff/a.pvd",
                                                          "oldstuff/underlay-x.png"}));
}

TEST(AutosavePrune, CommandChecksTheRetentionAndWalksBothRoots) {
  Home home;
  struct Case {
    std::uint32_t days;
    bool accepted;
  };
  for (const auto& c : std::vector<Case>{{0, false}, {3651, false}, {1, true}, {3650, true}}) {
    auto r = prune_autosaves(c.days, {}, home.context());
    EXPECT_EQ(r.ok(), c.accepted) << c.days;
    if (!r) {
      EXPECT_EQ(r.error(), "the autosave retention period must be between 1 and 3650 days");
    } else {
      EXPECT_EQ(*r, AutosavePruneReport{}) << "no autosave folder exists: four zeros";
    }
  }

  const std::int64_t now = now_ns();
  make_file(home.program_data / "autosaves/p/a.pvd", 3, now - 8 * kDay);
  make_file(home.program_data / "autosaves/p/b.pvd", 4, now - 6 * kDay);
  make_file(home.app_data / "autosaves/c.pvd", 5, now - 8 * kDay);
  make_file(home.app_data / "autosaves/keep/d.pvd", 6, now - 8 * kDay);
  auto r = prune_autosaves(7, {"keep"}, home.context());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (AutosavePruneReport{2, 8, 0, 0}));
  EXPECT_FALSE(exists_nofollow(home.program_data / "autosaves/p/a.pvd"));
  EXPECT_TRUE(exists_nofollow(home.program_data / "autosaves/p/b.pvd"));
  EXPECT_TRUE(exists_nofollow(home.app_data / "autosaves/keep/d.pvd"));
}

TEST(AutosavePrune, RootThatIsALinkOrAFileIsSkipped) {
  Home home;
  make_file(home.outside / "autos/old.pvd", 1, 0);
  stdfs::create_directory_symlink(home.outside / "autos", home.program_data / "autosaves");
  stdfs::create_directories(home.app_data);
  write_file(home.app_data / "autosaves", "not a folder");
  auto report = prune_autosave_roots(autosave_roots(home.folders()), {}, now_ns());
  EXPECT_EQ(report, AutosavePruneReport{});
  EXPECT_TRUE(exists_nofollow(home.outside / "autos/old.pvd"));
}

// Failures are counted and the walk goes on.
TEST(AutosavePrune, FailuresAreCountedAndDoNotStopTheWalk) {
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;
    int error_code;
    AutosavePruneReport expected;
    std::vector<std::string> left;
    std::size_t warnings;
  };
  // Root r with "f/old.pvd" (7 bytes) listed first and "g/old.pvd" (9 bytes), both old.
  const std::vector<Case> cases = {
      {"a file cannot be deleted", fault::Op::Unlink, 1, EBUSY, {1, 9, 1, 1}, {"f/", "f/old.pvd"}, 1},
      {"a folder cannot be listed", fault::Op::OpenDir, 2, EACCES, {1, 9, 1, 1}, {"f/", "f/old.pvd"}, 0},
      {"the root cannot be listed", fault::Op::OpenDir, 1, EACCES, {0, 0, 0, 1}, {"f/", "f/old.pvd", "g/", "g/old.pvd"},
       0},
      {"an entry's attributes cannot be read", fault::Op::Stat, 3, EIO, {1, 9, 1, 1}, {"f/", "f/old.pvd"}, 0},
      {"a listing fails part-way", fault::Op::ReadDir, 2, EIO, {1, 9, 1, 0}, {"f/", "f/old.pvd"}, 0},
      {"an empty folder cannot be removed", fault::Op::RemoveDir, 1, EBUSY, {2, 16, 1, 0}, {"f/"}, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto root = dir / "r";
    stdfs::create_directories(root / "a1");
    stdfs::create_directories(root / "a2");
    // The listing order is the file system's: "f" in the cases is the folder listed first.
    std::vector<std::string> order;
    {
      auto d = Dir::open(root);
      ASSERT_TRUE(d);
      for (auto n = d->next(); n && n->has_value(); n = d->next()) order.push_back(**n);
    }
    ASSERT_EQ(order.size(), 2u);
    make_file(root / order[0] / "old.pvd", 7, 1'000);
    make_file(root / order[1] / "old.pvd", 9, 1'000);
    auto named = [&](std::vector<std::string> entries) {
      for (auto& e : entries) e = (e[0] == 'f' ? order[0] : order[1]) + e.substr(1);
      std::sort(entries.begin(), entries.end());
      return entries;
    };
    test::WarningCapture warnings;
    fault::Guard guard;
    // Stat counts: the root (1), then entry "f" (2), then "f/old.pvd" (3).
    fault::fail_nth(c.op, c.nth, c.error_code);
    auto report = prune_autosave_roots({root}, {}, now_ns());
    fault::reset();
    EXPECT_EQ(report, c.expected) << c.name;
    EXPECT_EQ(tree(root), named(c.left)) << c.name;
    auto records = warnings.records();
    ASSERT_EQ(records.size(), c.warnings) << c.name;
    if (c.warnings == 1) {
      EXPECT_EQ(records[0].first, "app_lib");
      EXPECT_EQ(records[0].second, "could not delete an old autosave file (" + (root / order[0] / "old.pvd").native() +
                                       "): Device or resource busy (os error 16)");
    }
  }
}

// A shortage of descriptors or memory: a step that meets one is tried again, so one that
// passes costs nothing; one that lasts skips only what it hit (counted, and said once in
// the log), and the walk goes on with the rest of the root, never dropping it whole.
TEST(AutosavePrune, AShortageSkipsOnlyWhatItHits) {
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;  // the first failing call
    std::uint64_t count;  // how many calls in a row fail
    int error_code;
    AutosavePruneReport expected;
    std::vector<std::string> left;
    std::string said;  // the log line's end, "" for none
  };
  // Root r: "top.pvd" (3 bytes) directly in it, "f/old.pvd" (7 bytes; f is the folder
  // listed first) and "g/old.pvd" (9 bytes), all old. Calls: OpenDir 1 is the root, 2 is f.
  // Stat 1 is the root, then the root's entries (nth 0: f's); ReadDir 1 is the root's first step.
  const std::string emfile = "Too many open files (os error 24)";
  const std::string enomem = "Cannot allocate memory (os error 12)";
  const std::vector<Case> cases = {
      {"the root's open, once", fault::Op::OpenDir, 1, 1, EMFILE, {3, 19, 2, 0}, {}, ""},
      {"a folder's open, once", fault::Op::OpenDir, 2, 1, EMFILE, {3, 19, 2, 0}, {}, ""},
      {"a look at an entry, three times", fault::Op::Stat, 2, 3, ENOMEM, {3, 19, 2, 0}, {}, ""},
      {"a listing step, three times", fault::Op::ReadDir, 1, 3, ENOMEM, {3, 19, 2, 0}, {}, ""},
      {"the root's own look, lasting", fault::Op::Stat, 1, 4, ENOMEM, {3, 19, 2, 0}, {}, ""},
      {"a folder's open, lasting", fault::Op::OpenDir, 2, 8, EMFILE, {2, 12, 1, 1}, {"f/", "f/old.pvd"},
       "left 1 entry it could not look at and went on with the rest: " + emfile},
      {"every open after the root's", fault::Op::OpenDir, 2, 100, EMFILE, {1, 3, 0, 2},
       {"f/", "f/old.pvd", "g/", "g/old.pvd"}, "left 2 entries it could not look at and went on with the rest: " + emfile},
      {"a look at f, lasting", fault::Op::Stat, 0, 4, ENOMEM, {2, 12, 1, 1}, {"f/", "f/old.pvd"},
       "left 1 entry it could not look at and went on with the rest: " + enomem},
      {"the root's first listing step, lasting", fault::Op::ReadDir, 1, 4, ENOMEM, {0, 0, 0, 1},
       {"f/", "f/old.pvd", "g/", "g/old.pvd", "top.pvd"},
       "left 1 entry it could not look at and went on with the rest: " + enomem},
      {"the root's open, lasting", fault::Op::OpenDir, 1, 4, EMFILE, {0, 0, 0, 1},
       {"f/", "f/old.pvd", "g/", "g/old.pvd", "top.pvd"},
       "left 1 entry it could not look at and went on with the rest: " + emfile},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto root = dir / "r";
    stdfs::create_directories(root / "a1");
    stdfs::create_directories(root / "a2");
    make_file(root / "top.pvd", 3, 1'000);
    // The listing order is the file system's: "f" is the folder listed first.
    std::vector<std::string> listed, order;
    {
      auto d = Dir::open(root);
      ASSERT_TRUE(d);
      for (auto n = d->next(); n && n->has_value(); n = d->next()) listed.push_back(**n);
    }
    ASSERT_EQ(listed.size(), 3u);
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(order),
                 [](const std::string& n) { return n != "top.pvd"; });
    const std::uint64_t f_look = listed[0] == "top.pvd" ? 3 : 2;
    make_file(root / order[0] / "old.pvd", 7, 1'000);
    make_file(root / order[1] / "old.pvd", 9, 1'000);
    auto named = [&](std::vector<std::string> entries) {
      for (auto& e : entries) {
        if (e[0] == 'f' || e[0] == 'g') e = (e[0] == 'f' ? order[0] : order[1]) + e.substr(1);
      }
      std::sort(entries.begin(), entries.end());
      return entries;
    };
    test::WarningCapture warnings;
    fault::Guard guard;
    const std::uint64_t nth = c.nth == 0 ? f_look : c.nth;
    for (std::uint64_t i = 0; i < c.count; ++i) fault::fail_nth(c.op, nth + i, c.error_code);
    auto report = prune_autosave_roots({root}, {}, now_ns());
    fault::reset();
    EXPECT_EQ(report, c.expected) << c.name;
    EXPECT_EQ(tree(root), named(c.left)) << c.name;
    auto records = warnings.records();
    if (c.said.empty()) {
      EXPECT_TRUE(records.empty()) << c.name << ": " << (records.empty() ? "" : records[0].second);
    } else {
      ASSERT_EQ(records.size(), 1u) << c.name;
      EXPECT_EQ(records[0].first, "app_lib");
      EXPECT_EQ(records[0].second, "the autosave clean-up " + c.said) << c.name;
    }
  }
}

// A shortage while the walk climbs back out of a folder: the folder above is opened again
// by its path, and the rest of the tree is still pruned.
TEST(AutosavePrune, AShortageOnTheWayBackUpReopensTheFolderAbove) {
  TempDir dir;
  const auto root = dir / "r";
  make_file(root / "a" / "b" / "old.pvd", 5, 1'000);
  make_file(root / "a" / "old.pvd", 4, 1'000);
  // OpenDir: 1 the root, 2 "a", 3 "a/b", 4 the climb from b to a (failing), then the
  // open of "a" by its path.
  fault::Guard guard;
  for (std::uint64_t i = 0; i < 4; ++i) fault::fail_nth(fault::Op::OpenDir, 4 + i, EMFILE);
  test::WarningCapture warnings;
  auto report = prune_autosave_roots({root}, {}, now_ns());
  fault::reset();
  EXPECT_EQ(report, (AutosavePruneReport{2, 9, 2, 0}));
  EXPECT_TRUE(tree(root).empty());
  EXPECT_TRUE(warnings.records().empty());
}

}  // namespace
}  // namespace pv::project_files

namespace pv::project_files {
namespace {

// A tree 20,000 folders deep, an old file at the bottom, pruned on a thread with a
// 1 MiB stack and 64 descriptors: the file and every folder go, nothing crashes. A
// second tree, kept by name, is left whole.
TEST(AutosavePrune, ATreeDeeperThanAnyStackIsWalkedWithoutRecursion) {
  constexpr int kDepth = 20'000;
  Home home;
  const auto root = home.program_data / "autosaves";
  stdfs::create_directories(root / "deep");
  stdfs::create_directories(root / "kept");
  ASSERT_TRUE(files::test::make_chain(root / "deep", kDepth, "d", "old.pvd", 1'000'000'000));
  ASSERT_TRUE(files::test::make_chain(root / "kept", 50, "d", "old.pvd", 1'000'000'000));
  Result<AutosavePruneReport> report = fail(std::string("not run"));
  auto body = [&] { report = prune_autosaves(1, {"kept"}, home.context()); };
  ASSERT_TRUE(files::test::run_small(body));
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(*report, (AutosavePruneReport{1, 3, kDepth + 1, 0}));
  EXPECT_FALSE(exists_nofollow(root / "deep"));
  EXPECT_EQ(files::test::chain_depth(root / "kept"), 50);
}

}  // namespace
}  // namespace pv::project_files
