#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "pv/files/path_text.hpp"
#include "pv/project_files/project_files.hpp"
#include "pv/files/replace.hpp"
#include "pv/project_files/warn.hpp"

namespace pv::project_files {
namespace {

// Two backups of one project interleaving their renames would lose copies, so
// backups of the same target take the same lock. Striped by path: a collision
// only makes two unrelated backups wait for each other.
std::timed_mutex& backup_lock_for(const stdfs::path& target) {
  static std::array<std::timed_mutex, 64> stripes;
  return stripes[std::hash<std::string>{}(target.native()) % stripes.size()];
}

// Whether the regular file `copy` in `folder` holds exactly the bytes of `source` (read
// from where it stands). A missing copy, or anything but a regular file, differs.
IoResult<bool> same_as_copy(const Folder& folder, const std::string& copy, File& source) {
  auto other = folder.open_regular(copy);
  if (!other) return false;
  auto a = source.info();
  auto b = other->info();
  if (!a || !b || a->size != b->size) return false;
  char left[1 << 15], right[1 << 15];
  for (;;) {
    auto n = source.read_some(std::span<char>(left, sizeof left));
    if (!n) return fail(std::move(n).error());
    std::size_t got = 0;
    while (got < *n) {
      auto m = other->read_some(std::span<char>(right + got, *n - got));
      if (!m) return fail(std::move(m).error());
      if (*m == 0) return false;
      got += *m;
    }
    if (*n == 0) {
      auto m = other->read_some(std::span<char>(right, 1));
      if (!m) return fail(std::move(m).error());
      return *m == 0;
    }
    if (std::memcmp(left, right, *n) != 0) return false;
  }
}

IoResult<stdfs::path> copy_path_or_fail(const stdfs::path& project, std::uint32_t n) {
  auto p = backup_copy_path(project, n);
  if (!p) return fail(IoError::with_text(std::string(kStemNotUnicodeText)));
  return std::move(*p);
}

}  // namespace

std::optional<stdfs::path> backup_copy_path(const stdfs::path& project, std::uint32_t n) {
  const std::string name = project.filename().native();
  if (name.empty() || name == "..") return std::nullopt;
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string stem = name.substr(0, dot);
  std::string ext = name.substr(dot + 1);
  if (!is_valid_utf8(stem) || !is_valid_utf8(ext)) return std::nullopt;
  return project.parent_path() / (stem + " (Backup " + std::to_string(n) + ")." + ext);
}

std::string entry_kind_text(const FileInfo& info) {
  if (info.is_directory()) return "a folder";
  if (info.is_symlink()) return "a link";
  if (info.format == S_IFIFO) return "a named pipe";
  if (info.format == S_IFSOCK) return "a socket";
  if (info.format == S_IFCHR || info.format == S_IFBLK) return "a device";
  return "not a file";
}

IoResult<ProjectBackupResult> rotate_project_backups(const stdfs::path& target, std::uint32_t copies) {
  auto folder = Folder::open(target.parent_path());
  if (!folder) {
    if (folder.error().not_found()) return ProjectBackupResult{};
    return fail(std::move(folder).error());
  }
  return rotate_project_backups(*folder, target, copies);
}

namespace {

// One step of the shift, undone in reverse order when a later step fails.
struct Move {
  std::string from;
  std::string to;
  bool linked;  // `to` was made a second name of `from`, which stays
};

// Puts the copies back where they were before the shift; stops at the first step that
// cannot be undone, since undoing the ones before it would replace a copy.
void undo_moves(const Folder& folder, const std::vector<Move>& moves) {
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    auto undone = it->linked ? folder.remove_entry(it->to) : folder.rename_entry(it->to, it->from);
    if (!undone) {
      log_warn(kLogTarget, "could not put the backup copy " + lossy_utf8(it->to) + " back: " + undone.error().text());
      return;
    }
  }
}

}  // namespace

