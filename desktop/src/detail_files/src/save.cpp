// The detail save: one transaction over the drawing and the folder's manifest.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "pv/detail_files/detail_files.hpp"
#include "pv/files/path_text.hpp"
#include "pv/files/replace.hpp"

namespace pv::detail_files {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
// "." + target + "." + pid + "." + time + ".tmp"
constexpr files::TempPattern kTempPattern{".", ".tmp"};

using files::fail;

// The lock file, owned from its creation. Removed at the end only while it is still
// the file this save created: a lock that someone replaced meanwhile is not ours.
class SaveMarkerGuard {
 public:
  SaveMarkerGuard(const files::Folder& folder, std::string name, std::uint64_t device, std::uint64_t inode)
      : folder_(folder), name_(std::move(name)), device_(device), inode_(inode) {}
  ~SaveMarkerGuard() { remove_save_marker(); }
  SaveMarkerGuard(const SaveMarkerGuard&) = delete;
  SaveMarkerGuard& operator=(const SaveMarkerGuard&) = delete;

 private:
  void remove_save_marker() {
    auto info = folder_.entry_info(name_);
    if (info && info->device == device_ && info->inode == inode_) (void)folder_.remove_entry(name_);
  }
  const files::Folder& folder_;
  std::string name_;
  std::uint64_t device_;
  std::uint64_t inode_;
};

bool all_digits(std::string_view text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

DetailSaveMutex::Guard::Guard(DetailSaveMutex& owner) : owner_(owner), uncaught_(std::uncaught_exceptions()) {
  owner_.mutex_.lock();
}

DetailSaveMutex::Guard::~Guard() {
  // Released while an exception unwinds out of the save: that save did not finish.
  if (std::uncaught_exceptions() > uncaught_) owner_.broken_.store(true);
  owner_.mutex_.unlock();
}

DetailSaveMutex& detail_save_mutex() {
  static DetailSaveMutex instance;
  return instance;
}

std::string limit_text(std::uint64_t bytes) {
  const double mib = static_cast<double>(bytes) / 1048576.0;
  char buf[64];
  if (mib == std::floor(mib)) {
    std::snprintf(buf, sizeof buf, "%.0f MB", mib);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f MB", mib);
  }
  return buf;
}

Result<std::string> read_role_file(const files::Folder& root, const stdfs::path& root_path, const stdfs::path& path,
                                   DetailFileRole role, std::uint64_t limit) {
  const auto too_large = [&] {
    const std::string noun = role == DetailFileRole::Manifest ? "The folder manifest" : "The source DXF";
    return fail(noun + " is larger than the " + limit_text(limit) +
                " limit for saving a detail, so it was not read. Save your edits as a separate copy in your library "
                "instead.");
  };
  auto info = files::stat(path);
  if (!info) return fail(detail_io_error_message(role, DetailFileAction::Read, info.error()));
  // Only a regular file is opened: a FIFO or device would block or never end.
  if (!info->is_regular()) {
    return fail(detail_io_error_message(role, DetailFileAction::Read,
                                        files::IoError::with_text(std::string(files::kNotRegularText))));
  }
  if (info->size > limit) return too_large();

  // The path may be a link inside the folder; its target is read from the folder's
  // descriptor, and a link anywhere on the way there (one swapped in since) is refused.
  auto target = files::canonical(path);
  if (!target) return fail(detail_io_error_message(role, DetailFileAction::Read, target.error()));
  auto below = files::relative_inside(*target, root_path);
  if (!below || below->empty()) return fail(std::string(kLinkLeavesError));
  auto file = root.open_regular(*below);
  if (!file && files::is_link_refusal(file.error())) return fail(std::string(kLinkLeavesError));
  if (!file) return fail(detail_io_error_message(role, DetailFileAction::Read, file.error()));
  auto text = file->read_at_most(limit);  // it may have grown since the size check
  if (!text && files::is_too_large(text.error())) return too_large();
  if (!text) return fail(detail_io_error_message(role, DetailFileAction::Read, text.error()));
  if (!files::is_valid_utf8(*text)) {
    return fail(detail_io_error_message(role, DetailFileAction::Read, DetailFsError::invalid_utf8()));
  }
  return std::move(text).value();
}

std::string temporary_name(const std::string& target_name, pid_t pid, std::int64_t time_ns) {
  return files::temp_name(kTempPattern, target_name, pid, time_ns);
}

Result<Unit> write_file_atomically(const files::Folder& folder, const std::string& name, std::string_view bytes,
                                   DetailFileRole role) {
  files::ReplaceOptions options;
  // A replaced file keeps its permission bits.
  options.keep_target_mode = true;
  // A temporary file of this write alone, created exclusively: whatever sits at a name
  // (another program's file, a planted link) is passed over, never opened.
  auto replaced = files::replace_file_unique(folder, kTempPattern, name, bytes, options);
  if (!replaced) return fail(detail_io_error_message(role, DetailFileAction::Write, replaced.error().error));
  return Unit{};
}

std::optional<pid_t> temporary_name_pid(std::string_view name) {
  // "." + name + "." + pid + "." + time + ".tmp", for any name.
  constexpr std::string_view kTail = ".tmp";
  if (name.size() < 1 + 1 + 2 + 2 + kTail.size() || name.front() != '.' || !name.ends_with(kTail)) {
    return std::nullopt;
  }
  std::string_view rest = name.substr(1, name.size() - 1 - kTail.size());
  auto time_dot = rest.rfind('.');
  if (time_dot == std::string_view::npos || !all_digits(rest.substr(time_dot + 1))) return std::nullopt;
  rest = rest.substr(0, time_dot);
  auto pid_dot = rest.rfind('.');
  if (pid_dot == std::string_view::npos || pid_dot == 0) return std::nullopt;
  const std::string_view pid_text = rest.substr(pid_dot + 1);
  if (!all_digits(pid_text) || pid_text.size() > 10) return std::nullopt;
  const unsigned long long pid = std::stoull(std::string(pid_text));
  if (pid == 0 || pid > 0x7fffffffULL) return std::nullopt;
  return static_cast<pid_t>(pid);
}

void remove_stale_temporaries(const files::Folder& folder, const std::vector<std::string>& targets) {
  files::remove_stale_temps(folder, kTempPattern, targets);
}

Result<Unit> save_detail_source(const DetailSaveRequest& request, const project_files::FileCommandContext& context) {
  // 1. Limits.
  if (request.max_file_bytes == 0 || request.max_manifest_bytes == 0) return fail(std::string(kNoLimitsError));
  const std::uint64_t max_file = std::min(request.max_file_bytes, kMaxLimitBytes);
  const std::uint64_t max_manifest = std::min(request.max_manifest_bytes, kMaxLimitBytes);

  // 2. The folder. A NUL cannot name any folder.
  auto root = request.root_path.find('\0') != std::string::npos
                  ? files::IoResult<stdfs::path>(fail(files::IoError::from_errno(ENOENT)))
                  : files::canonical(request.root_path);
  if (!root) return fail(locate_error_message(DetailFileRole::SourceFolder, root.error()));

  // 3. Paths.
  auto drawing = resolve_detail_path(*root, request.relative_path, false);
  if (!drawing) return fail(std::move(drawing).error());
  auto manifest = resolve_detail_path(*root, kManifestName, true);
  if (!manifest) return fail(std::move(manifest).error());
  if (drawing->filename().native().size() + kBackupSuffix.size() > kMaxNameBytes) {
    return fail(std::string(kDrawingNameTooLongError));
  }

  // 4. Access, and the granted folder the library is opened beneath.
  const auto roots = project_files::allowed_save_roots(context.known_folders ? context.known_folders() : project_files::KnownFolders{});
  if (!project_files::is_save_path_allowed(context.scope_allows, roots, *drawing) ||
      !project_files::is_save_path_allowed(context.scope_allows, roots, *manifest)) {
    return fail(std::string(kNotAllowedError));
  }
  auto granted = project_files::save_root_for(context, roots, *manifest);
  if (!granted) return fail(std::string(kNotAllowedError));

  // 5. One save at a time in this process.
  DetailSaveMutex::Guard mutex_guard(detail_save_mutex());
  if (detail_save_mutex().broken()) return fail(std::string(kBrokenError));

  // 6. Sizes of the texts handed in.
  if (request.contents.size() > max_file || (request.expected_dxf && request.expected_dxf->size() > max_file)) {
    return fail("The detail is larger than the " + limit_text(max_file) + " limit for saving a detail.");
  }
  if (request.manifest.size() > max_manifest || request.expected_manifest.size() > max_manifest) {
    return fail("The folder manifest is larger than the " + limit_text(max_manifest) + " limit for saving a detail.");
  }

  // 7. The folder once more: the one used from here on, held open beneath the granted
  // folder. A folder on the way swapped for a link since the check is refused as the
  // check refuses a folder outside.
  auto folder = files::canonical(*root);
  if (!folder) return fail(locate_error_message(DetailFileRole::SourceFolder, folder.error()));
  auto below_granted = files::relative_inside(*folder, *granted);
  if (!below_granted) return fail(std::string(kNotAllowedError));
  auto library = files::open_folder_beneath(*granted, *below_granted);
  if (!library) {
    if (files::is_link_refusal(library.error())) return fail(std::string(kNotAllowedError));
    return fail(locate_error_message(DetailFileRole::SourceFolder, library.error()));
  }

  // 8. One save at a time across processes: the lock file's exclusive creation.
  const std::string lock_name(kLockFileName);
  auto lock = library->open_file(lock_name, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (!lock) {
    if (lock.error().error_class() == files::ErrorClass::AlreadyExists) return fail(std::string(kLockedError));
    return fail(detail_io_error_message(DetailFileRole::SaveMarker, DetailFileAction::Write, lock.error()));
  }
  auto lock_info = lock->info();
  auto lock_written = lock_info ? lock->write_all(std::string_view("Plovencade process " + std::to_string(::getpid()) + "\n"))
                                : files::IoResult<Unit>(fail(lock_info.error()));
  if (!lock_written) {
    (void)lock->close();
    (void)library->remove_entry(lock_name);
    return fail(detail_io_error_message(DetailFileRole::SaveMarker, DetailFileAction::Write, lock_written.error()));
  }
  (void)lock->close();
  SaveMarkerGuard marker(*library, lock_name, lock_info->device, lock_info->inode);

  // 9. Paths again, inside the folder of step 7; the drawing's own folder held open below it.
  drawing = resolve_detail_path(*folder, request.relative_path, false);
  if (!drawing) return fail(std::move(drawing).error());
  manifest = resolve_detail_path(*folder, kManifestName, true);
  if (!manifest) return fail(std::move(manifest).error());
  auto drawing_below = files::relative_inside(drawing->parent_path(), *folder);
  if (!drawing_below) return fail(std::string(kPathLeavesError));
  auto drawing_folder = library->folder(*drawing_below);
  if (!drawing_folder) {
    if (files::is_link_refusal(drawing_folder.error())) return fail(std::string(kPathLeavesError));
    return fail(locate_error_message(DetailFileRole::DrawingFolder, drawing_folder.error()));
  }
  const std::string drawing_name = drawing->filename().native();
  const std::string manifest_name(kManifestName);

  // Temporary files of earlier saves that were killed pile up otherwise; the lock
  // keeps every other save out of the folder meanwhile.
  const std::string drawing_backup_name = drawing_name + std::string(kBackupSuffix);
  const std::string manifest_backup_name = manifest_name + std::string(kBackupSuffix);
  if (drawing_below->empty()) {
    remove_stale_temporaries(*library, {drawing_name, drawing_backup_name, manifest_name, manifest_backup_name});
  } else {
    remove_stale_temporaries(*library, {manifest_name, manifest_backup_name});
    remove_stale_temporaries(*drawing_folder, {drawing_name, drawing_backup_name});
  }

  // 10. The manifest on disk must be the one the page read.
  auto manifest_now = read_role_file(*library, *folder, *manifest, DetailFileRole::Manifest, max_manifest);
  if (!manifest_now) return fail(std::move(manifest_now).error());
  if (*manifest_now != request.expected_manifest) return fail(std::string(kManifestChangedError));

  // 11. The drawing: new, or unchanged since the page read it; then its backup.
  const bool is_new = !request.expected_dxf.has_value();
  if (is_new) {
    if (files::stat(*drawing)) return fail(std::string(kNameTakenError));
  } else {
    auto drawing_now = read_role_file(*library, *folder, *drawing, DetailFileRole::Drawing, max_file);
    if (!drawing_now) return fail(std::move(drawing_now).error());
    if (*drawing_now != *request.expected_dxf) return fail(std::string(kDrawingChangedError));
    auto backup = write_file_atomically(*drawing_folder, drawing_name + std::string(kBackupSuffix),
                                        *request.expected_dxf, DetailFileRole::DrawingBackup);
    if (!backup) return fail(std::move(backup).error());
  }

  // 12. The manifest's backup.
  auto manifest_backup = write_file_atomically(*library, manifest_name + std::string(kBackupSuffix),
                                               request.expected_manifest, DetailFileRole::ManifestBackup);
  if (!manifest_backup) return fail(std::move(manifest_backup).error());

  // 13. The drawing.
  if (is_new) {
    auto file = drawing_folder->open_file(drawing_name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (!file) return fail(new_drawing_create_error(file.error()));
    auto written = file->write_all(std::string_view(request.contents));
    if (written) written = file->sync();
    if (!written) {
      (void)drawing_folder->remove_entry(drawing_name);
      (void)file->close();
      return fail(detail_io_error_message(DetailFileRole::Drawing, DetailFileAction::Write, written.error()));
    }
    (void)file->close();
    (void)drawing_folder->sync();
  } else {
    auto saved = write_file_atomically(*drawing_folder, drawing_name, request.contents, DetailFileRole::Drawing);
    if (!saved) return fail(std::move(saved).error());
  }

  // 14. The manifest; when it fails, the drawing goes back to what it was.
  auto manifest_saved = write_file_atomically(*library, manifest_name, request.manifest, DetailFileRole::Manifest);
  if (!manifest_saved) {
    std::string_view rollback;
    if (is_new) {
      rollback = drawing_folder->remove_entry(drawing_name) ? kNewRemovedRollback : kNewNotRemovedRollback;
    } else {
      rollback = write_file_atomically(*drawing_folder, drawing_name, *request.expected_dxf, DetailFileRole::Drawing)
                     ? kPutBackRollback
                     : kNotPutBackRollback;
    }
    return fail(manifest_saved.error() + " " + std::string(rollback));
  }
  return Unit{};
}

}  // namespace pv::detail_files
