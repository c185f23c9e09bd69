#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "pv/files/fault.hpp"
#include "pv/files/fs.hpp"
#include "temp_dir.hpp"

namespace pv::files {
namespace {

using test::exists_nofollow;
using test::read_file;
using test::TempDir;
using test::write_file;

TEST(FileLayer, SystemErrorTextAndClasses) {
  struct Case {
    int code;
    const char* text;
    ErrorClass cls;
  };
  const std::vector<Case> cases = {
      {ENOENT, "No such file or directory (os error 2)", ErrorClass::NotFound},
      {ENOTDIR, "Not a directory (os error 20)", ErrorClass::NotFound},
      {EACCES, "Permission denied (os error 13)", ErrorClass::PermissionDenied},
      {EPERM, "Operation not permitted (os error 1)", ErrorClass::PermissionDenied},
      {EROFS, "Read-only file system (os error 30)", ErrorClass::PermissionDenied},
      {EEXIST, "File exists (os error 17)", ErrorClass::AlreadyExists},
      {ENOSPC, "No space left on device (os error 28)", ErrorClass::DiskFull},
      {EDQUOT, "Disk quota exceeded (os error 122)", ErrorClass::DiskFull},
      {EBUSY, "Device or resource busy (os error 16)", ErrorClass::Sharing},
      {ETXTBSY, "Text file busy (os error 26)", ErrorClass::Sharing},
      {EMFILE, "Too many open files (os error 24)", ErrorClass::Shortage},
      {ENFILE, "Too many open files in system (os error 23)", ErrorClass::Shortage},
      {ENOMEM, "Cannot allocate memory (os error 12)", ErrorClass::Shortage},
      {EINVAL, "Invalid argument (os error 22)", ErrorClass::Other},
      {EIO, "Input/output error (os error 5)", ErrorClass::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(system_error_text(c.code), c.text) << c.code;
    EXPECT_EQ(error_class_of(c.code), c.cls) << c.code;
    EXPECT_EQ(IoError::from_errno(c.code).text(), c.text) << c.code;
  }
  EXPECT_EQ(IoError::with_text("fixed").text(), "fixed");
  EXPECT_EQ(IoError::with_text("fixed").error_class(), ErrorClass::Other);
}

TEST(FileLayer, PathWithNulIsRefusedBeforeTheSystemIsAsked) {
  TempDir dir;
  write_file(dir / "a", "keep");
  std::string with_nul = (dir / "a").native() + std::string("\0.pvd", 5);
  fault::Guard guard;
  auto check = [&](auto result, const char* what) {
    ASSERT_FALSE(result) << what;
    EXPECT_EQ(result.error().code, EINVAL) << what;
  };
  check(canonical(with_nul), "canonical");
  check(lstat(with_nul), "lstat");
  check(open_for_writing(with_nul), "open_for_writing");
  check(create_exclusive(with_nul), "create_exclusive");
  check(remove_file(with_nul), "remove_file");
  check(rename_over(dir / "a", with_nul), "rename_over");
  // Nothing reached the system under the shortened name.
  EXPECT_EQ(read_file(dir / "a"), "keep");
  EXPECT_EQ(fault::calls(fault::Op::Open), 0u);
  EXPECT_EQ(fault::calls(fault::Op::Canonical), 0u);
}

TEST(FileLayer, SeamFailsTheNthCallOfOneKind) {
  TempDir dir;
  fault::Guard guard;
  fault::fail_nth(fault::Op::Stat, 2, EIO);
  EXPECT_TRUE(lstat(dir.path()));
  auto second = lstat(dir.path());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, EIO);
  EXPECT_TRUE(lstat(dir.path()));  // only the second
  EXPECT_EQ(fault::calls(fault::Op::Stat), 3u);

  fault::fail_nth(fault::Op::Canonical, 1, EACCES, /*sticky=*/true);
  EXPECT_FALSE(files::canonical(dir.path()));
  EXPECT_FALSE(files::canonical(dir.path()));
  fault::reset();
  EXPECT_TRUE(files::canonical(dir.path()));
}

TEST(FileLayer, ZeroByteWriteGivesTheFixedText) {
  TempDir dir;
  fault::Guard guard;
  auto file = open_for_writing(dir / "f");
  ASSERT_TRUE(file);
  fault::fail_nth(fault::Op::Write, 1, 0);
  auto w = file->write_all(std::string_view("abc"));
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().text(), "failed to write whole buffer");
}

TEST(FileLayer, OpenForWritingNeverFollowsALinkNorBlocksOnAFifo) {
  TempDir dir;
  write_file(dir / "victim", "precious");
  ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "link").c_str()), 0);
  auto via_link = open_for_writing(dir / "link");
  ASSERT_FALSE(via_link);
  EXPECT_EQ(via_link.error().code, ELOOP);
  EXPECT_EQ(read_file(dir / "victim"), "precious");

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  auto fifo = open_for_writing(dir / "fifo");  // no reader: must not wait for one
  EXPECT_FALSE(fifo);
  auto fifo_read = open_regular_for_reading(dir / "fifo");
  ASSERT_FALSE(fifo_read);
  EXPECT_EQ(fifo_read.error().text(), "not a regular file");
  auto link_read = open_regular_for_reading(dir / "link");
  ASSERT_FALSE(link_read);
  EXPECT_EQ(link_read.error().text(), "not a regular file");
}

