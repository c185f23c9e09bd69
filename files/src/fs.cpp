#include "pv/files/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <new>
#include <stdexcept>
#include <vector>

#include "pv/files/fault.hpp"

namespace pv::files {
namespace {

using fault::Op;

IoError errno_error() { return IoError::from_errno(errno); }

Unexpected<IoError> fail_errno() { return fail(errno_error()); }
Unexpected<IoError> fail_code(int code) { return fail(IoError::from_errno(code)); }

// The injected errno for this call, or -1 when it runs normally.
int injected(Op op) { return fault::check(op); }

bool has_nul(const stdfs::path& path) { return path.native().find('\0') != std::string::npos; }
bool has_nul(const std::string& name) { return name.find('\0') != std::string::npos; }

std::int64_t to_ns(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000LL + static_cast<std::int64_t>(t.tv_nsec);
}

timespec from_ns(std::int64_t ns) {
  timespec t{};
  auto sec = ns / 1'000'000'000LL;
  auto rem = ns % 1'000'000'000LL;
  if (rem < 0) {
    rem += 1'000'000'000LL;
    sec -= 1;
  }
  t.tv_sec = static_cast<time_t>(sec);
  t.tv_nsec = static_cast<long>(rem);
  return t;
}

FileInfo to_info(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode)) {
    info.type = FileType::Regular;
  } else if (S_ISDIR(st.st_mode)) {
    info.type = FileType::Directory;
  } else if (S_ISLNK(st.st_mode)) {
    info.type = FileType::Symlink;
  } else {
    info.type = FileType::Other;
  }
  info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  info.format = static_cast<std::uint32_t>(st.st_mode & S_IFMT);
  info.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  info.mtime_ns = to_ns(st.st_mtim);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  info.link_count = static_cast<std::uint64_t>(st.st_nlink);
  return info;
}

