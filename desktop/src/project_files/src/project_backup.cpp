#include <array>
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
std::mutex& backup_lock_for(const stdfs::path& target) {
  static std::array<std::mutex, 64> stripes;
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

IoResult<bool> rotate_project_backups(const stdfs::path& target, std::uint32_t copies) {
  auto folder = Folder::open(target.parent_path());
  if (!folder) {
    if (folder.error().not_found()) return false;
    return fail(std::move(folder).error());
  }
  return rotate_project_backups(*folder, target, copies);
}

IoResult<bool> rotate_project_backups(const Folder& folder, const stdfs::path& target, std::uint32_t copies) {
  const auto name_of = [&](std::uint32_t n) -> IoResult<std::string> {
    auto p = copy_path_or_fail(target, n);
    if (!p) return fail(std::move(p).error());
    return p->filename().native();
  };
  const std::string project = target.filename().native();
  auto info = folder.entry_info(project);
  if (!info) {
    if (info.error().not_found()) return false;
    return fail(std::move(info).error());
  }
  // Only a regular file is copied: a folder, a link, a FIFO or a device is refused
  // (reading a FIFO would block the task).
  const auto not_regular = [] { return fail(IoError::with_text(std::string(kNotRegularProjectText))); };
  if (!info->is_regular()) return not_regular();

  const auto remove_if_present = [&](const std::string& name) -> IoResult<Unit> {
    auto r = folder.remove_entry(name);
    if (!r && r.error().code == ENOENT) return Unit{};
    return r;
  };
  const auto drop_from = [&](std::uint32_t lowest) -> IoResult<Unit> {
    for (std::uint32_t n = kMaxBackupCopies; n >= lowest && n >= 1; --n) {
      auto p = name_of(n);
      if (!p) return fail(std::move(p).error());
      if (auto r = remove_if_present(*p); !r) return fail(std::move(r).error());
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

  auto first = name_of(1);
  if (!first) return fail(std::move(first).error());
  // Copies that ended backups left half-made would otherwise stay for good.
  remove_stale_temps(folder, kProjectTempPattern, {*first});

  // A copy of the very text that copy 1 holds keeps no version: a retried save (after a
  // full disk refused it) finds its copy already there, and the older copies stay.
  {
    auto source = open_project();
    if (!source) return fail(std::move(source).error());
    auto same = same_as_copy(folder, *first, *source);
    if (!same) return fail(std::move(same).error());
    if (*same) {
      if (auto r = drop_from(copies + 1); !r) return fail(std::move(r).error());
      return true;
    }
  }

  auto source = open_project();
  if (!source) return fail(std::move(source).error());
  auto source_info = source->info();
  if (!source_info) return fail(std::move(source_info).error());

  ReplaceOptions options;
  options.mode = source_info->mode;
  options.mode_required = true;
  // The new copy is whole and on disk before any older copy moves: a copy that cannot
  // be written (a full disk) costs no version.
  options.before_rename = [&]() -> IoResult<Unit> {
    if (auto r = drop_from(copies); !r) return r;
    for (std::uint32_t n = copies; n >= 2; --n) {
      auto from = name_of(n - 1);
      if (!from) return fail(std::move(from).error());
      if (!folder.entry_info(*from)) continue;
      auto to = name_of(n);
      if (!to) return fail(std::move(to).error());
      if (auto r = folder.rename_entry(*from, *to); !r) return r;
    }
    return Unit{};
  };
  auto copied = replace_file_unique(
      folder, kProjectTempPattern, *first,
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
  if (!copied) return fail(std::move(copied.error().error));
  return true;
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

  auto folder = open_target_folder(*target);
  if (!folder && is_link_refusal(folder.error())) {
    return fail(std::string(kOutsideScopePrefix) + display_path(target->path));
  }
  if (folder) {
    // The save of a project the user may not write is refused; no copy is made for it.
    const std::string name = target->path.filename().native();
    if (auto writable = folder->entry_writable(name); writable && !*writable) {
      if (auto info = folder->entry_info(name); info && info->is_regular()) return fail(read_only_project_error(name));
    }
  }
  IoResult<bool> rotated = [&]() -> IoResult<bool> {
    if (!folder) return fail(folder.error());
    std::lock_guard lock(backup_lock_for(target->path));
    // Another program's backup in this folder waits too: two rotations interleaving their
    // renames would lose copies. A folder held only for searching cannot be locked; its
    // backup goes on alone.
    (void)folder->lock_exclusive();
    return rotate_project_backups(*folder, target->path, copies);
  }();
  if (!rotated) {
    log_warn(kLogTarget, "could not keep a backup copy of " + target_text + ": " + rotated.error().text());
    return fail(std::string(kBackupFailedError));
  }
  return ProjectBackupResult{*rotated};
}

}  // namespace pv::project_files
