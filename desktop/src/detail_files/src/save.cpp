// The detail save: one transaction over the drawing and the folder's manifest.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>

#include "pv/detail_files/detail_files.hpp"
#include "pv/files/path_text.hpp"

namespace pv::detail_files {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

using files::fail;

stdfs::path with_suffix(const stdfs::path& path, std::string_view suffix) {
  stdfs::path out = path;
  out += std::string(suffix);
  return out;
}

// The lock file, owned from its creation. Removed at the end only while it is still
// the file this save created: a lock that someone replaced meanwhile is not ours.
class SaveMarkerGuard {
 public:
  SaveMarkerGuard(stdfs::path path, std::uint64_t device, std::uint64_t inode)
      : path_(std::move(path)), device_(device), inode_(inode) {}
  ~SaveMarkerGuard() { remove_save_marker(); }
  SaveMarkerGuard(const SaveMarkerGuard&) = delete;
  SaveMarkerGuard& operator=(const SaveMarkerGuard&) = delete;

 private:
  void remove_save_marker() {
    auto info = files::lstat(path_);
    if (info && info->device == device_ && info->inode == inode_) (void)files::remove_file(path_);
  }
  stdfs::path path_;
  std::uint64_t device_;
  std::uint64_t inode_;
};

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

Result<std::string> read_role_file(const stdfs::path& path, DetailFileRole role, std::uint64_t limit) {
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

  // The path may be a link inside the folder; its target is read, never followed twice.
  auto target = files::canonical(path);
  if (!target) return fail(detail_io_error_message(role, DetailFileAction::Read, target.error()));
  auto text = files::read_regular_file(*target);
  if (!text) return fail(detail_io_error_message(role, DetailFileAction::Read, text.error()));
  if (text->size() > limit) return too_large();  // it grew after the size check
  if (!files::is_valid_utf8(*text)) {
    return fail(detail_io_error_message(role, DetailFileAction::Read, DetailFsError::invalid_utf8()));
  }
  return std::move(text).value();
}

std::string temporary_name(const std::string& target_name, pid_t pid, std::int64_t time_ns) {
  const std::string tail = "." + std::to_string(pid) + "." + std::to_string(time_ns > 0 ? time_ns : 0) + ".tmp";
  std::string name = files::lossy_utf8(target_name);
  const std::size_t room = kMaxNameBytes - 1 - std::min(tail.size(), kMaxNameBytes - 1);
  if (name.size() > room) {
    std::size_t cut = room;
    // Never split a character: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + tail;
}

Result<Unit> write_file_atomically(const stdfs::path& target, std::string_view bytes, DetailFileRole role) {
  const stdfs::path folder = target.parent_path();
  const stdfs::path temp = folder / temporary_name(target.filename().native(), ::getpid(), files::now_ns());
  const auto failed = [&](const files::IoError& error) {
    return fail(detail_io_error_message(role, DetailFileAction::Write, error));
  };

  auto file = files::create_exclusive(temp);
  if (!file) return failed(file.error());  // the name was not ours to remove
  const auto failed_and_removed = [&](const files::IoError& error) {
    (void)file->close();
    (void)files::remove_file(temp);
    return failed(error);
  };
  if (auto w = file->write_all(bytes); !w) return failed_and_removed(w.error());
  // A replaced file keeps its permission bits.
  if (auto old = files::lstat(target); old && old->is_regular()) (void)file->set_mode(old->mode);
  if (auto s = file->sync(); !s) return failed_and_removed(s.error());
  if (auto r = files::rename_over(temp, target); !r) return failed_and_removed(r.error());
  (void)file->close();
  // The rename lasts a crash only once the folder's entries are on disk.
  (void)files::sync_folder(folder);
  return Unit{};
}

Result<Unit> save_detail_source(const DetailSaveRequest& request, const files::FileCommandContext& context) {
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

  // 4. Access.
  const auto roots = files::allowed_save_roots(context.known_folders ? context.known_folders() : files::KnownFolders{});
  if (!files::is_save_path_allowed(context.scope_allows, roots, *drawing) ||
      !files::is_save_path_allowed(context.scope_allows, roots, *manifest)) {
    return fail(std::string(kNotAllowedError));
  }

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

  // 7. The folder once more: the one used from here on.
  auto folder = files::canonical(*root);
  if (!folder) return fail(locate_error_message(DetailFileRole::SourceFolder, folder.error()));

  // 8. One save at a time across processes: the lock file's exclusive creation.
  const stdfs::path lock_path = *folder / std::string(kLockFileName);
  auto lock = files::create_exclusive(lock_path);
  if (!lock) {
    if (lock.error().error_class() == files::ErrorClass::AlreadyExists) return fail(std::string(kLockedError));
    return fail(detail_io_error_message(DetailFileRole::SaveMarker, DetailFileAction::Write, lock.error()));
  }
  auto lock_info = lock->info();
  auto lock_written = lock_info ? lock->write_all(std::string_view("Plovencade process " + std::to_string(::getpid()) + "\n"))
                                : files::IoResult<Unit>(fail(lock_info.error()));
  if (!lock_written) {
    (void)lock->close();
    (void)files::remove_file(lock_path);
    return fail(detail_io_error_message(DetailFileRole::SaveMarker, DetailFileAction::Write, lock_written.error()));
  }
  (void)lock->close();
  SaveMarkerGuard marker(lock_path, lock_info->device, lock_info->inode);

  // 9. Paths again, inside the folder of step 7.
  drawing = resolve_detail_path(*folder, request.relative_path, false);
  if (!drawing) return fail(std::move(drawing).error());
  manifest = resolve_detail_path(*folder, kManifestName, true);
  if (!manifest) return fail(std::move(manifest).error());

  // 10. The manifest on disk must be the one the page read.
  auto manifest_now = read_role_file(*manifest, DetailFileRole::Manifest, max_manifest);
  if (!manifest_now) return fail(std::move(manifest_now).error());
  if (*manifest_now != request.expected_manifest) return fail(std::string(kManifestChangedError));

  // 11. The drawing: new, or unchanged since the page read it; then its backup.
  const bool is_new = !request.expected_dxf.has_value();
  if (is_new) {
    if (files::stat(*drawing)) return fail(std::string(kNameTakenError));
  } else {
    auto drawing_now = read_role_file(*drawing, DetailFileRole::Drawing, max_file);
    if (!drawing_now) return fail(std::move(drawing_now).error());
    if (*drawing_now != *request.expected_dxf) return fail(std::string(kDrawingChangedError));
    auto backup = write_file_atomically(with_suffix(*drawing, kBackupSuffix), *request.expected_dxf,
                                        DetailFileRole::DrawingBackup);
    if (!backup) return fail(std::move(backup).error());
  }

  // 12. The manifest's backup.
  auto manifest_backup = write_file_atomically(with_suffix(*manifest, kBackupSuffix), request.expected_manifest,
                                               DetailFileRole::ManifestBackup);
  if (!manifest_backup) return fail(std::move(manifest_backup).error());

  // 13. The drawing.
  if (is_new) {
    auto file = files::create_exclusive(*drawing);
    if (!file) return fail(new_drawing_create_error(file.error()));
    auto written = file->write_all(std::string_view(request.contents));
    if (written) written = file->sync();
    if (!written) {
      (void)files::remove_file(*drawing);
      (void)file->close();
      return fail(detail_io_error_message(DetailFileRole::Drawing, DetailFileAction::Write, written.error()));
    }
    (void)file->close();
    (void)files::sync_folder(drawing->parent_path());
  } else {
    auto saved = write_file_atomically(*drawing, request.contents, DetailFileRole::Drawing);
    if (!saved) return fail(std::move(saved).error());
  }

  // 14. The manifest; when it fails, the drawing goes back to what it was.
  auto manifest_saved = write_file_atomically(*manifest, request.manifest, DetailFileRole::Manifest);
  if (!manifest_saved) {
    std::string_view rollback;
    if (is_new) {
      rollback = files::remove_file(*drawing) ? kNewRemovedRollback : kNewNotRemovedRollback;
    } else {
      rollback = write_file_atomically(*drawing, *request.expected_dxf, DetailFileRole::Drawing) ? kPutBackRollback
                                                                                                  : kNotPutBackRollback;
    }
    return fail(manifest_saved.error() + " " + std::string(rollback));
  }
  return Unit{};
}

}  // namespace pv::detail_files
