#include "pv/files/replace.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "pv/files/path_text.hpp"

namespace pv::files {
namespace {

ReplaceResult failed(ReplaceStep step, IoError error) { return fail(ReplaceFailure{step, std::move(error)}); }

// What an entry that blocks the temporary name is removed as. A folder goes only when it
// is empty: one that holds something is the user's, and refused as a folder.
IoResult<Unit> remove_blocking_entry(const Folder& folder, const std::string& name, bool is_folder) {
  auto removed = is_folder ? folder.remove_folder_entry(name) : folder.remove_entry(name);
  if (!removed && removed.error().code == ENOENT) return Unit{};
  if (!removed && is_folder && (removed.error().code == ENOTEMPTY || removed.error().code == EEXIST)) {
    return fail(IoError::from_errno(EISDIR));
  }
  return removed;
}

IoResult<File> create_fresh(const Folder& folder, const std::string& name, std::uint32_t mode) {
  return folder.open_file(name, O_WRONLY | O_CREAT | O_EXCL, mode);
}

// The process's umask, read without changing it (umask(2) would, for every thread at
// once). The program never sets its own, so it is read once; unknown, it counts as 077.
std::uint32_t process_umask() {
  static const std::uint32_t mask = [] {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::uint32_t{077};
    char buf[4096];
    std::size_t got = 0;
    for (;;) {
      const auto n = ::read(fd, buf + got, sizeof buf - 1 - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (got == sizeof buf - 1) break;
    }
    ::close(fd);
    const std::string_view text(buf, got);
    const auto at = text.find("\nUmask:");
    if (at == std::string_view::npos) return std::uint32_t{077};
    std::size_t i = at + 7;
    while (i < text.size() && (text[i] == '\t' || text[i] == ' ')) ++i;
    std::uint32_t value = 0;
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '7') {
      value = value * 8 + static_cast<std::uint32_t>(text[i++] - '0');
      any = true;
    }
    return any ? (value & 0777) : std::uint32_t{077};
  }();
  return mask;
}

// The bits the written file ends with: the caller's, the replaced file's, else those a new
// file gets from the creation mode and the umask.
std::uint32_t final_mode(const Folder& folder, const std::string& target_name, const ReplaceOptions& options) {
  if (options.mode) return *options.mode & 07777;
  if (options.keep_target_mode) {
    if (auto old = folder.entry_info(target_name); old && old->is_regular()) return (old->mode | options.add_mode) & 07777;
  }
  return options.create_mode & ~process_umask() & 0777;
}

// A temporary file is made for its owner alone (0600, or the final bits when they are
// narrower): the text it is filled with is never readable wider than its file will be.
std::uint32_t private_mode(std::uint32_t final) { return final & 0600; }

}  // namespace

IoResult<Unit> clear_temp_name(const Folder& folder, const std::string& name) {
  auto info = folder.entry_info(name);
  if (!info) return info.error().code == ENOENT ? IoResult<Unit>(Unit{}) : fail(std::move(info).error());
  return remove_blocking_entry(folder, name, info->is_directory());
}

IoResult<File> open_reusable_temp(const Folder& folder, const std::string& name, std::uint32_t create_mode,
                                  bool regular_only) {
  // Never truncated by the open: what is there is judged first, by its descriptor.
  auto existing = folder.open_file(name, O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (existing) {
    auto info = existing->info();
    if (!info) return fail(std::move(info).error());
    if (info->is_regular() && info->link_count == 1) {
      if (::ftruncate(existing->fd(), 0) != 0) return fail(IoError::from_errno(errno));
      int flags = ::fcntl(existing->fd(), F_GETFL);
      if (flags >= 0) ::fcntl(existing->fd(), F_SETFL, flags & ~O_NONBLOCK);
      return existing;
    }
    if (regular_only && !info->is_regular()) return fail(IoError::from_errno(EINVAL));
    (void)existing->close();
    if (auto r = remove_blocking_entry(folder, name, false); !r) return fail(std::move(r).error());
    return create_fresh(folder, name, create_mode);
  }
  const int code = existing.error().code;
  if (regular_only && code != ENOENT) return fail(std::move(existing).error());
  switch (code) {
    case ENOENT:
      return create_fresh(folder, name, create_mode);
    case ELOOP:       // a link
    case ENXIO:       // a FIFO or socket nobody reads
    case EWOULDBLOCK: // a FIFO or device that would block
    case EISDIR:      // a folder
      if (auto r = remove_blocking_entry(folder, name, code == EISDIR); !r) return fail(std::move(r).error());
      return create_fresh(folder, name, create_mode);
    default:
      return fail(std::move(existing).error());
  }
}

namespace {

// Fills the open temporary file `temp_name`, gives it its bits, flushes it and renames it
// over the target. `keep_after_fill` leaves it after a failed fill or flush.
ReplaceResult finish_replace(const Folder& folder, File& file, const std::string& temp_name,
                             const std::string& target_name, const Fill& fill, const ReplaceOptions& options,
                             std::uint32_t mode, bool keep_after_fill) {
  const auto give_up = [&](ReplaceStep step, IoError error, bool keep) {
    (void)file.close();
    if (!keep) (void)folder.remove_entry(temp_name);
    return failed(step, std::move(error));
  };

  if (auto w = fill(file); !w) return give_up(ReplaceStep::Write, std::move(w).error(), keep_after_fill);

  // Its own bits before the rename: the file is never seen with others. Bits that cannot
  // be set leave it private, narrower than asked, unless the caller needs them.
  if (auto m = file.set_mode(mode); !m && options.mode_required) {
    return give_up(ReplaceStep::Mode, std::move(m).error(), false);
  }
  if (auto s = file.sync(); !s) return give_up(ReplaceStep::Sync, std::move(s).error(), keep_after_fill);
  if (options.before_rename) {
    if (auto p = options.before_rename(); !p) return give_up(ReplaceStep::Prepare, std::move(p).error(), false);
  }
  if (auto r = folder.rename_entry(temp_name, target_name); !r) return give_up(ReplaceStep::Rename, std::move(r).error(), false);
  (void)file.close();

  // The rename lasts a crash only once the folder's entries are on disk.
  ReplaceDone done;
  if (auto s = folder.sync(); !s) done.folder_sync_error = std::move(s).error();
  return done;
}

bool digits_only(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ReplaceResult replace_file(const Folder& folder, const std::string& temp_name, const std::string& target_name,
                           const Fill& fill, const ReplaceOptions& options) {
  const std::uint32_t mode = final_mode(folder, target_name, options);
  auto file = options.temp == TempUse::Fresh
                  ? create_fresh(folder, temp_name, private_mode(mode))
                  : open_reusable_temp(folder, temp_name, private_mode(mode),
                                       options.temp == TempUse::ReuseRegularOnly);
  if (!file) return failed(ReplaceStep::Create, std::move(file).error());
  if (options.temp != TempUse::Fresh) {
    // A reused file keeps the bits it had: made private before the text goes in.
    if (auto m = file->set_mode(private_mode(mode)); !m) {
      (void)file->close();
      return failed(ReplaceStep::Create, std::move(m).error());
    }
  }
  return finish_replace(folder, *file, temp_name, target_name, fill, options, mode, options.keep_temp_after_failed_fill);
}

std::string temp_name(const TempPattern& pattern, const std::string& target, std::int64_t pid, std::int64_t time_ns) {
  const std::string tail =
      "." + std::to_string(pid) + "." + std::to_string(time_ns > 0 ? time_ns : 0) + std::string(pattern.tail);
  std::string name = lossy_utf8(target);
  const std::size_t fixed = std::min(pattern.lead.size() + tail.size(), kMaxEntryName);
  const std::size_t room = kMaxEntryName - fixed;
  if (name.size() > room) {
    std::size_t cut = room;
    // Never split a character: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return std::string(pattern.lead) + name + tail;
}

std::optional<std::int64_t> temp_name_owner(const TempPattern& pattern, std::string_view name,
                                            const std::vector<std::string>& targets) {
  if (name.size() <= pattern.lead.size() + pattern.tail.size() || !name.starts_with(pattern.lead) ||
      !name.ends_with(pattern.tail)) {
    return std::nullopt;
  }
  std::string_view rest = name.substr(0, name.size() - pattern.tail.size());
  const auto time_dot = rest.rfind('.');
  if (time_dot == std::string_view::npos) return std::nullopt;
  const std::string_view time_text = rest.substr(time_dot + 1);
  rest = rest.substr(0, time_dot);
  const auto pid_dot = rest.rfind('.');
  if (pid_dot == std::string_view::npos) return std::nullopt;
  const std::string_view pid_text = rest.substr(pid_dot + 1);
  if (!digits_only(time_text) || !digits_only(pid_text) || pid_text.size() > 10) return std::nullopt;
  std::int64_t time = 0, pid = 0;
  if (std::from_chars(time_text.data(), time_text.data() + time_text.size(), time).ec != std::errc{}) return std::nullopt;
  if (std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid).ec != std::errc{}) return std::nullopt;
  if (pid <= 0 || pid > 0x7fffffff) return std::nullopt;
  // Exactly as written for one of the targets: leading zeros or another name are not ours.
  for (const auto& target : targets) {
    if (temp_name(pattern, target, pid, time) == name) return pid;
  }
  return std::nullopt;
}

IoResult<std::pair<File, std::string>> create_unique_temp(const Folder& folder, const TempPattern& pattern,
                                                          const std::string& target, std::uint32_t create_mode) {
  const std::int64_t pid = ::getpid();
  std::int64_t time = now_ns();
  for (int attempt = 0;; ++attempt) {
    std::string name = temp_name(pattern, target, pid, time);
    auto file = create_fresh(folder, name, create_mode);
    if (file) return std::pair<File, std::string>(std::move(file).value(), std::move(name));
    // Taken: another thread of this process in the same tick, or something planted there.
    if (file.error().code != EEXIST || attempt >= 64) return fail(std::move(file).error());
    time = std::max(time, std::int64_t{0}) + 1;
  }
}

ReplaceResult replace_file_unique(const Folder& folder, const TempPattern& pattern, const std::string& target_name,
                                  const Fill& fill, const ReplaceOptions& options) {
  const std::uint32_t mode = final_mode(folder, target_name, options);
  auto temp = create_unique_temp(folder, pattern, target_name, private_mode(mode));
  if (!temp) return failed(ReplaceStep::Create, std::move(temp).error());
  return finish_replace(folder, temp->first, temp->second, target_name, fill, options, mode, false);
}

ReplaceResult replace_file_unique(const Folder& folder, const TempPattern& pattern, const std::string& target_name,
                                  std::string_view bytes, const ReplaceOptions& options) {
  return replace_file_unique(
      folder, pattern, target_name, [bytes](File& f) { return f.write_all(bytes); }, options);
}

void remove_stale_temps(const Folder& folder, const TempPattern& pattern, const std::vector<std::string>& targets) {
  auto listing = folder.list();
  if (!listing) return;
  std::vector<std::string> stale;
  const std::int64_t self = ::getpid();
  for (;;) {
    auto entry = listing->next();
    if (!entry || !entry->has_value()) break;
    const std::string& name = **entry;
    auto owner = temp_name_owner(pattern, name, targets);
    if (!owner) continue;
    // Only a process that is gone left it for good; a live one (or one we may not
    // signal) may still be writing it.
    if (*owner == self || ::kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(name);
  }
  for (const auto& name : stale) {
    auto info = folder.entry_info(name);
    if (info && info->is_regular()) (void)folder.remove_entry(name);
  }
}

void remove_stale_fixed_temps(const Folder& folder, const std::vector<std::string>& names, std::int64_t idle_ns) {
  const std::int64_t now = now_ns();
  for (const auto& name : names) {
    auto info = folder.entry_info(name);
    if (!info || !info->is_regular()) continue;
    if (now - info->mtime_ns < idle_ns) continue;
    (void)folder.remove_entry(name);
  }
}

ReplaceResult replace_file(const Folder& folder, const std::string& temp_name, const std::string& target_name,
                           std::string_view bytes, const ReplaceOptions& options) {
  return replace_file(
      folder, temp_name, target_name, [bytes](File& f) { return f.write_all(bytes); }, options);
}

}  // namespace pv::files
