#pragma once
// A pipe between a test and the processes it starts: one byte says "here" (a writer held
// at the file layer's seam, a child ready), the end of the pipe says "done", and a report
// is the whole text written before the end. No timing is involved.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace pv::test_support {

inline void send(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    auto n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Runs `body` in a forked child; its exit code (77: the machine does not allow the test).
template <class Body>
int in_child(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

inline std::string receive_all(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    auto n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

class Pipe {
 public:
  Pipe() {
    if (::pipe(fds_) != 0) std::abort();
  }
  ~Pipe() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  // In the reader, so that the end of every writer is seen.
  void close_write() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  void signal() const {
    char c = 'x';
    while (::write(fds_[1], &c, 1) < 0 && errno == EINTR) {
    }
  }
  // One signal; false when every writer ended without one.
  bool wait() const {
    char c = 0;
    for (;;) {
      auto n = ::read(fds_[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      return n == 1;
    }
  }
  void report(const std::string& text) const { send(fds_[1], text); }
  std::string receive() { return receive_all(fds_[0]); }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace pv::test_support
