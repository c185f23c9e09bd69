#pragma once
// Trees far deeper than a recursive walk survives, built and driven for the tests: a
// chain of nested folders made with descriptors (no path grows with the depth), a body
// run on a thread with a small stack, and a lowered limit on open descriptors.
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace pv::files::test {

// `depth` folders named `name`, each inside the one before, below `top`; a file `leaf`
// (when not empty) in the deepest, its last-write time `leaf_mtime_ns`. False on failure.
inline bool make_chain(const std::filesystem::path& top, int depth, const std::string& name = "d",
                       const std::string& leaf = {}, std::int64_t leaf_mtime_ns = 0) {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  for (int i = 0; i < depth; ++i) {
    if (::mkdirat(fd, name.c_str(), 0700) != 0) break;
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
    if (fd < 0) return false;
  }
  bool ok = true;
  if (!leaf.empty()) {
    const int file = ::openat(fd, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ok = file >= 0 && ::write(file, "old", 3) == 3;
    const timespec times[2] = {{leaf_mtime_ns / 1'000'000'000, leaf_mtime_ns % 1'000'000'000},
                               {leaf_mtime_ns / 1'000'000'000, leaf_mtime_ns % 1'000'000'000}};
    ok = ok && ::futimens(file, times) == 0;
    if (file >= 0) ::close(file);
  }
  ::close(fd);
  return ok;
}

// Runs `body` on a thread of its own with a stack of `stack_bytes`, descriptors limited
// to `max_fds` meanwhile, and waits for it.
template <class Body>
bool run_small(Body& body, std::size_t stack_bytes = std::size_t{1} << 20, rlim_t max_fds = 64) {
  rlimit before{};
  if (::getrlimit(RLIMIT_NOFILE, &before) != 0) return false;
  rlimit lowered = before;
  lowered.rlim_cur = max_fds;
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) return false;
  const int started = ::pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        (*static_cast<Body*>(p))();
        return nullptr;
      },
      &body);
  if (started == 0) ::pthread_join(thread, nullptr);
  ::setrlimit(RLIMIT_NOFILE, &before);
  ::pthread_attr_destroy(&attr);
  return started == 0;
}

// How many folders deep the chain of `name` below `top` still reaches.
inline int chain_depth(const std::filesystem::path& top, const std::string& name = "d") {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int depth = 0;
  while (fd >= 0) {
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
    if (fd >= 0) ++depth;
  }
  return depth;
}

}  // namespace pv::files::test