TEST(FileLayer, CopyKeepsContentsModeAndWriteTime) {
  TempDir dir;
  write_file(dir / "src", "contents");
  ::chmod((dir / "src").c_str(), 0640);
  ASSERT_TRUE(set_mtime(dir / "src", 1'500'000'000'123'456'789LL));
  ASSERT_TRUE(copy_regular_file(dir / "src", dir / "dst"));
  EXPECT_EQ(read_file(dir / "dst"), "contents");
  auto info = lstat(dir / "dst");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->mode, 0640u);
  EXPECT_EQ(info->mtime_ns, 1'500'000'000'123'456'789LL);
}

TEST(FileLayer, DirWalkReportsLinksAsLinksAndRefusesToOpenThem) {
  TempDir dir;
  stdfs::create_directories(dir / "real/sub");
  write_file(dir / "real/file", "x");
  ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "real/loop").c_str()), 0);
  auto d = Dir::open(dir / "real");
  ASSERT_TRUE(d);
  std::vector<std::string> names;
  for (;;) {
    auto n = d->next();
    ASSERT_TRUE(n);
    if (!n->has_value()) break;
    names.push_back(**n);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"file", "loop", "sub"}));
  auto link = d->child_info("loop");
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->is_symlink());
  EXPECT_FALSE(d->open_child("loop"));
  EXPECT_FALSE(Dir::open(dir / "real/loop"));
  EXPECT_TRUE(d->open_child("sub"));
}

TEST(FileLayer, ExclusiveCreateRefusesEveryTakenName) {
  TempDir dir;
  write_file(dir / "file", "x");
  stdfs::create_directory(dir / "folder");
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
  struct Case {
    const char* name;
    int error_code;  // 0: created
  };
  const std::vector<Case> cases = {{"new", 0}, {"file", EEXIST}, {"folder", EEXIST}, {"dangling", EEXIST}};
  for (const auto& c : cases) {
    auto f = create_exclusive(dir / c.name);
    if (c.error_code == 0) {
      EXPECT_TRUE(f) << c.name;
    } else {
      ASSERT_FALSE(f) << c.name;
      EXPECT_EQ(f.error().code, c.error_code) << c.name;
      EXPECT_EQ(f.error().error_class(), ErrorClass::AlreadyExists) << c.name;
    }
  }
  EXPECT_FALSE(exists_nofollow(dir / "nowhere"));  // the dangling link was not followed
  auto text = read_regular_file(dir / "file", 16);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "x");
  auto folder = read_regular_file(dir / "folder", 16);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text(), "not a regular file");
  auto missing = read_regular_file(dir / "missing", 16);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().not_found());
}

// Every read names its bound: a file within it is read whole, one byte more is refused
// after at most bound + 1 bytes, also when the file grows while it is read.
TEST(FileLayer, ReadsStopAtTheirBound) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string contents;
    std::uint64_t limit;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0, true},
      {"exactly the bound", std::string(70000, 'a'), 70000, true},
      {"one byte more", std::string(70001, 'a'), 70000, false},
      {"a bound of zero", "x", 0, false},
      {"far below the bound", "abc", 1 << 20, true},
  };
  for (const auto& c : cases) {
    write_file(dir / "f", c.contents);
    auto text = read_regular_file(dir / "f", c.limit);
    if (c.fits) {
      ASSERT_TRUE(text) << c.name << ": " << text.error().text();
      EXPECT_EQ(*text, c.contents) << c.name;
    } else {
      ASSERT_FALSE(text) << c.name;
      EXPECT_TRUE(is_too_large(text.error())) << c.name << ": " << text.error().text();
    }
  }
  // A stream that never ends (as a file that keeps growing): read no further than the bound.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string chunk(4096, 'z');
  for (int i = 0; i < 8; ++i) ASSERT_EQ(::write(fds[1], chunk.data(), chunk.size()), 4096);
  File stream(fds[0]);
  auto text = stream.read_at_most(5000);
  ASSERT_FALSE(text);
  EXPECT_TRUE(is_too_large(text.error()));
  char left[65536];
  EXPECT_EQ(::read(fds[0], left, sizeof left), 8 * 4096 - 5001) << "bound + 1 bytes were taken, no more";
  ::close(fds[1]);
  // A failed read is the system's error, not the bound's.
  fault::Guard guard;
  write_file(dir / "f", "abc");
  fault::fail_nth(fault::Op::Read, 1, EIO);
  auto failed = read_regular_file(dir / "f", 10);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, EIO);
}

TEST(FileLayer, ByteSizesAreNamedAsLimits) {
  const std::vector<std::pair<std::uint64_t, const char*>> cases = {
      {67108864, "64 MiB"}, {2097152, "2 MiB"}, {65536, "64 KiB"}, {3221225472, "3 GiB"},
      {1000, "1000 bytes"}, {1, "1 byte"},      {0, "0 bytes"},    {1048577, "1048577 bytes"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(byte_size_text(bytes), text) << bytes;
}

}  // namespace
}  // namespace pv::files
