#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "pv/files/fault.hpp"
#include "pv/files/fs.hpp"
#include "temp_dir.hpp"

namespace pv::files {
namespace {

using test::read_file;
using test::TempDir;
using test::WalkMode;
using test::write_file;

class Beneath : public ::testing::TestWithParam<bool> {
 protected:
  Beneath() : mode_(GetParam()) {
    stdfs::create_directories(root() / "a/b");
    stdfs::create_directories(dir / "outside/b");
    write_file(root() / "a/b/f.txt", "inside");
    write_file(dir / "outside/b/f.txt", "outside");
    write_file(dir / "outside/secret", "secret");
    stdfs::create_directory_symlink(dir / "outside", root() / "out");
    stdfs::create_symlink(dir / "outside/secret", root() / "a/secret-link");
    stdfs::create_directory_symlink(root() / "a/b", root() / "in");  // a link that stays inside
  }
  stdfs::path root() const { return dir / "root"; }

  TempDir dir;
  WalkMode mode_;
};

// Every kind of path below a root: plain names open, a link anywhere (even one that
// stays inside) and any way out are refused.
TEST_P(Beneath, LinksAndWaysOutAreRefusedEverywhereBelowTheRoot) {
  auto top = Folder::open(root());
  ASSERT_TRUE(top) << top.error().text();
  struct Case {
    const char* relative;
    int error;  // 0: opens
  };
  const std::vector<Case> cases = {
      {"a/b/f.txt", 0},        {"a/./b//f.txt", 0},      {"out/b/f.txt", ELOOP}, {"a/secret-link", ELOOP},
      {"in/f.txt", ELOOP},     {"a/../a/b/f.txt", EXDEV}, {"/etc/passwd", EXDEV}, {"a/missing.txt", ENOENT},
      {"a/b/f.txt/x", ENOTDIR},
  };
  for (const auto& c : cases) {
    auto file = top->open_regular(c.relative);
    if (c.error == 0) {
      ASSERT_TRUE(file) << c.relative << ": " << file.error().text();
      EXPECT_EQ(*file->read_at_most(64), "inside");
    } else {
      ASSERT_FALSE(file) << c.relative;
      EXPECT_EQ(file.error().code, c.error) << c.relative;
    }
  }
  // Folders: the same rules; a link as the last component is a link, not "not a folder".
  EXPECT_TRUE(top->folder("a/b"));
  EXPECT_EQ(top->folder("out").error().code, ELOOP);
  EXPECT_EQ(top->folder("a/secret-link").error().code, ELOOP);
  EXPECT_EQ(top->folder("out/b").error().code, ELOOP);
  EXPECT_TRUE(is_link_refusal(top->folder("out").error()));
  // A created file lands below the root, never through a link.
  EXPECT_EQ(top->open_file("out/new", O_WRONLY | O_CREAT, 0600).error().code, ELOOP);
  EXPECT_FALSE(stdfs::exists(dir / "outside/new"));
  // The root itself must be canonical: a link on its path is refused too.
  EXPECT_EQ(Folder::open(root() / "out").error().code, ELOOP);
  EXPECT_EQ(Folder::open(root() / "out/b").error().code, ELOOP);
  EXPECT_TRUE(Folder::open(dir / "outside/b"));
}

// Another thread swaps a folder below the root between a real folder and a link to
// an outside folder while reads and writes go on: none of them reaches outside.
TEST_P(Beneath, FolderSwappedForALinkNeverLeadsOutside) {
  const auto real = root() / "a/b";
  const auto parked = root() / "a/b.real";
  const auto link = root() / "a/b.link";
  stdfs::create_directory_symlink(dir / "outside/b", link);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    // Two renames per round: the name "b" is a real folder, then a link, then a real folder.
    while (!stop.load()) {
      ::rename(real.c_str(), parked.c_str());
      ::rename(link.c_str(), real.c_str());
      ::rename(real.c_str(), link.c_str());
      ::rename(parked.c_str(), real.c_str());
    }
  });
  auto top = Folder::open(root());
  ASSERT_TRUE(top);
  int outside_reads = 0;
  for (int i = 0; i < 4000; ++i) {
    if (auto file = top->open_regular("a/b/f.txt")) {
      auto text = file->read_at_most(64);
      if (text && *text == "outside") ++outside_reads;
    }
    if (auto file = top->open_file("a/b/w.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644)) (void)file->write_all(std::string_view("w"));
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(outside_reads, 0);
  EXPECT_FALSE(stdfs::exists(dir / "outside/b/w.txt")) << "a write landed outside";
}

INSTANTIATE_TEST_SUITE_P(OpenAt2AndWalk, Beneath, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "ComponentWalk" : "OpenAt2"; });

TEST(RelativeInside, WholeComponents) {
  EXPECT_EQ(*relative_inside("/a/b/c", "/a"), "b/c");
  EXPECT_EQ(*relative_inside("/a/b", "/a/b"), "");
  EXPECT_EQ(*relative_inside("/a/b/", "/a/"), "b");
  EXPECT_FALSE(relative_inside("/a/bc", "/a/b"));
  EXPECT_FALSE(relative_inside("/a", "/a/b"));
}

}  // namespace
}  // namespace pv::files
