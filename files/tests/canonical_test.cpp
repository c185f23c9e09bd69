// Canonical paths from the one walk: the same answers as realpath, a missing tail kept
// as written where it is allowed, and a climb to the parent that notices a moved folder.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pv/files/fs.hpp"
#include "temp_dir.hpp"

namespace pv::files {
namespace {

using test::TempDir;

std::string realpath_of(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return "error " + std::to_string(errno);
  std::string out(r);
  std::free(r);
  return out;
}

TEST(Canonical, AnswersAsRealpathDoes) {
  TempDir dir;
  const std::string t = dir.path().string();
  stdfs::create_directories(dir / "a/b/c");
  test::write_file(dir / "a/file", "x");
  stdfs::create_directory_symlink(dir / "a/b", dir / "abs-link");
  stdfs::create_directory_symlink("a/b", dir / "rel-link");
  stdfs::create_directory_symlink("../..", dir / "a/b/up");
  stdfs::create_symlink("chain2", dir / "chain1");
  stdfs::create_symlink("a/file", dir / "chain2");
  stdfs::create_symlink("missing", dir / "dangling");
  stdfs::create_symlink("loop", dir / "loop");
  const std::vector<std::string> paths = {
      t,           t + "/",          t + "/a/b/c",         t + "//a/./b/../b/c/", t + "/abs-link/c",
      t + "/rel-link/../file", t + "/a/b/up/a", t + "/chain1", t + "/a/file/",   t + "/a/file/x",
      t + "/dangling",         t + "/loop",     t + "/missing", t + "/missing/..", "/",
      "/..",                   "/../" + t.substr(1)};
  for (const auto& p : paths) {
    auto got = canonical(p);
    EXPECT_EQ(got ? got->string() : "error " + std::to_string(got.error().code), realpath_of(p)) << p;
  }
  // Relative to the current folder.
  const auto cwd = stdfs::current_path();
  stdfs::current_path(dir / "a");
  auto relative = canonical("b/c/../c");
  stdfs::current_path(cwd);
  ASSERT_TRUE(relative);
  EXPECT_EQ(*relative, dir / "a/b/c");
}

TEST(Canonical, AMissingTailIsKeptAsWritten) {
  TempDir dir;
  const std::string t = dir.path().string();
  stdfs::create_directories(dir / "a");
  stdfs::create_directory_symlink(dir / "a", dir / "l");
  stdfs::create_symlink("nowhere", dir / "dangling");
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  const std::vector<Case> cases = {
      {t + "/l/new/./x.pvd", t + "/a/new/x.pvd"},
      {t + "/a/new", t + "/a/new"},
      {t + "/l/../a", t + "/a"},
      {t + "/new/../x", std::nullopt},
      {t + "/dangling", std::nullopt},
      {t + "/dangling/x", std::nullopt},
      {"relative/path", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = canonical_with_missing_tail(c.in);
    EXPECT_EQ(got ? std::optional<std::string>(got->string()) : std::nullopt, c.out) << c.in;
  }
}

// A walk climbing back through ".." notices a folder that was moved since it came down.
TEST(OpenParent, AFolderMovedMeanwhileIsRefused) {
  TempDir dir;
  stdfs::create_directories(dir / "top/sub");
  stdfs::create_directories(dir / "elsewhere");
  auto top = Folder::open(dir / "top");
  ASSERT_TRUE(top);
  auto top_info = top->info();
  ASSERT_TRUE(top_info);
  auto sub = top->folder("sub");
  ASSERT_TRUE(sub);
  auto up = sub->open_parent(*top_info);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->info()->inode, top_info->inode);
  auto listing = Dir::open(dir / "top/sub");
  ASSERT_TRUE(listing);

  stdfs::rename(dir / "top/sub", dir / "elsewhere/sub");
  auto moved = sub->open_parent(*top_info);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().code, EXDEV);
  auto moved_listing = listing->open_parent(*top_info);
  ASSERT_FALSE(moved_listing);
  EXPECT_EQ(moved_listing.error().code, EXDEV);
}

}  // namespace
}  // namespace pv::files