// open(2) through the seam; the descriptor, or -1 with errno set.
int sys_open(Op op, const char* path, int flags, mode_t mode = 0) {
  if (int e = injected(op); e >= 0) {
    errno = e;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int sys_openat(Op op, int dirfd, const char* name, int flags) {
  if (int e = injected(op); e >= 0) {
    errno = e;
    return -1;
  }
  int fd;
  do {
    fd = ::openat(dirfd, name, flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Clears O_NONBLOCK (used only to open without blocking on a FIFO) and checks the type.
IoResult<File> finish_regular_open(int fd, std::string_view not_regular_text) {
  File file(fd);
  auto info = file.info();
  if (!info) return fail(std::move(info).error());
  if (!info->is_regular()) {
    if (not_regular_text.empty()) return fail_code(EINVAL);
    return fail(IoError::with_text(std::string(not_regular_text)));
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

// What a non-blocking open answers for a FIFO nobody reads, a socket or a device that
// would make the caller wait.
bool would_wait(int code) { return code == ENXIO || code == EWOULDBLOCK || code == EAGAIN; }

// ---- Resolution below a folder ----

// Whether the kernel answers openat2; cleared the first time it says it has none.
std::atomic<bool> have_openat2{true};

constexpr std::uint64_t kNoLinks = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;

// openat2 through the raw system call: the descriptor, -1 with errno set, or -2
// when the kernel (or a filter in front of it) does not offer the call.
int try_openat2(int dirfd, const char* path, int flags, mode_t mode, std::uint64_t resolve) {
  if (fault::component_walk() || !have_openat2.load(std::memory_order_relaxed)) return -2;
  open_how how{};
  how.flags = static_cast<std::uint64_t>(static_cast<unsigned>(flags | O_CLOEXEC));
  how.mode = (flags & O_CREAT) != 0 ? (mode & 07777) : 0;
  how.resolve = resolve;
  for (int attempt = 0; attempt < 64; ++attempt) {
    long fd = ::syscall(SYS_openat2, dirfd, path, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EINTR || errno == EAGAIN) continue;  // EAGAIN: a rename raced the lookup
    if (errno == ENOSYS) {
      have_openat2.store(false);
      return -2;
    }
    // A seccomp filter may answer EPERM for the call itself; the walk then gives the real answer.
    if (errno == EPERM || errno == E2BIG) return -2;
    return -1;
  }
  return -2;
}

// The components of a relative path; EXDEV for an absolute path or a "..".
bool split_relative(const std::string& text, std::vector<std::string>& out) {
  if (!text.empty() && text.front() == '/') return false;
  std::size_t i = 0;
  while (i <= text.size()) {
    auto j = text.find('/', i);
    if (j == std::string::npos) j = text.size();
    std::string part = text.substr(i, j - i);
    if (part == "..") return false;
    if (!part.empty() && part != ".") out.push_back(std::move(part));
    i = j + 1;
  }
  return true;
}

// After an O_NOFOLLOW | O_DIRECTORY open failed with ENOTDIR: a link there is a refusal.
int link_or(int dirfd, const char* name, int error) {
  struct stat st{};
  if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
  return error;
}

int open_step(int dirfd, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(dirfd, name, flags | O_CLOEXEC | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The walk without openat2: every folder on the way opened with O_PATH | O_DIRECTORY |
// O_NOFOLLOW from the one before, the last component with `flags` | O_NOFOLLOW.
int walk_open(int dirfd, const std::vector<std::string>& parts, int flags, mode_t mode) {
  int current = dirfd;
  int owned = -1;
  auto done = [&](int result, int error) {
    if (owned >= 0) ::close(owned);
    errno = error;
    return result;
  };
  if (parts.empty()) {
    // This folder again.
    int fd = open_step(dirfd, ".", flags, mode);
    return done(fd, errno);
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    int next = open_step(current, parts[i].c_str(), O_PATH | O_DIRECTORY, 0);
    if (next < 0) {
      int e = errno == ENOTDIR ? link_or(current, parts[i].c_str(), ENOTDIR) : errno;
      return done(-1, e);
    }
    if (owned >= 0) ::close(owned);
    owned = next;
    current = next;
  }
  int fd = open_step(current, parts.back().c_str(), flags, mode);
  if (fd < 0) {
    int e = errno;
    if (e == ENOTDIR && (flags & O_DIRECTORY) != 0) e = link_or(current, parts.back().c_str(), e);
    return done(-1, e);
  }
  return done(fd, 0);
}

std::string join_parts(const std::vector<std::string>& parts, std::size_t count, bool absolute) {
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  if (out.empty()) out = ".";
  return out;
}

int open_below(int dirfd, const std::string& relative, int flags, mode_t mode);

// Opens `relative` below `dirfd` (or, with AT_FDCWD, the absolute canonical path)
// without following a link; -1 with errno set.
int open_below(int dirfd, const std::string& relative, int flags, mode_t mode) {
  std::vector<std::string> parts;
  const bool absolute = dirfd == AT_FDCWD;
  if (absolute != (!relative.empty() && relative.front() == '/')) {
    errno = EXDEV;
    return -1;
  }
  const auto first = relative.find_first_not_of('/');
  if (!split_relative(absolute ? (first == std::string::npos ? std::string() : relative.substr(first)) : relative,
                      parts)) {
    errno = EXDEV;
    return -1;
  }
  const std::uint64_t resolve = absolute ? kNoLinks : (kNoLinks | RESOLVE_BENEATH);
  const std::string lookup = join_parts(parts, parts.size(), absolute);
  int fd = try_openat2(dirfd, lookup.c_str(), flags | O_NOFOLLOW, mode, resolve);
  if (fd >= 0 || fd == -1) {
    if (fd < 0 && errno == ENOTDIR && (flags & O_DIRECTORY) != 0 && !parts.empty()) {
      // A link as the last component fails O_DIRECTORY with ENOTDIR: tell it apart.
      int e = errno;
      int parent = open_below(dirfd, join_parts(parts, parts.size() - 1, absolute), O_PATH | O_DIRECTORY, 0);
      if (parent >= 0) {
        e = link_or(parent, parts.back().c_str(), e);
        ::close(parent);
      }
      errno = e;
    }
    return fd;
  }
  if (!absolute) return walk_open(dirfd, parts, flags, mode);
  int top = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) return -1;
  fd = walk_open(top, parts, flags, mode);
  int e = errno;
  ::close(top);
  errno = e;
  return fd;
}

// A folder descriptor that can be listed and flushed; a folder that may be searched
// but not read is still held (O_PATH), and only its flush and listing then fail.
int open_folder_below(int dirfd, const std::string& relative) {
  int fd = open_below(dirfd, relative, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0 && errno == EACCES) fd = open_below(dirfd, relative, O_PATH | O_DIRECTORY, 0);
  return fd;
}

}  // namespace

ErrorClass error_class_of(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return ErrorClass::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorClass::PermissionDenied;
    case EEXIST:
      return ErrorClass::AlreadyExists;
    case ENOSPC:
    case EDQUOT:
      return ErrorClass::DiskFull;
    case EBUSY:
    case ETXTBSY:
      return ErrorClass::Sharing;
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return ErrorClass::Shortage;
    default:
      return ErrorClass::Other;
  }
}

std::string system_error_text(int code) {
  char buf[256];
  // GNU strerror_r: returns the message, possibly not in buf.
  const char* message = ::strerror_r(code, buf, sizeof buf);
  std::string text = message ? message : "Unknown error";
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r')) {
    text.pop_back();
  }
  return text + " (os error " + std::to_string(code) + ")";
}

namespace {

// The components of `text`, in order, without empty ones and ".".
void push_components(std::string_view text, std::deque<std::string>& out, bool front) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    auto j = text.find('/', i);
    if (j == std::string_view::npos) j = text.size();
    if (j > i && text.substr(i, j - i) != ".") parts.emplace_back(text.substr(i, j - i));
    i = j + 1;
  }
  if (front) {
    out.insert(out.begin(), parts.begin(), parts.end());
  } else {
    out.insert(out.end(), parts.begin(), parts.end());
  }
}

// The walk behind canonical(): a descriptor of the folder reached so far and its
// components, a link's target put in front of what is left (at most 40 links, as the
// kernel allows). Each step asks one folder about one name.
IoResult<stdfs::path> resolve_components(const stdfs::path& path, bool missing_tail) {
  const std::string& text = path.native();
  std::vector<std::string> resolved;
  std::deque<std::string> pending;
  int start = AT_FDCWD;
  if (text.empty() || text.front() != '/') {
    if (missing_tail) return fail_code(EINVAL);
    if (text.empty()) return fail_code(ENOENT);
    std::string cwd(PATH_MAX, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) return fail_errno();
      cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    std::deque<std::string> base;
    push_components(cwd, base, false);
    resolved.assign(base.begin(), base.end());
    start = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  } else {
    start = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (start < 0) return fail_errno();
  File current(start);
  push_components(text, pending, false);
  const bool wants_folder = !text.empty() && text.back() == '/';

  int links = 0;
  bool missing = false;
  bool is_folder = true;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (missing) {
      if (part == "..") return fail_code(ENOENT);
      resolved.push_back(std::move(part));
      continue;
    }
    if (!is_folder) return fail_code(ENOTDIR);
    if (part == "..") {
      // What is resolved so far holds no link: the folder above is its lexical parent.
      if (resolved.empty()) continue;
      int up = ::openat(current.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (up < 0) return fail_errno();
      current = File(up);
      resolved.pop_back();
      is_folder = true;
      continue;
    }
    struct stat st{};
    if (::fstatat(current.fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && missing_tail) {
        missing = true;
        resolved.push_back(std::move(part));
        continue;
      }
      return fail_errno();
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) return fail_code(ELOOP);
      // A link that leads nowhere is no path, even where a missing tail is allowed.
      int target_fd = ::openat(current.fd(), part.c_str(), O_PATH | O_CLOEXEC);
      if (target_fd < 0) return fail_errno();
      ::close(target_fd);
      std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
      ssize_t n = ::readlinkat(current.fd(), part.c_str(), target.data(), target.size());
      if (n < 0) return fail_errno();
      if (static_cast<std::size_t>(n) >= target.size()) return fail_code(ENAMETOOLONG);
      target.resize(static_cast<std::size_t>(n));
      push_components(target, pending, true);
      if (!target.empty() && target.front() == '/') {
        int top = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (top < 0) return fail_errno();
        current = File(top);
        resolved.clear();
      }
      continue;
    }
    int next = ::openat(current.fd(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return fail_errno();
    current = File(next);
    is_folder = S_ISDIR(st.st_mode);
    resolved.push_back(std::move(part));
  }
  if (wants_folder && !missing && !is_folder) return fail_code(ENOTDIR);

  std::string out;
  std::size_t size = 1;
  for (const auto& r : resolved) size += r.size() + 1;
  out.reserve(size);
  for (const auto& r : resolved) {
    out += '/';
    out += r;
  }
  if (out.empty()) out = "/";
  return stdfs::path(std::move(out));
}

}  // namespace

IoResult<stdfs::path> canonical(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::Canonical); e >= 0) return fail_code(e);
  return resolve_components(path, false);
}

IoResult<stdfs::path> canonical_with_missing_tail(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::Canonical); e >= 0) return fail_code(e);
  return resolve_components(path, true);
}

IoResult<FileInfo> lstat(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return fail_errno();
  return to_info(st);
}

IoResult<FileInfo> stat(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return fail_errno();
  return to_info(st);
}

// ---- File ----

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

IoResult<Unit> File::write_all(std::span<const char> bytes) { return write_all_to(fd_, bytes); }

IoResult<Unit> write_all_to(int fd, std::span<const char> bytes, WhenFull when_full) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n;
    if (int e = injected(Op::Write); e >= 0) {
      if (e == 0) return fail(IoError::with_text(std::string(kWriteZeroText)));
      errno = e;
      n = -1;
    } else {
      // Large buffers go in pieces the kernel accepts whole (at most about 2 GiB per call).
      std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
      n = ::write(fd, bytes.data() + done, chunk);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && when_full == WhenFull::wait) {
        pollfd p{fd, POLLOUT, 0};
        (void)::poll(&p, 1, -1);
        continue;
      }
      return fail_errno();
    }
    if (n == 0) return fail(IoError::with_text(std::string(kWriteZeroText)));
    done += static_cast<std::size_t>(n);
  }
  return Unit{};
}

