#pragma once
// Saving an edited detail drawing and its folder's manifest back into a detail
// library folder: path rules, the user sentences for file-system failures, and the
// save itself (one transaction under a process-wide mutex and a lock file).
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/files/expected.hpp"
#include "pv/files/fs.hpp"
#include "pv/project_files/project_files.hpp"

namespace pv::detail_files {

namespace stdfs = std::filesystem;
using files::Result;
using files::Unit;

inline constexpr std::string_view kLogTarget = "app_lib::detail_files";

// ---- Roles, actions and failure sentences ----

enum class DetailFileRole { SourceFolder, DrawingFolder, Drawing, Manifest, DrawingBackup, ManifestBackup, SaveMarker };
enum class DetailFileAction { Find, Read, Write };

std::string_view role_name(DetailFileRole role);  // "SourceFolder", ... (log lines)
std::string_view role_noun(DetailFileRole role);  // "The source folder", ... (user sentences)
std::string_view action_name(DetailFileAction action);  // "Find", "Read", "Write"
std::string_view action_verb(DetailFileAction action);  // "opened", "read", "saved"

// A failed file-system operation: an operating-system error (or a fixed text of the file
// layer), or text that is not UTF-8.
struct DetailFsError {
  files::IoError io;
  bool invalid_data = false;

  DetailFsError(files::IoError error) : io(std::move(error)) {}  // NOLINT: implicit by design
  static DetailFsError invalid_utf8();
  std::string text() const;
};

inline constexpr std::string_view kInvalidUtf8Text = "stream did not contain valid UTF-8";

// Logs "detail source save: {Action} {Role} failed: {error}" and returns the user sentence.
std::string detail_io_error_message(DetailFileRole role, DetailFileAction action, const DetailFsError& error);
std::string locate_error_message(DetailFileRole role, const DetailFsError& error);
std::string new_drawing_create_error(const DetailFsError& error);

inline constexpr std::string_view kNotRelativeError = "The drawing path is not a relative path inside the selected folder.";
inline constexpr std::string_view kOnlyManifestError = "Only the selected folder's manifest can be updated.";
inline constexpr std::string_view kNotDxfError = "The drawing filename must end in .dxf.";
inline constexpr std::string_view kPathLeavesError = "The drawing path leaves the selected folder.";
inline constexpr std::string_view kLinkLeavesError = "The drawing link leaves the selected folder.";
inline constexpr std::string_view kNameTakenError = "That DXF filename already exists. Choose another detail ID.";
// A drawing whose backup copy's name (its own and ".plovencade-backup") would not fit.
inline constexpr std::string_view kDrawingNameTooLongError =
    "The DXF filename is too long to keep a backup copy beside it. Choose a shorter detail ID.";

// The drawing (`manifest` false) or the folder's manifest.json (`manifest` true) inside the
// canonical folder `root`: the canonical parent folder joined with the file name as written.
Result<stdfs::path> resolve_detail_path(const stdfs::path& root, std::string_view relative, bool manifest);

// ---- The save ----

struct DetailSaveRequest {
  std::string root_path;
  std::string relative_path;
  std::optional<std::string> expected_dxf;  // none: a new drawing
  std::string contents;
  std::string expected_manifest;
  std::string manifest;
  std::uint64_t max_file_bytes = 0;
  std::uint64_t max_manifest_bytes = 0;
};

inline constexpr std::uint64_t kMaxLimitBytes = 64ull * 1024 * 1024;
inline constexpr std::string_view kManifestName = "manifest.json";
inline constexpr std::string_view kBackupSuffix = ".plovencade-backup";
inline constexpr std::string_view kLockFileName = ".plovencade-detail-save.lock";

inline constexpr std::string_view kNoLimitsError =
    "The detail save size limits were not provided, so nothing was saved. Restart the application and save again, "
    "or report this problem if it continues.";
inline constexpr std::string_view kNotAllowedError = "Locate the source folder again to grant access for this session.";
inline constexpr std::string_view kBrokenError = "A previous detail save did not finish.";
inline constexpr std::string_view kLockedError =
    "The source folder is locked by another save. If a previous save was interrupted, check the DXF and manifest "
    "against their .plovencade-backup files before removing .plovencade-detail-save.lock.";
inline constexpr std::string_view kManifestChangedError =
    "The folder manifest changed outside Plovencade. Reopen the folder before saving.";
inline constexpr std::string_view kDrawingChangedError =
    "The source DXF changed outside Plovencade. Reopen it or save a separate copy.";
inline constexpr std::string_view kNewRemovedRollback =
    "The new DXF was removed again, and a backup of the manifest remains in the folder.";
inline constexpr std::string_view kNewNotRemovedRollback =
    "The new DXF could not be removed; delete it from the folder before saving again.";
inline constexpr std::string_view kPutBackRollback =
    "The source DXF was put back as it was, and backup copies remain in the folder.";
inline constexpr std::string_view kNotPutBackRollback =
    "The source DXF could not be put back; restore it from its .plovencade-backup copy in the folder.";

// "64 MB", "1 MB", "0.5 MB", "0.0 MB": the limit in MiB, whole or with one decimal.
std::string limit_text(std::uint64_t bytes);

// A drawing or manifest on disk, refused unread when it is larger than `limit`. The
// file lies in the library folder `root_path`, held open as `root`: a link is followed
// only to a file inside it, and nothing below it is followed on the way.
Result<std::string> read_role_file(const files::Folder& root, const stdfs::path& root_path, const stdfs::path& path,
                                   DetailFileRole role, std::uint64_t limit);

// "." + name + "." + pid + "." + time + ".tmp", the name's copy shortened (at a UTF-8
// boundary) so the whole stays within 255 bytes.
std::string temporary_name(const std::string& target_name, pid_t pid, std::int64_t time_ns);

// Writes `name` in `folder` through a flushed temporary file beside it, renamed over it.
Result<Unit> write_file_atomically(const files::Folder& folder, const std::string& name, std::string_view bytes,
                                   DetailFileRole role);

// Whether `name` is one of the save's temporary names; its process id when it is.
std::optional<pid_t> temporary_name_pid(std::string_view name);
// Removes the save's temporary files in `folder` that processes no longer running
// left behind: regular files whose names are exactly what temporary_name writes for
// one of `targets` (the names the save writes there); anything else is left alone.
void remove_stale_temporaries(const files::Folder& folder, const std::vector<std::string>& targets);

// One save at a time in the process. A save left by an exception poisons it for good.
class DetailSaveMutex {
 public:
  class Guard {
   public:
    explicit Guard(DetailSaveMutex& owner);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    DetailSaveMutex& owner_;
    int uncaught_;
  };

  bool broken() const { return broken_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> broken_{false};
};

DetailSaveMutex& detail_save_mutex();

// The whole command: null on success, or one sentence for the user.
Result<Unit> save_detail_source(const DetailSaveRequest& request, const project_files::FileCommandContext& context);

}  // namespace pv::detail_files
