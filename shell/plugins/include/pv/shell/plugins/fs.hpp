#pragma once
// The file-system plugin: file access limited to the granted scopes.
//
// Every path is judged on its canonical form: symbolic links and '..' are resolved on
// the part that exists, and the part that does not exist must be plain names. So a
// link or a '..' never leads out of a scope. Scope patterns are "$VAR/**" (everything
// below the folder, not the folder itself) or a path without wildcard (exactly that
// folder or file); a variable whose folder does not exist drops the entry.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pv/files/fs.hpp"
#include "pv/shell/capabilities.hpp"
#include "pv/shell/folders.hpp"
#include "pv/shell/plugin.hpp"
#include "pv/value/result.hpp"

namespace pv::shell::plugins {

namespace stdfs = std::filesystem;

using FolderSource = std::function<const KnownFolders&()>;

// The end of read_text_file's refusal of a file that is not UTF-8 text
// ("failed to read {path}: " before it).
inline constexpr std::string_view kNotUtf8Text = "stream did not contain valid UTF-8";

// The canonical form of an absolute path as described above; none when the path is
// relative, a link on it dangles or cannot be read, or '..' follows a missing name.
std::optional<stdfs::path> canonical_for_scope(const stdfs::path& path);
// The same with the reason when there is none (EINVAL for a relative path). A shortage
// of descriptors or memory (IoError::shortage) says nothing about the path.
files::IoResult<stdfs::path> resolve_for_scope(const stdfs::path& path);

// True when `path` lies strictly below `folder` (whole components).
bool lies_below(const stdfs::path& path, const stdfs::path& folder);

struct ResolvedPattern {
  stdfs::path base;        // canonical
  bool recursive = false;  // "/**": strictly below `base`; else exactly `base`
};
// None when the pattern's variable names no existing folder.
std::optional<ResolvedPattern> resolve_path_pattern(std::string_view pattern, const KnownFolders& folders);
// The same, failing only when descriptors or memory ran short while the folder was resolved.
files::IoResult<std::optional<ResolvedPattern>> resolve_path_pattern_checked(std::string_view pattern,
                                                                             const KnownFolders& folders);

// The run-time scope: literal files and folders the program and the dialogs grant.
// Registered in the state registry by the plugin; thread-safe.
class FsScope {
 public:
  explicit FsScope(FolderSource folders = known_folders);

  // Grants exactly this file (its canonical path). Neither grant is made for `/`, the
  // home folder or a folder above it, whatever path leads there.
  pv::value::Result<void> allow_file(const stdfs::path& path);
  // Grants a folder and its direct entries, or everything below it when `recursive`.
  pv::value::Result<void> allow_directory(const stdfs::path& path, bool recursive);
  // Whether the run-time grants allow the path (this program's file plugin has no
  // plugin-wide scope). The capability's per-command scopes are not consulted.
  bool is_allowed(const stdfs::path& path) const;
  // is_allowed, failing when descriptors or memory ran short while the path was resolved.
  files::IoResult<bool> allows_checked(const stdfs::path& path) const;

  // The check of one plugin command on a canonical path: run-time grants, the command's
  // scope and the plugin-wide scope; a deny entry of either scope wins.
  bool allows(const stdfs::path& canonical, const CommandScope* command, const CommandScope* global) const;
  // The same check, answering the canonical folder that allows the path: every open of
  // it starts there and follows no link below it (see pv/files/fs.hpp, Folder).
  std::optional<stdfs::path> allowing_root(const stdfs::path& canonical, const CommandScope* command,
                                           const CommandScope* global) const;
  // allowing_root, failing when a scope entry's folder could not be resolved for want of
  // descriptors or memory: "not allowed" would then be a guess.
  files::IoResult<std::optional<stdfs::path>> check(const stdfs::path& canonical, const CommandScope* command,
                                                    const CommandScope* global) const;
  // The run-time grant's folder for a path, as is_allowed judges it.
  std::optional<stdfs::path> root_for(const stdfs::path& path) const;

  const KnownFolders& folders() const { return folders_(); }

 private:
  enum class Kind { File, Directory, Tree };
  struct Grant {
    stdfs::path path;
    Kind kind;
  };
  bool granted(const stdfs::path& canonical) const;
  bool covers_home(const stdfs::path& canonical) const;
  std::optional<stdfs::path> granted_root(const stdfs::path& canonical) const;
  files::IoResult<std::optional<stdfs::path>> scope_root(const CommandScope& scope, const stdfs::path& canonical,
                                                         bool deny) const;
  bool scope_matches(const CommandScope& scope, const stdfs::path& canonical, bool deny) const;

  FolderSource folders_;
  mutable std::mutex mutex_;
  std::vector<Grant> grants_;
};

// Commands (arguments as one JSON object; every path absolute):
//   read_text_file {path}                       -> string
//   write_text_file {path, data, append?}       -> null
//   write_file {path, data: [bytes], append?}   -> null
//   open {path, options?: {read?, write?, append?, truncate?, create?, createNew?}} -> rid
//   write {rid, data: [bytes]}                  -> number of bytes written
//   mkdir {path, recursive?}                    -> null
//   exists {path}                               -> boolean
//   remove {path, recursive?}                   -> null
//   read_dir {path}                             -> [{name, isDirectory, isFile, isSymlink}]
//   stat {path}                                 -> {isFile, isDirectory, isSymlink, size, mtime, atime, readonly}
class FsPlugin final : public Plugin {
 public:
  // `max_read_bytes` bounds read_text_file; the program passes its project file limit.
  explicit FsPlugin(FolderSource folders = known_folders, std::uint64_t max_read_bytes = kDefaultMaxReadBytes);
  static constexpr std::uint64_t kDefaultMaxReadBytes = std::uint64_t{64} << 20;
  ~FsPlugin() override;
  std::string_view name() const override { return "fs"; }
  pv::value::Result<void> initialize(App& app) override;
  bool handle(std::string_view command, CommandCall& call) override;

  const std::shared_ptr<FsScope>& scope() const { return scope_; }

 private:
  struct OpenFiles;
  std::shared_ptr<FsScope> scope_;
  std::unique_ptr<OpenFiles> open_files_;
  std::uint64_t max_read_bytes_;
};

}  // namespace pv::shell::plugins