IoResult<std::string> File::read_at_most(std::uint64_t limit) {
  std::string out;
  try {
    // Reserved up to the bound only: the size may lie (a growing file, /proc) or be huge.
    if (auto info = this->info(); info && info->size > 0)
      out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(info->size, limit)));
    char buf[65536];
    for (;;) {
      // One byte past the bound tells a file of exactly `limit` bytes from a longer one.
      const std::uint64_t left = limit - std::min<std::uint64_t>(limit, out.size());
      const std::size_t want = left >= sizeof buf ? sizeof buf : static_cast<std::size_t>(left) + 1;
      ssize_t n;
      if (int e = injected(Op::Read); e >= 0) {
        errno = e;
        n = -1;
      } else {
        n = ::read(fd_, buf, want);
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail_errno();
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      if (out.size() > limit) return fail_code(EFBIG);
    }
  } catch (const std::bad_alloc&) {
    return fail_code(ENOMEM);
  } catch (const std::length_error&) {
    return fail_code(ENOMEM);
  }
  return out;
}

IoResult<std::size_t> File::read_some(std::span<char> buffer) {
  for (;;) {
    ssize_t n;
    if (int e = injected(Op::Read); e >= 0) {
      errno = e;
      n = -1;
    } else {
      n = ::read(fd_, buffer.data(), buffer.size());
    }
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return fail_errno();
  }
}

