#include "pv/shell/gtk/startup_probe.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace pv::shell::gtk {
namespace {

std::int64_t cpu_ns_of(pid_t pid) {
  clockid_t clock;
  timespec time{};
  if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &time) != 0) return 0;
  return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

// The processes that `pid` started; the kernel lists children per thread, and any thread may
// start one.
std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> found;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream list(tasks + "/" + entry->d_name + "/children");
    for (pid_t child; list >> child;) found.push_back(child);
  }
  ::closedir(dir);
  return found;
}

std::int64_t process_tree_cpu_ns() {
  std::int64_t total = 0;
  std::vector<pid_t> pending{::getpid()};
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    total += cpu_ns_of(pid);
    for (const pid_t child : children_of(pid)) pending.push_back(child);
  }
  return total;
}

}  // namespace

void write_startup_probe(std::string_view label) {
  static std::atomic<bool> written{false};
  const char* path = std::getenv(kStartupProbeVariable);
  if (path == nullptr || *path == '\0' || written.exchange(true)) return;
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  std::string line(label);
  line += ' ';
  line += std::to_string(now);
  line += ' ';
  line += std::to_string(process_tree_cpu_ns());
  line += '\n';
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] auto n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace pv::shell::gtk
