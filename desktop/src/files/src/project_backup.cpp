#include <array>
#include <mutex>

#include "pv/files/path_text.hpp"
#include "pv/files/project_files.hpp"
#include "pv/files/warn.hpp"

namespace pv::files {
namespace {

// Two backups of one project interleaving their renames would lose copies, so
// backups of the same target take the same lock. Striped by path: a collision
// only makes two unrelated backups wait for each other.
std::mutex& backup_lock_for(const stdfs::path& target) {
  static std::array<std::mutex, 64> stripes;
  return stripes[std::hash<std::string>{}(target.native()) % stripes.size()];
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
  auto info = lstat(target);
  if (!info) {
    if (info.error().not_found()) return false;
    return fail(std::move(info).error());
  }
  // Only a regular file is copied: a folder, a link, a FIFO or a device is refused
  // (reading a FIFO would block the task).
  if (!info->is_regular()) return fail(IoError::with_text(std::string(kNotRegularProjectText)));

  for (std::uint32_t n = kMaxBackupCopies; n >= copies && n >= 1; --n) {
    auto p = copy_path_or_fail(target, n);
    if (!p) return fail(std::move(p).error());
    if (auto r = remove_file_if_present(*p); !r) return fail(std::move(r).error());
  }

  for (std::uint32_t n = copies; n >= 2; --n) {
    auto from = copy_path_or_fail(target, n - 1);
    if (!from) return fail(std::move(from).error());
    if (!lstat(*from)) continue;
    auto to = copy_path_or_fail(target, n);
    if (!to) return fail(std::move(to).error());
    if (auto r = rename_over(*from, *to); !r) return fail(std::move(r).error());
  }

  auto first = copy_path_or_fail(target, 1);
  if (!first) return fail(std::move(first).error());
  const stdfs::path temp = append_savetmp_suffix(*first);
  if (auto r = remove_file_if_present(temp); !r) return fail(std::move(r).error());
  if (auto r = copy_regular_file(target, temp); !r) {
    (void)remove_file(temp);
    if (r.error().code == 0 && r.error().fixed == kNotRegularText) {
      return fail(IoError::with_text(std::string(kNotRegularProjectText)));
    }
    return fail(std::move(r).error());
  }
  if (auto r = remove_temp_after_failure(rename_over(temp, *first), temp); !r) return fail(std::move(r).error());
  (void)sync_folder(target.parent_path());
  return true;
}

Result<ProjectBackupResult> backup_project_file(std::string_view path, std::uint32_t copies,
                                                const FileCommandContext& context) {
  if (copies < 1 || copies > kMaxBackupCopies) return fail(std::string(kBackupCopiesError));
  auto target = resolve_project_target(path, context);
  if (!target) return fail(std::move(target).error());
  const std::string target_text = display_path(*target);

  IoResult<bool> rotated = [&] {
    std::lock_guard lock(backup_lock_for(*target));
    return rotate_project_backups(*target, copies);
  }();
  if (!rotated) {
    log_warn(kLogTarget, "could not keep a backup copy of " + target_text + ": " + rotated.error().text());
    return fail(std::string(kBackupFailedError));
  }
  return ProjectBackupResult{*rotated};
}

}  // namespace pv::files