IoResult<FileInfo> File::info() const {
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return fail_errno();
  return to_info(st);
}

IoResult<Unit> File::sync() {
  if (int e = injected(Op::Sync); e >= 0) return fail_code(e);
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) return fail_errno();
  }
  return Unit{};
}

IoResult<Unit> File::set_mode(std::uint32_t mode) {
  if (int e = injected(Op::Chmod); e >= 0) return fail_code(e);
  if (::fchmod(fd_, static_cast<mode_t>(mode & 07777)) != 0) return fail_errno();
  return Unit{};
}

namespace {

void pause_for(unsigned ms) {
  if (ms == 0 || fault::pauses_skipped()) return;
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

IoResult<Unit> lock_with_tries(int fd, const LockWait& wait) {
  const unsigned tries = std::max(wait.tries, 1u);
  for (unsigned attempt = 1;; ++attempt) {
    int code = injected(Op::Lock);
    if (code < 0) {
      code = 0;
      while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
          code = errno;
          break;
        }
      }
    }
    if (code == 0) return Unit{};
    if (code != EWOULDBLOCK) return fail_code(code);
    if (attempt >= tries) return fail_code(EWOULDBLOCK);
    pause_for(wait.pause_ms);
  }
}

}  // namespace

IoResult<Unit> File::lock_exclusive(const LockWait& wait) { return lock_with_tries(fd_, wait); }

