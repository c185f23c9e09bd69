#pragma once
// The program's one file-system layer. Every call to the operating system's
// file functions goes through here, so that errors read the same everywhere and
// tests can make any operation fail (see fault.hpp).
//
// Paths are byte strings (std::filesystem::path on POSIX). A path holding a NUL
// byte is refused with EINVAL before the system is asked: the C interface would
// otherwise act on a shorter path than the caller meant.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "pv/files/expected.hpp"

namespace pv::files {

namespace stdfs = std::filesystem;

// The error classes the file commands tell apart.
enum class ErrorClass {
  NotFound,          // ENOENT, ENOTDIR
  PermissionDenied,  // EACCES, EPERM, EROFS
  AlreadyExists,     // EEXIST
  DiskFull,          // ENOSPC, EDQUOT
  Sharing,           // EBUSY, ETXTBSY
  Shortage,          // EMFILE, ENFILE, ENOMEM: the process or the system ran short
  Other,
};

ErrorClass error_class_of(int code);

// "{message} (os error {code})", the system's message with trailing white space removed.
std::string system_error_text(int code);

// An operating-system error (code = errno), or one fixed text of our own (code = 0).
struct IoError {
  int code = 0;
  std::string fixed;

  static IoError from_errno(int code) { return IoError{code, {}}; }
  static IoError with_text(std::string text) { return IoError{0, std::move(text)}; }

  std::string text() const { return code != 0 ? system_error_text(code) : fixed; }
  ErrorClass error_class() const { return code != 0 ? error_class_of(code) : ErrorClass::Other; }
  bool not_found() const { return error_class() == ErrorClass::NotFound; }
  // Descriptors or memory ran short: says nothing about the path, so it is never
  // taken for "missing" or "not allowed".
  bool shortage() const { return error_class() == ErrorClass::Shortage; }
};

template <class T>
using IoResult = pv::value::Result<T, IoError>;

// The fixed text of a write that the system accepted with zero bytes.
inline constexpr std::string_view kWriteZeroText = "failed to write whole buffer";

enum class FileType { Regular, Directory, Symlink, Other };

struct FileInfo {
  FileType type = FileType::Other;
  std::uint32_t mode = 0;  // permission bits (07777)
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;  // nanoseconds since the Unix epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t link_count = 0;
  std::uint32_t format = 0;  // the kind as the system gives it (st_mode & S_IFMT)

  bool is_regular() const { return type == FileType::Regular; }
  bool is_directory() const { return type == FileType::Directory; }
  bool is_symlink() const { return type == FileType::Symlink; }
};

// Canonical path: absolute, links and "." / ".." resolved (as realpath). The path must
// exist. Resolved one component at a time from a held descriptor, so the work grows
// with the path's length, not with its square: every step is one lookup in one folder.
IoResult<stdfs::path> canonical(const stdfs::path& path);
// The same for an absolute path whose last components may not exist yet: from the first
// missing one on, the rest is taken as written ("." dropped; a ".." there fails with
// ENOENT, as a link that leads nowhere does).
IoResult<stdfs::path> canonical_with_missing_tail(const stdfs::path& path);

// Attributes of the entry itself (a link is reported as a link).
IoResult<FileInfo> lstat(const stdfs::path& path);
// Attributes of what the path leads to.
IoResult<FileInfo> stat(const stdfs::path& path);

// How long a lock is waited for: `tries` tries that never block, `pause_ms` apart, so a
// holder that hangs (or was stopped) holds no one up for long and never a thread for good.
struct LockWait {
  unsigned tries = 30;
  unsigned pause_ms = 100;
};
inline constexpr LockWait kLockWait{};

// A lock that someone else still held after the last try (EWOULDBLOCK).
inline bool is_held_elsewhere(const IoError& error) { return error.code == EWOULDBLOCK; }

// An open file descriptor, closed on destruction.
class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Gives up ownership of the descriptor.
  int release() { return std::exchange(fd_, -1); }