IoResult<ProjectBackupResult> rotate_project_backups(const Folder& folder, const stdfs::path& target,
                                                     std::uint32_t copies) {
  const std::string project = target.filename().native();
  auto info = folder.entry_info(project);
  if (!info) {
    if (info.error().not_found()) return ProjectBackupResult{};
    return fail(std::move(info).error());
  }
  // Only a regular file is copied: a folder, a link, a FIFO or a device is refused
  // (reading a FIFO would block the task).
  const auto not_regular = [] { return fail(IoError::with_text(std::string(kNotRegularProjectText))); };
  if (!info->is_regular()) return not_regular();

  // Every copy's name, and what stands there now.
  enum class Slot { Free, Copy, Foreign };
  std::vector<std::string> names;
  std::vector<Slot> slots;
  ProjectBackupResult result;
  for (std::uint32_t n = 1; n <= kMaxBackupCopies; ++n) {
    auto p = copy_path_or_fail(target, n);
    if (!p) return fail(std::move(p).error());
    names.push_back(p->filename().native());
    auto at = folder.entry_info(names.back());
    if (!at && !at.error().not_found()) return fail(std::move(at).error());
    const Slot slot = !at ? Slot::Free : at->is_regular() ? Slot::Copy : Slot::Foreign;
    slots.push_back(slot);
    // The user's entry is never moved, removed or written through: its name is passed over.
    if (slot == Slot::Foreign && n <= copies) {
      if (!result.notice.empty()) result.notice += " ";
      result.notice += lossy_utf8(names.back()) + " is " + entry_kind_text(*at) + std::string(kMoveAwaySuffix);
    }
  }
  const auto name = [&](std::uint32_t n) -> const std::string& { return names[n - 1]; };
  const auto slot = [&](std::uint32_t n) { return slots[n - 1]; };
  // The names the copies take, newest first.
  std::vector<std::uint32_t> usable;
  for (std::uint32_t n = 1; n <= copies; ++n) {
    if (slot(n) != Slot::Foreign) usable.push_back(n);
  }

  // Copies that ended backups left half-made would otherwise stay for good, as would the
  // fixed-name temporary files of older builds.
  remove_stale_temps(folder, kProjectTempPattern, names);
  std::vector<std::string> fixed_temps;
  for (auto n : usable) fixed_temps.push_back(name(n) + std::string(kSaveTmpSuffix));
  remove_stale_fixed_temps(folder, fixed_temps);

  if (usable.empty()) return fail(IoError::with_text(result.notice));
  const std::string& newest = name(usable.front());

  const auto remove_if_present = [&](const std::string& entry) -> IoResult<Unit> {
    auto r = folder.remove_entry(entry);
    if (!r && r.error().code == ENOENT) return Unit{};
    return r;
  };
  // Copies beyond the number kept; what is not a copy stays.
  const auto drop_surplus = [&]() -> IoResult<Unit> {
    for (std::uint32_t n = kMaxBackupCopies; n > copies; --n) {
      if (slot(n) != Slot::Copy) continue;
      if (auto r = remove_if_present(name(n)); !r) return r;
    }
    return Unit{};
  };
  const auto open_project = [&]() -> IoResult<File> {
    auto source = folder.open_regular(project);
    if (!source && (source.error().code == ELOOP || (source.error().code == 0 && source.error().fixed == kNotRegularText))) {
      return not_regular();
    }
    return source;
  };

  // A copy of the very text that the newest copy holds keeps no version: a retried save
  // (after a full disk refused it) finds its copy already there, and the older copies stay.
  {
    auto source = open_project();
    if (!source) return fail(std::move(source).error());
    auto same = same_as_copy(folder, newest, *source);
    if (!same) return fail(std::move(same).error());
    if (*same) {
      if (auto r = drop_surplus(); !r) return fail(std::move(r).error());
      result.already_kept = true;
      return result;
    }
  }

  auto source = open_project();
  if (!source) return fail(std::move(source).error());
  auto source_info = source->info();
  if (!source_info) return fail(std::move(source_info).error());

  std::vector<Move> moves;
  ReplaceOptions options;
  options.mode = source_info->mode;
  options.mode_required = true;
  // The new copy is whole and on disk before any older copy moves: a copy that cannot be
  // written (a full disk) costs no version. The newest copy gets its second name before
  // the new one is renamed over it, so a copy 1 stands at every moment; a file system
  // without hard links moves it instead, and a failed rename then puts it back.
  options.before_rename = [&]() -> IoResult<Unit> {
    if (auto r = drop_surplus(); !r) return r;
    if (usable.size() >= 2 && slot(usable.back()) == Slot::Copy) {
      if (auto r = remove_if_present(name(usable.back())); !r) return r;
    }
    for (std::size_t i = usable.size() - 1; i >= 1; --i) {
      const std::string& from = name(usable[i - 1]);
      const std::string& to = name(usable[i]);
      auto at = folder.entry_info(from);
      if (!at || !at->is_regular()) continue;
      if (i == 1) {
        if (folder.link_entry(from, to)) {
          moves.push_back({from, to, true});
          continue;
        }
      }
      if (auto r = folder.rename_entry(from, to); !r) {
        undo_moves(folder, moves);
        moves.clear();
        return r;
      }
      moves.push_back({from, to, false});
    }
    return Unit{};
  };
  auto copied = replace_file_unique(
      folder, kProjectTempPattern, newest,
      [&](File& out) -> IoResult<Unit> {
        char buf[1 << 16];
        for (;;) {
          auto n = source->read_some(std::span<char>(buf, sizeof buf));
          if (!n) return fail(std::move(n).error());
          if (*n == 0) break;
          if (auto w = out.write_all(std::span<const char>(buf, *n)); !w) return w;
        }
        return out.set_times(now_ns(), source_info->mtime_ns);
      },
      options);
  if (!copied) {
    // The shift went through but the new copy did not come: the copies go back.
    if (copied.error().step == ReplaceStep::Rename) undo_moves(folder, moves);
    return fail(std::move(copied.error().error));
  }
  result.created = true;
  return result;
}

