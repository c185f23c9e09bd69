#include <array>
#include <cerrno>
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
  for (std::uint32_t n = kMaxBackupCopies; n >= copies && n >= 1; --n) {
    auto p = name_of(n);
    if (!p) return fail(std::move(p).error());
    if (auto r = remove_if_present(*p); !r) return fail(std::move(r).error());
  }

  for (std::uint32_t n = copies; n >= 2; --n) {
    auto from = name_of(n - 1);
    if (!from) return fail(std::move(from).error());
    if (!folder.entry_info(*from)) continue;
    auto to = name_of(n);
    if (!to) return fail(std::move(to).error());
    if (auto r = folder.rename_entry(*from, *to); !r) return fail(std::move(r).error());
  }

  auto first = name_of(1);
  if (!first) return fail(std::move(first).error());
  // Whatever is at the temporary name goes as an entry; the copy is created afresh.
  const std::string temp = *first + std::string(kSaveTmpSuffix);
  if (auto r = clear_temp_name(folder, temp); !r) return fail(std::move(r).error());
  auto source = folder.open_regular(project);
  if (!source) {
    if (source.error().code == ELOOP || (source.error().code == 0 && source.error().fixed == kNotRegularText)) {
      return not_regular();
    }
    return fail(std::move(source).error());
  }
  auto source_info = source->info();
  if (!source_info) return fail(std::move(source_info).error());

  ReplaceOptions options;
  options.temp = TempUse::Fresh;
  options.mode = source_info->mode;
  options.mode_required = true;
  auto copied = replace_file(
      folder, temp, *first,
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
    return fail(std::string(kBackupNameTooLongError));
  }
  const std::string target_text = display_path(target->path);

  auto folder = open_target_folder(*target);
  if (!folder && is_link_refusal(folder.error())) {
    return fail(std::string(kOutsideScopePrefix) + display_path(target->path));
  }
  IoResult<bool> rotated = [&]() -> IoResult<bool> {
    if (!folder) return fail(folder.error());
    std::lock_guard lock(backup_lock_for(target->path));
    return rotate_project_backups(*folder, target->path, copies);
  }();
  if (!rotated) {
    log_warn(kLogTarget, "could not keep a backup copy of " + target_text + ": " + rotated.error().text());
    return fail(std::string(kBackupFailedError));
  }
  return ProjectBackupResult{*rotated};
}

}  // namespace pv::project_files
