// Writing every byte to a descriptor the caller owns, a full non-blocking pipe included.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "pv/files/fs.hpp"

namespace pv::files {
namespace {

struct Pipe {
  int read_end = -1, write_end = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
    EXPECT_EQ(::fcntl(write_end, F_SETFL, ::fcntl(write_end, F_GETFL) | O_NONBLOCK), 0);
  }
  ~Pipe() {
    ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
};

TEST(WriteAllTo, AFullPipeFailsOrIsWaitedOn) {
  // More than a pipe holds, so the writer meets a full pipe either way.
  const std::string text(4 << 20, 'x');
  {
    Pipe pipe;
    auto written = write_all_to(pipe.write_end, text);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, EAGAIN);
  }
  Pipe pipe;
  IoResult<Unit> written = Unit{};
  std::thread writer([&] {
    written = write_all_to(pipe.write_end, text, WhenFull::wait);
    ::close(pipe.write_end);
    pipe.write_end = -1;
  });
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipe.read_end, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0);
    got.append(buffer, static_cast<std::size_t>(n));
  }
  writer.join();
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(got.size(), text.size());
  EXPECT_EQ(got, text);
}

}  // namespace
}  // namespace pv::files