Result<ProjectBackupResult> backup_project_file(std::string_view path, std::uint32_t copies,
                                                const FileCommandContext& context) {
  if (copies < 1 || copies > kMaxBackupCopies) return fail(std::string(kBackupCopiesError));
  auto target = resolve_save_target(path, context);
  if (!target) return fail(std::move(target).error());
  if (target->path.filename().native().size() > kMaxBackedUpNameBytes) {
    return fail(backup_name_too_long_error(target->path.filename()));
  }
  const std::string target_text = display_path(target->path);
  const std::string name = target->path.filename().native();
  const std::string busy = std::string(kBackupBusyPrefix) + lossy_utf8(name) + std::string(kBackupBusySuffix);

  auto folder = open_target_folder(*target);
  if (!folder && is_link_refusal(folder.error())) {
    return fail(std::string(kOutsideScopePrefix) + display_path(target->path));
  }
  if (folder) {
    // The save of a project the user may not write is refused; no copy is made for it.
    if (auto writable = folder->entry_writable(name); writable && !*writable) {
      if (auto info = folder->entry_info(name); info && info->is_regular()) return fail(read_only_project_error(name));
    }
  }
  bool held_elsewhere = false;
  IoResult<ProjectBackupResult> rotated = [&]() -> IoResult<ProjectBackupResult> {
    if (!folder) return fail(folder.error());
    std::unique_lock lock(backup_lock_for(target->path), std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(std::uint64_t{kLockWait.tries} * kLockWait.pause_ms))) {
      held_elsewhere = true;
      return fail(IoError::from_errno(EWOULDBLOCK));
    }
    // Another program's backup in this folder takes turns too: two rotations interleaving
    // their renames would lose copies. The wait has an end: a program stopped while it
    // holds the lock holds this one up for a few seconds, never for good. A folder held
    // only for searching cannot be locked; its backup goes on alone.
    if (auto locked = folder->lock_exclusive(); !locked && is_held_elsewhere(locked.error())) {
      held_elsewhere = true;
      return fail(std::move(locked).error());
    }
    return rotate_project_backups(*folder, target->path, copies);
  }();
  if (!rotated) {
    log_warn(kLogTarget, "could not keep a backup copy of " + target_text + ": " +
                             (held_elsewhere ? "another program held the folder's lock" : rotated.error().text()));
    if (held_elsewhere) return fail(busy);
    // No copy's name was left: the sentence says which entries are in the way.
    if (rotated.error().code == 0 && rotated.error().fixed.ends_with(kMoveAwaySuffix)) return fail(rotated.error().fixed);
    return fail(std::string(kBackupFailedError));
  }
  if (!rotated->notice.empty()) {
    log_warn(kLogTarget, "backup copies of " + target_text + " pass over entries that are not copies: " + rotated->notice);
  }
  return std::move(rotated).value();
}

}  // namespace pv::project_files
