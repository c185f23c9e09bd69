#pragma once
// The project file commands: save roots, the atomic project save, numbered
// backups and autosave pruning. Plain functions answering a value or the one
// error string the web application receives; the dispatcher wraps them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/files/expected.hpp"
#include "pv/files/fs.hpp"
#include "pv/files/replace.hpp"
#include "pv/shell/folders.hpp"

namespace pv::project_files {

// The commands are written over the file layer's types and calls.
using namespace pv::files;
namespace stdfs = std::filesystem;

// Known folders as the shell's folder module reports them; an absent one could not be read.
// The commands read document, desktop and download (save roots), local_data and
// app_local_data (autosave bases, the linked-folder list) and home (no save root may be it or
// lie above it).
using KnownFolders = pv::shell::KnownFolders;

// Whether the shell's file-system scope (run-time grants and capabilities) allows a path.
using ScopeAllows = std::function<bool(const stdfs::path&)>;

// The canonical granted folder that the shell's scope lets a path be opened beneath.
using ScopeRoot = std::function<std::optional<stdfs::path>(const stdfs::path&)>;

// ScopeAllows, failing when descriptors or memory ran short while the path was resolved.
using ScopeCheck = std::function<files::IoResult<bool>(const stdfs::path&)>;

// What the commands read of the shell at each call; nothing is cached.
struct FileCommandContext {
  ScopeAllows scope_allows;
  std::function<KnownFolders()> known_folders;
  // When absent, a path the scope allows is opened beneath its own folder.
  ScopeRoot scope_root;
  // When absent, scope_allows answers.
  ScopeCheck scope_check;
};

inline constexpr std::string_view kProgramFolderName = "Plovencade";
inline constexpr std::string_view kAppIdentifier = "com.plovencade.desktop";
inline constexpr std::string_view kSaveTmpSuffix = ".savetmp";
// A save's (and a backup copy's) temporary file: "{name}.{process id}.{time}.savetmp".
inline constexpr TempPattern kProjectTempPattern{"", kSaveTmpSuffix};

// ---- Answers ----
inline constexpr std::string_view kNotPvdError = "save target must be a .pvd project file";
inline constexpr std::string_view kNoParentError = "target path has no parent directory";
inline constexpr std::string_view kSaveDirPrefix = "save directory is not accessible: ";
inline constexpr std::string_view kOutsideScopePrefix = "save path is outside the allowed file-system scope: ";
inline constexpr std::string_view kCreateTempPrefix = "create temp file: ";
inline constexpr std::string_view kWriteTempPrefix = "write temp file: ";
inline constexpr std::string_view kFsyncTempPrefix = "fsync temp file: ";
inline constexpr std::string_view kRenamePrefix = "atomic rename over target: ";
// "{file name} is read-only. Save it under another name."
inline constexpr std::string_view kReadOnlySuffix = " is read-only. Save it under another name.";

inline constexpr std::uint32_t kMaxBackupCopies = 20;
inline constexpr std::string_view kBackupCopiesError = "the number of backup copies must be between 1 and 20";
inline constexpr std::string_view kBackupFailedError = "the backup copy could not be written";
// The longest name a folder entry may have: a project's temporary name and its backup
// copies' names are its own name and more, so a long name leaves no room for them.
inline constexpr std::size_t kMaxEntryNameBytes = 255;
// The longest project name whose temporary name fits; and the longest whose numbered
// copies (up to "(Backup 20)") and their temporary name fit.
inline constexpr std::size_t kMaxSavedNameBytes = kMaxEntryNameBytes - 8;     // ".savetmp"
inline constexpr std::size_t kMaxBackedUpNameBytes = kMaxEntryNameBytes - 19;  // " (Backup 1)" and ".savetmp"
// The longest name is said in letters, as the user counts them, worked out for the name
// given: its first letters that fit beside its extension (a CJK letter takes three bytes).
std::size_t letters_that_fit(const stdfs::path& name, std::size_t max_bytes);
// "The project file name is too long to be saved: use a name of at most {n} letters."
std::string save_name_too_long_error(const stdfs::path& name);
// "The project file name is too long for backup copies: use a name of at most {n} letters."
std::string backup_name_too_long_error(const stdfs::path& name);
inline constexpr std::string_view kBackupDidNotFinishError = "the backup copy did not finish";
inline constexpr std::string_view kNotRegularProjectText = "the project path is not a regular file";
inline constexpr std::string_view kStemNotUnicodeText = "the project file name is not valid Unicode";

inline constexpr std::uint32_t kMaxRetentionDays = 3650;
inline constexpr std::string_view kRetentionError = "the autosave retention period must be between 1 and 3650 days";
inline constexpr std::string_view kPruneDidNotFinishError = "the autosave clean-up did not finish";

// ---- Save roots and the project target ----

// Canonical Documents, Desktop, Downloads and {local data}/Plovencade, in this order;
// a folder that is absent or cannot be made canonical is left out.
std::vector<stdfs::path> allowed_save_roots(const KnownFolders& folders);
// The same, failing when descriptors or memory ran short while a root was resolved.
files::IoResult<std::vector<stdfs::path>> checked_save_roots(const KnownFolders& folders);

// True when `candidate` lies inside `folder`: all of the folder's components lead the
// candidate's, compared exactly. A folder lies inside itself.
bool lies_inside(const stdfs::path& candidate, const stdfs::path& folder);

bool is_save_path_allowed(const ScopeAllows& scope, const std::vector<stdfs::path>& roots,
                          const stdfs::path& path);

// The folder a save path is opened beneath: the scope's granted folder, else the save
// root that holds it; none when neither allows it.
std::optional<stdfs::path> save_root_for(const FileCommandContext& context, const std::vector<stdfs::path>& roots,
                                         const stdfs::path& path);

// A canonical save target with the folder it is opened beneath.
struct SaveTarget {
  stdfs::path path;  // canonical folder joined with the file name
  stdfs::path root;  // canonical; the target's folder lies inside it
};

// The target's folder, opened beneath the root without following a link on the way.
IoResult<Folder> open_target_folder(const SaveTarget& target);

// resolve_project_target, keeping the root that allowed the target.
Result<SaveTarget> resolve_save_target(std::string_view path, const FileCommandContext& context);

// The extension of the path's last component, when it has one (text after the last dot).
std::optional<std::string> extension_of(std::string_view path);

// The checks shared by the project save and the backup: the canonical target path.
Result<stdfs::path> resolve_project_target(std::string_view path, const FileCommandContext& context);

stdfs::path join_in_folder(const stdfs::path& folder, const std::string& file_name);
stdfs::path append_savetmp_suffix(const stdfs::path& path);

std::string read_only_project_error(const std::string& file_name);
std::string no_parent_directory_error();
std::string save_dir_inaccessible_error(const IoError& error);
std::string atomic_rename_error(const stdfs::path& temp, const stdfs::path& target, const IoError& error);

// Removes `temp` when `step` failed (a failure to remove it is ignored); passes `step` on.
template <class T>
IoResult<T> remove_temp_after_failure(IoResult<T> step, const stdfs::path& temp) {
  if (!step) (void)remove_file(temp);
  return step;
}

// Writes `contents` through a temporary file of its own beside the target (kProjectTempPattern)
// and renames it over the target. A project this process may not write is refused.
Result<Unit> save_project_atomic(std::string_view path, std::string_view contents,
                                 const FileCommandContext& context);

// ---- Backups ----

struct ProjectBackupResult {
  bool created = false;
  friend bool operator==(const ProjectBackupResult&, const ProjectBackupResult&) = default;
};

// "{stem} (Backup {n}).{ext}" beside the project; none when the stem or the extension is
// missing or not valid UTF-8.
std::optional<stdfs::path> backup_copy_path(const stdfs::path& project, std::uint32_t n);

// The file work of a backup (on the blocking pool): whether copy 1 was written.
IoResult<bool> rotate_project_backups(const stdfs::path& target, std::uint32_t copies);
// The same in the project's folder, held open.
IoResult<bool> rotate_project_backups(const Folder& folder, const stdfs::path& target, std::uint32_t copies);

// The whole command body. Blocking: the dispatcher runs it on the blocking pool.
// Backups of one project are serialised inside the process.
Result<ProjectBackupResult> backup_project_file(std::string_view path, std::uint32_t copies,
                                                const FileCommandContext& context);

// ---- Autosave pruning ----

struct AutosavePruneReport {
  std::uint64_t files_removed = 0;
  std::uint64_t bytes_removed = 0;
  std::uint64_t folders_removed = 0;
  std::uint64_t failures = 0;

