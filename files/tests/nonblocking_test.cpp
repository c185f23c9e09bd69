// Nothing the file layer opens is waited on: a FIFO, a socket or a folder where a regular
// file is expected is refused at once.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "pv/files/fs.hpp"
#include "temp_dir.hpp"

namespace pv::files {
namespace {

using test::TempDir;

// A listening-less socket bound at `path` (closed with the test).
struct BoundSocket {
  int fd = -1;
  explicit BoundSocket(const stdfs::path& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~BoundSocket() { ::close(fd); }
};

TEST(NonBlockingOpen, OnlyARegularFileIsOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  stdfs::create_directory(dir / "folder");
  test::write_file(dir / "plain", "text");
  BoundSocket socket(dir / "sock");
  auto folder = Folder::open(dir.path());
  ASSERT_TRUE(folder);

  struct Case {
    const char* name;
    int flags;
  };
  const std::vector<Case> modes = {{"read", O_RDONLY},
                                   {"write", O_WRONLY},
                                   {"read and write", O_RDWR},
                                   {"append", O_WRONLY | O_APPEND | O_CREAT},
                                   {"truncate", O_WRONLY | O_TRUNC}};
  for (const char* entry : {"pipe", "folder", "sock"}) {
    for (const auto& m : modes) {
      auto file = folder->open_regular_file(entry, m.flags);
      ASSERT_FALSE(file) << entry << ", " << m.name;
      // A folder opened for writing is the system's own refusal.
      if (std::string(entry) != "folder" || m.flags == O_RDONLY) {
        EXPECT_EQ(file.error().text(), kNotRegularText) << entry << ", " << m.name;
      }
    }
    auto appended = open_for_appending(dir / entry);
    ASSERT_FALSE(appended) << entry;
  }
  EXPECT_EQ(open_for_appending(dir / "pipe").error().text(), kNotRegularText);

  // A regular file opens, blocking again once it is open.
  auto plain = folder->open_regular_file("plain", O_RDWR | O_APPEND);
  ASSERT_TRUE(plain);
  EXPECT_EQ(::fcntl(plain->fd(), F_GETFL) & O_NONBLOCK, 0);
  auto created = folder->open_regular_file("new", O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_TRUE(created);
  auto log = open_for_appending(dir / "log");
  ASSERT_TRUE(log);
  EXPECT_EQ(::fcntl(log->fd(), F_GETFL) & O_NONBLOCK, 0);
}

}  // namespace
}  // namespace pv::files
