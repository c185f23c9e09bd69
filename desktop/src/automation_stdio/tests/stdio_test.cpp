// The automation launch mode keeps the record pipes to itself: a child process
// started afterwards can neither write into the record stream nor hold it open.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pv/automation/records.hpp"
#include "pv/automation/stdio.hpp"
#include "pv/automation/writer.hpp"

namespace pv::automation {
namespace {

std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

TEST(PrivateStdio, ChildrenCannotReachTheRecordStream) {
  int in[2], out[2], err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    const StdioEndpoints e = take_private_stdio();
    int code = 0;
    if ((fcntl(e.input_fd, F_GETFD) & FD_CLOEXEC) == 0 || (fcntl(e.output_fd, F_GETFD) & FD_CLOEXEC) == 0) code |= 1;
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    if (current.sa_handler != SIG_IGN) code |= 2;
    // A child started now writes to what it inherits as fds 0 and 1, then lingers.
    if (std::system("echo child-output; cat; sleep 3 &") != 0) code |= 4;
    if (!write_json_line(e.output_fd, last_record("STDIN_EOF"))) code |= 8;
    _exit(code);
  }
  for (int fd : {in[0], out[1], err[1]}) close(fd);
  close(in[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The program is gone and its lingering child still runs: the record pipe has no writer left.
  pollfd p{out[0], POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_NE(p.revents & POLLHUP, 0) << "a child still holds the record stream";
  const std::string records = read_all(out[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: copies inherited, 2: SIGPIPE not ignored, 4: child failed, 8: write";
  EXPECT_EQ(records, "{\"reason\":\"STDIN_EOF\",\"terminal\":true,\"type\":\"detached\",\"version\":1}\n");
  // The lingering child holds standard error, so read what is there instead of to its end.
  char buf[64];
  const ssize_t n = read(err[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "child-output\n");
  close(out[0]);
  close(err[0]);
}

// Lines the sender writes itself while the writer waits, and lines the writer takes when
// the pipe is full or it is busy, come out once each and in the order they were sent,
// whatever the interleaving. The pipe is one page, so that it fills again and again.
TEST(OutputChannel, DirectAndWriterLinesKeepTheirOrder) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  (void)fcntl(out[1], F_SETPIPE_SZ, 4096);
  std::string read_back;
  std::thread drain([&] { read_back = read_all(out[0]); });

  OutputChannel channel = make_output_channel(10'000);
  channel.receiver.allow_direct_writes(out[1]);
  std::thread writer([receiver = std::move(channel.receiver), fd = out[1]]() mutable {
    while (auto line = receiver.recv()) {
      if (!write_json_line(fd, *line)) break;
    }
    receiver.close();
  });
  std::string expected;
  for (int i = 0; i < 400; ++i) {
    // Short lines, and lines of about a third of the pipe.
    const std::string text = std::to_string(i) + std::string(i % 3 == 0 ? 1300 : 0, 'x');
    ASSERT_EQ(channel.sender.try_send(OutputLine{text, 1}), SendResult::Sent) << i;
    expected += "\"" + text + "\"\n";
  }
  { OutputSender last = std::move(channel.sender); }  // the last sender gone ends the writer
  writer.join();
  close(out[1]);
  drain.join();
  close(out[0]);
  EXPECT_EQ(read_back, expected);
}

}  // namespace
}  // namespace pv::automation