  AutosavePruneReport& operator+=(const AutosavePruneReport& other);
  friend bool operator==(const AutosavePruneReport&, const AutosavePruneReport&) = default;
};

struct AutosaveFileEntry {
  stdfs::path path;
  std::string name;
  std::int64_t mtime_ns = 0;
  std::uint64_t size = 0;
};

// {local data}/Plovencade/autosaves, then {app local data}/autosaves; absent bases left out.
std::vector<stdfs::path> autosave_roots(const KnownFolders& folders);
// The usable names of keepFolders: not empty, not "." or "..", no "/" or "\".
std::set<std::string> autosave_keep_set(const std::vector<std::string>& keep_folders);
// now - days (nanoseconds since the epoch), never before the epoch.
std::int64_t autosave_cutoff(std::int64_t now_ns, std::uint32_t retention_days);
bool is_underlay_name(std::string_view name);

AutosavePruneReport prune_autosave_roots(const std::vector<stdfs::path>& roots,
                                         const std::set<std::string>& keep, std::int64_t cutoff_ns);
AutosavePruneReport prune_autosave_folder(const stdfs::path& folder, std::int64_t cutoff_ns);

// The whole command body. Blocking: the dispatcher runs it on the blocking pool.
Result<AutosavePruneReport> prune_autosaves(std::uint32_t retention_days,
                                            const std::vector<std::string>& keep_folders,
                                            const FileCommandContext& context);

// ---- JSON answers, fields in order ----
nlohmann::ordered_json to_json(const ProjectBackupResult& result);
nlohmann::ordered_json to_json(const AutosavePruneReport& report);

}  // namespace pv::project_files