IoResult<Unit> File::set_times(std::int64_t atime_ns, std::int64_t mtime_ns) {
  if (int e = injected(Op::Chmod); e >= 0) return fail_code(e);
  timespec times[2] = {from_ns(atime_ns), from_ns(mtime_ns)};
  if (::futimens(fd_, times) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> File::close() {
  int fd = std::exchange(fd_, -1);
  if (fd < 0) return Unit{};
  // Linux releases the descriptor even when close reports an error; never retry.
  if (::close(fd) != 0 && errno != EINTR) return fail_errno();
  return Unit{};
}

IoResult<File> open_for_appending(const stdfs::path& path, std::uint32_t mode) {
  if (has_nul(path)) return fail_code(EINVAL);
  int fd = sys_open(Op::Open, path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY,
                    static_cast<mode_t>(mode));
  if (fd < 0) {
    if (would_wait(errno)) return fail(IoError::with_text(std::string(kNotRegularText)));
    return fail_errno();
  }
  return finish_regular_open(fd, kNotRegularText);
}

IoResult<File> open_for_writing(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  int fd = sys_open(Op::Open, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) return fail_errno();
  return finish_regular_open(fd, {});
}

IoResult<File> create_exclusive(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  int fd = sys_open(Op::Open, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) return fail_errno();
  return File(fd);
}

IoResult<File> open_regular_for_reading(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  int fd = sys_open(Op::Open, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ELOOP) return fail(IoError::with_text(std::string(kNotRegularText)));
    return fail_errno();
  }
  return finish_regular_open(fd, kNotRegularText);
}

IoResult<std::string> read_regular_file(const stdfs::path& path, std::uint64_t limit) {
  auto file = open_regular_for_reading(path);
  if (!file) return fail(std::move(file).error());
  return file->read_at_most(limit);
}

std::string byte_size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  if (bytes > 0 && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes > 0 && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes > 0 && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

IoResult<Unit> rename_over(const stdfs::path& from, const stdfs::path& to) {
  if (has_nul(from) || has_nul(to)) return fail_code(EINVAL);
  if (int e = injected(Op::Rename); e >= 0) return fail_code(e);
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> remove_file(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::Unlink); e >= 0) return fail_code(e);
  if (::unlink(path.c_str()) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> remove_file_if_present(const stdfs::path& path) {
  auto r = remove_file(path);
  if (!r && r.error().code == ENOENT) return Unit{};
  return r;
}

IoResult<Unit> remove_folder(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::RemoveDir); e >= 0) return fail_code(e);
  if (::rmdir(path.c_str()) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> create_folder(const stdfs::path& path, std::uint32_t mode) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::MakeDir); e >= 0) return fail_code(e);
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> create_folders(const stdfs::path& folder, std::uint32_t mode) {
  if (folder.empty()) return fail_code(ENOENT);
  if (auto info = stat(folder); info) {
    if (info->is_directory()) return Unit{};
    return fail_code(ENOTDIR);
  }
  const stdfs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder) {
    if (auto up = create_folders(parent, mode); !up) return up;
  }
  auto made = create_folder(folder, mode);
  if (!made && made.error().code == EEXIST) return Unit{};
  return made;
}