  // Writes every byte; an interrupted write is retried, a write of zero bytes
  // fails with kWriteZeroText.
  IoResult<Unit> write_all(std::span<const char> bytes);
  IoResult<Unit> write_all(std::string_view bytes) { return write_all(std::span(bytes.data(), bytes.size())); }
  // Reads to the end of the file, at most `limit` bytes: a file that holds more (or
  // grows past it while it is read) fails with EFBIG (is_too_large) after at most
  // `limit` + 1 bytes. Memory that cannot be had fails with ENOMEM.
  IoResult<std::string> read_at_most(std::uint64_t limit);
  // One read into `buffer`; 0 at the end of the file. An interrupted read is retried.
  IoResult<std::size_t> read_some(std::span<char> buffer);
  IoResult<FileInfo> info() const;
  IoResult<Unit> sync();
  IoResult<Unit> set_mode(std::uint32_t mode);
  // Takes the exclusive advisory lock of the open file (flock), waiting as `wait` says.
  // The system drops it when the descriptor closes, so a process that ends leaves no lock
  // behind; one that was stopped while it holds it is told apart (is_held_elsewhere).
  IoResult<Unit> lock_exclusive(const LockWait& wait = kLockWait);
  // Sets the last-access and last-write times (nanoseconds since the epoch).
  IoResult<Unit> set_times(std::int64_t atime_ns, std::int64_t mtime_ns);
  // Closes now; a close error is reported (the descriptor is gone either way).
  IoResult<Unit> close();

 private:
  int fd_ = -1;
};

// What a write does when a non-blocking descriptor is full (EAGAIN): fail, or wait until it
// takes more.
enum class WhenFull : std::uint8_t { fail, wait };

// Writes every byte to a descriptor the caller owns (standard output, a console), as
// File::write_all does.
IoResult<Unit> write_all_to(int fd, std::span<const char> bytes, WhenFull when_full = WhenFull::fail);

// Opens for appending, creating the file with `mode` (before umask) when it is missing.
// Only a regular file is accepted: a FIFO or device there fails instead of blocking.
IoResult<File> open_for_appending(const stdfs::path& path, std::uint32_t mode = 0644);

// Opens for writing, creating the file (mode 0666 before umask) or truncating it.
// The last component is never followed when it is a link, and only a regular
// file is accepted (a FIFO or device at the name fails instead of blocking).
IoResult<File> open_for_writing(const stdfs::path& path);
// Creates a new regular file; fails with EEXIST when the name is taken (a link included).
IoResult<File> create_exclusive(const stdfs::path& path);
// Opens a regular file for reading without following a link in the last component;
// anything but a regular file fails ("not a regular file", or the system's error).
IoResult<File> open_regular_for_reading(const stdfs::path& path);
// The whole content of a regular file (see open_regular_for_reading), at most `limit` bytes
// (see File::read_at_most).
IoResult<std::string> read_regular_file(const stdfs::path& path, std::uint64_t limit);

// A read refused by its bound (File::read_at_most).
inline bool is_too_large(const IoError& error) { return error.code == EFBIG; }

// A byte count as a limit is named to the user: "64 MiB", "2 KiB", else "1000 bytes".
std::string byte_size_text(std::uint64_t bytes);

// The fixed text of an entry that was expected to be a regular file.
inline constexpr std::string_view kNotRegularText = "not a regular file";

// Renames within one file system, replacing an existing file at `to`.
IoResult<Unit> rename_over(const stdfs::path& from, const stdfs::path& to);
// Removes a file (or a link itself). Never removes a folder.
IoResult<Unit> remove_file(const stdfs::path& path);
// remove_file, where a missing file counts as removed.
IoResult<Unit> remove_file_if_present(const stdfs::path& path);
// Removes an empty folder.
IoResult<Unit> remove_folder(const stdfs::path& path);
IoResult<Unit> create_folder(const stdfs::path& path, std::uint32_t mode = 0777);
// The folder and every missing level above it; one that is there already is success.
IoResult<Unit> create_folders(const stdfs::path& folder, std::uint32_t mode = 0777);
// Flushes a folder's entries (after a rename into it) to disk.
IoResult<Unit> sync_folder(const stdfs::path& folder);

// Copies a regular file's contents, permission bits and last-write time to `to`
// (created or truncated; never followed when it is a link), then flushes it.
// The source is never followed when it is a link and must be a regular file.
IoResult<Unit> copy_regular_file(const stdfs::path& from, const stdfs::path& to);

// A folder opened for a walk that never follows a link: the folder itself and
// every child are opened relative to it with O_NOFOLLOW.
class Dir {
 public:
  Dir() = default;
  Dir(Dir&& other) noexcept;
  Dir& operator=(Dir&& other) noexcept;
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  ~Dir();

  // Opens a folder for listing; a link at the last component is refused (ELOOP / ENOTDIR).
  static IoResult<Dir> open(const stdfs::path& path);
  IoResult<Dir> open_child(const std::string& name) const;

  // The next entry's name, without "." and ".."; none at the end.
  // An error means the listing failed part-way.
  IoResult<std::optional<std::string>> next();

