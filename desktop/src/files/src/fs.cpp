#include "pv/files/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

IoResult<stdfs::path> canonical(const stdfs::path& path) {
  if (has_nul(path)) return fail_code(EINVAL);
  if (int e = injected(Op::Canonical); e >= 0) return fail_code(e);
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return fail_errno();
  stdfs::path out(resolved);
  std::free(resolved);
  return out;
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

IoResult<Unit> File::write_all(std::span<const char> bytes) {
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
      n = ::write(fd_, bytes.data() + done, chunk);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_errno();
    }
    if (n == 0) return fail(IoError::with_text(std::string(kWriteZeroText)));
    done += static_cast<std::size_t>(n);
  }
  return Unit{};
}

IoResult<std::string> File::read_all() {
  std::string out;
  auto info = this->info();
  if (info && info->size > 0 && info->size < (std::uint64_t{1} << 34)) out.reserve(static_cast<std::size_t>(info->size));
  char buf[65536];
  for (;;) {
    ssize_t n;
    if (int e = injected(Op::Read); e >= 0) {
      errno = e;
      n = -1;
    } else {
      n = ::read(fd_, buf, sizeof buf);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_errno();
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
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

IoResult<std::string> read_regular_file(const stdfs::path& path) {
  auto file = open_regular_for_reading(path);
  if (!file) return fail(std::move(file).error());
  return file->read_all();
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

std::int64_t now_ns() {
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