IoResult<Unit> sync_folder(const stdfs::path& folder) {
  if (has_nul(folder)) return fail_code(EINVAL);
  int fd = sys_open(Op::OpenDir, folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return fail_errno();
  File dir(fd);
  return dir.sync();
}

IoResult<Unit> copy_regular_file(const stdfs::path& from, const stdfs::path& to) {
  auto src = open_regular_for_reading(from);
  if (!src) return fail(std::move(src).error());
  auto src_info = src->info();
  if (!src_info) return fail(std::move(src_info).error());
  auto dst = open_for_writing(to);
  if (!dst) return fail(std::move(dst).error());

  char buf[1 << 16];
  for (;;) {
    ssize_t n;
    if (int e = injected(Op::Read); e >= 0) {
      errno = e;
      n = -1;
    } else {
      n = ::read(src->fd(), buf, sizeof buf);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_errno();
    }
    if (n == 0) break;
    auto w = dst->write_all(std::span<const char>(buf, static_cast<std::size_t>(n)));
    if (!w) return w;
  }
  if (auto r = dst->set_mode(src_info->mode); !r) return r;
  if (auto r = dst->set_times(now_ns(), src_info->mtime_ns); !r) return r;
  if (auto r = dst->sync(); !r) return r;
  return dst->close();
}

// ---- Dir ----

Dir::Dir(Dir&& other) noexcept : stream_(std::exchange(other.stream_, nullptr)) {}

Dir& Dir::operator=(Dir&& other) noexcept {
  if (this != &other) {
    if (stream_) ::closedir(static_cast<DIR*>(stream_));
    stream_ = std::exchange(other.stream_, nullptr);
  }
  return *this;
}

Dir::~Dir() {
  if (stream_) ::closedir(static_cast<DIR*>(stream_));
}

int Dir::fd() const { return ::dirfd(static_cast<DIR*>(stream_)); }

IoResult<Dir> Dir::from_fd(int fd) {
  if (fd < 0) return fail_errno();
  DIR* d = ::fdopendir(fd);
  if (!d) {
    int e = errno;
    ::close(fd);
    return fail_code(e);
  }
  return Dir(d);
}

IoResult<Dir> Dir::open(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  return from_fd(sys_open(Op::OpenDir, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
}

IoResult<Dir> Dir::open_child(const std::string& name) const {
  if (has_nul(name)) return fail_code(EINVAL);
  return from_fd(
      sys_openat(Op::OpenDir, this->fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
}

IoResult<std::optional<std::string>> Dir::next() {
  for (;;) {
    if (int e = injected(Op::ReadDir); e >= 0) return fail_code(e);
    errno = 0;
    dirent* entry = ::readdir(static_cast<DIR*>(stream_));
    if (!entry) {
      if (errno != 0) return fail_errno();
      return std::optional<std::string>{};
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    return std::optional<std::string>(name);
  }
}

IoResult<FileInfo> Dir::child_info(const std::string& name) const {
  if (has_nul(name)) return fail_code(EINVAL);
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::fstatat(fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail_errno();
  return to_info(st);
}

IoResult<FileInfo> Dir::info() const {
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::fstat(fd(), &st) != 0) return fail_errno();
  return to_info(st);
}

namespace {
bool same_entry(const FileInfo& a, const FileInfo& b) { return a.device == b.device && a.inode == b.inode; }
}  // namespace

IoResult<Dir> Dir::open_parent(const FileInfo& expected) const {
  auto up = from_fd(sys_openat(Op::OpenDir, fd(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
  if (!up) return up;
  auto info = up->info();
  if (!info) return fail(std::move(info).error());
  if (!same_entry(*info, expected)) return fail_code(EXDEV);
  return up;
}

IoResult<Unit> Dir::remove_child_file(const std::string& name) const {
  if (has_nul(name)) return fail_code(EINVAL);
  if (int e = injected(Op::Unlink); e >= 0) return fail_code(e);
  if (::unlinkat(fd(), name.c_str(), 0) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> Dir::remove_child_folder(const std::string& name) const {
  if (has_nul(name)) return fail_code(EINVAL);
  if (int e = injected(Op::RemoveDir); e >= 0) return fail_code(e);
  if (::unlinkat(fd(), name.c_str(), AT_REMOVEDIR) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> Dir::sync() const {
  if (int e = injected(Op::Sync); e >= 0) return fail_code(e);
  while (::fsync(fd()) != 0) {
    if (errno != EINTR) return fail_errno();
  }
  return Unit{};
}

// ---- Folder ----

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

IoResult<Folder> Folder::open(const stdfs::path& canonical) {
  if (has_nul(canonical)) return fail_code(EINVAL);
  if (int e = injected(Op::OpenDir); e >= 0) return fail_code(e);
  int fd = open_folder_below(AT_FDCWD, canonical.native());
  if (fd < 0) return fail_errno();
  return Folder(fd);
}

IoResult<Folder> Folder::folder(const stdfs::path& relative) const {
  if (has_nul(relative)) return fail_code(EINVAL);
  if (int e = injected(Op::OpenDir); e >= 0) return fail_code(e);
  int fd = open_folder_below(fd_, relative.native());
  if (fd < 0) return fail_errno();
  return Folder(fd);
}

IoResult<File> Folder::open_file(const stdfs::path& relative, int flags, std::uint32_t mode) const {
  if (has_nul(relative)) return fail_code(EINVAL);
  if (int e = injected(Op::Open); e >= 0) return fail_code(e);
  int fd = open_below(fd_, relative.native(), flags, static_cast<mode_t>(mode));
  if (fd < 0) return fail_errno();
  return File(fd);
}

IoResult<File> Folder::open_regular(const stdfs::path& relative) const {
  auto file = open_file(relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!file) return fail(std::move(file).error());
  return finish_regular_open(file->release(), kNotRegularText);
}

IoResult<File> Folder::open_regular_file(const stdfs::path& relative, int flags, std::uint32_t mode) const {
  auto file = open_file(relative, flags | O_NONBLOCK | O_NOCTTY, mode);
  if (!file) {
    if (would_wait(file.error().code)) return fail(IoError::with_text(std::string(kNotRegularText)));
    return file;
  }
  return finish_regular_open(file->release(), kNotRegularText);
}

IoResult<FileInfo> Folder::info_of(const stdfs::path& relative) const {
  if (has_nul(relative)) return fail_code(EINVAL);
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  int fd = open_below(fd_, relative.native(), O_PATH, 0);
  if (fd < 0) return fail_errno();
  File held(fd);
  struct stat st{};
  if (::fstat(fd, &st) != 0) return fail_errno();
  return to_info(st);
}

IoResult<FileInfo> Folder::entry_info(const std::string& name) const {
  if (has_nul(name) || name.find('/') != std::string::npos) return fail_code(EINVAL);
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail_errno();
  return to_info(st);
}

IoResult<bool> Folder::entry_writable(const std::string& name) const {
  if (has_nul(name) || name.find('/') != std::string::npos) return fail_code(EINVAL);
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  if (::faccessat(fd_, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == EACCES || errno == EPERM) return false;
    return fail_errno();
  }
  if (::geteuid() == 0) {
    struct stat st{};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail_errno();
    return (st.st_mode & 0222) != 0;
  }
  return true;
}

IoResult<Unit> Folder::rename_entry(const std::string& from, const std::string& to) const {
  if (has_nul(from) || has_nul(to) || from.find('/') != std::string::npos || to.find('/') != std::string::npos) {
    return fail_code(EINVAL);
  }
  if (int e = injected(Op::Rename); e >= 0) return fail_code(e);
  if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> Folder::link_entry(const std::string& from, const std::string& to) const {
  if (has_nul(from) || has_nul(to) || from.find('/') != std::string::npos || to.find('/') != std::string::npos) {
    return fail_code(EINVAL);
  }
  if (int e = injected(Op::Link); e >= 0) return fail_code(e);
  if (::linkat(fd_, from.c_str(), fd_, to.c_str(), 0) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> Folder::remove_entry(const std::string& name) const {
  if (has_nul(name) || name.find('/') != std::string::npos) return fail_code(EINVAL);
  if (int e = injected(Op::Unlink); e >= 0) return fail_code(e);
  if (::unlinkat(fd_, name.c_str(), 0) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> Folder::remove_folder_entry(const std::string& name) const {
  if (has_nul(name) || name.find('/') != std::string::npos) return fail_code(EINVAL);
  if (int e = injected(Op::RemoveDir); e >= 0) return fail_code(e);
  if (::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0) return fail_errno();
  return Unit{};
}

IoResult<Unit> Folder::make_folder_entry(const std::string& name, std::uint32_t mode) const {
  if (has_nul(name) || name.find('/') != std::string::npos) return fail_code(EINVAL);
  if (int e = injected(Op::MakeDir); e >= 0) return fail_code(e);
  if (::mkdirat(fd_, name.c_str(), static_cast<mode_t>(mode)) != 0) return fail_errno();
  return Unit{};
}

IoResult<FileInfo> Folder::info() const {
  if (int e = injected(Op::Stat); e >= 0) return fail_code(e);
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return fail_errno();
  return to_info(st);
}

IoResult<Folder> Folder::open_parent(const FileInfo& expected) const {
  if (int e = injected(Op::OpenDir); e >= 0) return fail_code(e);
  int fd = open_step(fd_, "..", O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0 && errno == EACCES) fd = open_step(fd_, "..", O_PATH | O_DIRECTORY, 0);
  if (fd < 0) return fail_errno();
  Folder up(fd);
  auto info = up.info();
  if (!info) return fail(std::move(info).error());
  if (!same_entry(*info, expected)) return fail_code(EXDEV);
  return up;
}

IoResult<Unit> Folder::sync() const {
  if (int e = injected(Op::Sync); e >= 0) return fail_code(e);
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) return fail_errno();
  }
  return Unit{};
}

IoResult<Unit> Folder::lock_exclusive(const LockWait& wait) const { return lock_with_tries(fd_, wait); }

IoResult<Dir> Folder::list() const {
  if (int e = injected(Op::OpenDir); e >= 0) return fail_code(e);
  // A descriptor of its own, positioned at the start, so the listing never moves ours.
  return Dir::from_fd(open_step(fd_, ".", O_RDONLY | O_DIRECTORY, 0));
}

IoResult<Folder> open_folder_beneath(const stdfs::path& root, const stdfs::path& relative) {
  auto top = Folder::open(root);
  if (!top) return fail(std::move(top).error());
  if (relative.empty()) return top;
  return top->folder(relative);
}

std::optional<stdfs::path> relative_inside(const stdfs::path& path, const stdfs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f) {
    if (f->empty()) continue;  // a trailing separator
    while (p != path.end() && p->empty()) ++p;
    if (p == path.end() || *p != *f) return std::nullopt;
    ++p;
  }
  stdfs::path rest;
  for (; p != path.end(); ++p) {
    if (!p->empty()) rest /= *p;
  }
  return rest;
}

bool is_link_refusal(const IoError& error) { return error.code == ELOOP || error.code == EXDEV; }

std::int64_t now_ns() {
  if (auto fixed = fault::fixed_clock()) return *fixed;
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return to_ns(t);
}

IoResult<Unit> set_mtime(const stdfs::path& path, std::int64_t mtime_ns) {
  if (has_nul(path)) return fail_code(EINVAL);
  timespec times[2] = {from_ns(mtime_ns), from_ns(mtime_ns)};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return fail_errno();
  return Unit{};
}

}  // namespace pv::files