  IoResult<FileInfo> child_info(const std::string& name) const;  // never follows a link
  IoResult<FileInfo> info() const;
  // The folder above this one, when it is still the folder `expected` describes (its
  // device and inode); a folder moved elsewhere meanwhile fails with EXDEV. A walk
  // climbs back with it instead of holding a descriptor for every level.
  IoResult<Dir> open_parent(const FileInfo& expected) const;
  IoResult<Unit> remove_child_file(const std::string& name) const;
  IoResult<Unit> remove_child_folder(const std::string& name) const;
  IoResult<Unit> sync() const;
  int fd() const;

 private:
  friend class Folder;
  explicit Dir(void* stream) : stream_(stream) {}
  // A listing over an open descriptor (taking it over); a negative one is the errno failure.
  static IoResult<Dir> from_fd(int fd);
  void* stream_ = nullptr;  // DIR*
};

// ---- Folders held open, and paths resolved beneath them ----
//
// A granted folder is made canonical once (a link the user set up above it is
// resolved then) and held by descriptor. Everything below it is reached from that
// descriptor without following any link: openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS where the kernel has it, else one component at a time with
// O_NOFOLLOW. A link met on the way, put there by whoever at whatever moment, fails
// the open with ELOOP, and a ".." or absolute path with EXDEV (is_link_refusal).
class Folder {
 public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // Opens a canonical folder: no component of it may be a link.
  static IoResult<Folder> open(const stdfs::path& canonical);

  // The folder `relative` below this one ("" is this folder again).
  IoResult<Folder> folder(const stdfs::path& relative) const;
  // The file `relative` below this one; `flags` as for open(2), O_NOFOLLOW and
  // O_CLOEXEC always added. `mode` is used only when the file is created.
  IoResult<File> open_file(const stdfs::path& relative, int flags, std::uint32_t mode = 0666) const;
  // A regular file below this one for reading (anything else: kNotRegularText).
  IoResult<File> open_regular(const stdfs::path& relative) const;
  // open_file for a regular file only: opened without waiting (O_NONBLOCK, cleared once
  // it is open), so a FIFO or device at the name is refused with kNotRegularText instead
  // of blocking the caller, as is a folder.
  IoResult<File> open_regular_file(const stdfs::path& relative, int flags, std::uint32_t mode = 0666) const;
  // Attributes of what `relative` names; a link in the last component is reported as one.
  IoResult<FileInfo> info_of(const stdfs::path& relative) const;

  // One entry of this folder, by a name without '/'; a link is never followed.
  IoResult<FileInfo> entry_info(const std::string& name) const;
  // Whether this process may write the entry (its permission bits and access lists, as
  // the system judges them). The superuser, whom the system lets write anything, is
  // held to the bits: a file no one may write is read-only for it too.
  IoResult<bool> entry_writable(const std::string& name) const;
  IoResult<Unit> rename_entry(const std::string& from, const std::string& to) const;
  // A second name `to` for the file `from` (never following a link); fails with EEXIST
  // when `to` is taken, and on a file system without hard links (EPERM, EOPNOTSUPP).
  IoResult<Unit> link_entry(const std::string& from, const std::string& to) const;
  IoResult<Unit> remove_entry(const std::string& name) const;         // a file or a link
  IoResult<Unit> remove_folder_entry(const std::string& name) const;  // an empty folder
  IoResult<Unit> make_folder_entry(const std::string& name, std::uint32_t mode = 0777) const;

  IoResult<FileInfo> info() const;
  // The folder above this one, when it is still `expected` (see Dir::open_parent).
  IoResult<Folder> open_parent(const FileInfo& expected) const;
  // Flushes the folder's entries (after a rename into it) to disk.
  IoResult<Unit> sync() const;
  // Takes the folder's exclusive advisory lock (flock), waiting as `wait` says; held until
  // this descriptor closes. Fails (EBADF) on a folder held only for searching.
  IoResult<Unit> lock_exclusive(const LockWait& wait = kLockWait) const;
  // A listing of this folder (its own descriptor).
  IoResult<Dir> list() const;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The canonical `root` held open, then the folder `relative` below it.
IoResult<Folder> open_folder_beneath(const stdfs::path& root, const stdfs::path& relative);

// `path` relative to `folder` when it lies inside it (whole components; the folder
// itself gives ""), none otherwise.
std::optional<stdfs::path> relative_inside(const stdfs::path& path, const stdfs::path& folder);

// A link (or a way out) met below a root: ELOOP or EXDEV from an open beneath it.
bool is_link_refusal(const IoError& error);

// The current time in nanoseconds since the Unix epoch.
std::int64_t now_ns();

// Sets a path's last-write (and last-access) time, not following a link. For tests and tools.
IoResult<Unit> set_mtime(const stdfs::path& path, std::int64_t mtime_ns);

}  // namespace pv::files
