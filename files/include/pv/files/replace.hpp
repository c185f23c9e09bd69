#pragma once
// Replacing a file whole: a temporary file beside the target is filled, flushed and
// renamed over it, so the target holds either its old or its new contents. Every
// writer of the program goes through here; each maps the failed step to its own words.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pv/files/fs.hpp"

namespace pv::files {

enum class ReplaceStep {
  Create,  // the temporary file could not be created or opened
  Write,   // filling it failed (writes, or what the caller's fill does)
  Mode,    // its permission bits could not be set
  Sync,    // its flush to disk failed
  Prepare, // the caller's step between the flush and the rename failed
  Rename,  // the rename over the target failed
};

struct ReplaceFailure {
  ReplaceStep step;
  IoError error;
};

enum class TempUse {
  // The caller's name is unique to this write: created exclusively, never reused.
  Fresh,
  // A name that later saves use again: a regular file with a single link left there
  // is truncated and reused; anything else there (a link, a hard-linked file, a
  // empty folder, a FIFO) is removed as an entry, never through it, and the file is
  // created afresh, exclusively; a folder that holds anything fails with EISDIR.
  Reuse,
  // As Reuse for a regular file (a hard-linked one is removed and created afresh), but
  // a link, folder or FIFO at the name fails the creation: never followed, never
  // waited on, and left for the user to see.
  ReuseRegularOnly,
};

// The temporary file is created (or, reused, first set) with the owner's bits alone
// (0600, or the final bits when narrower) and gets its final bits before the rename:
// `mode`, else the replaced file's with `keep_target_mode`, else `create_mode` under the
// umask, as a new file would have had.
struct ReplaceOptions {
  TempUse temp = TempUse::Reuse;
  std::uint32_t create_mode = 0666;          // a new file's bits before the umask
  std::optional<std::uint32_t> mode;         // the written file's bits
  bool keep_target_mode = false;             // the replaced file's bits (with `add_mode`)
  std::uint32_t add_mode = 0;
  bool mode_required = false;                // a failure to set the bits fails the replace
  bool keep_temp_after_failed_fill = false;  // a failed write or flush leaves it for the next save
  // Runs once the temporary file is whole and on disk, just before the rename (backup
  // copies shift the older copies up only then); its failure removes the temporary file.
  std::function<IoResult<Unit>()> before_rename;
};

// What happened after the rename: its flush into the folder may still have failed.
struct ReplaceDone {
  std::optional<IoError> folder_sync_error;
};

using ReplaceResult = pv::value::Result<ReplaceDone, ReplaceFailure>;
using Fill = std::function<IoResult<Unit>(File&)>;

// Replaces `target_name` in `folder` through `temp_name` (both plain names in it).
ReplaceResult replace_file(const Folder& folder, const std::string& temp_name, const std::string& target_name,
                           const Fill& fill, const ReplaceOptions& options = {});
ReplaceResult replace_file(const Folder& folder, const std::string& temp_name, const std::string& target_name,
                           std::string_view bytes, const ReplaceOptions& options = {});

// Clears the temporary name `name` in `folder` for an exclusive creation: whatever is
// there (a file, a link, a FIFO, an empty folder) is removed as an entry, never followed;
// a folder that holds anything fails with EISDIR.
IoResult<Unit> clear_temp_name(const Folder& folder, const std::string& name);

// Opens the temporary file `name` in `folder` for writing as TempUse::Reuse describes.
IoResult<File> open_reusable_temp(const Folder& folder, const std::string& name, std::uint32_t create_mode = 0600,
                                  bool regular_only = false);

// ---- Temporary names unique to one write ----
//
// Two programs writing one file must never share a temporary file: one would truncate or
// rename away the other's text. A write's temporary name is
//   lead + target's name + "." + process id + "." + time + tail
// ("Plan.pvd.4711.1765432109876543210.savetmp"), created exclusively; a name that is taken
// (by another thread, or by anything at all) is passed over for the next time value.
struct TempPattern {
  std::string_view lead;
  std::string_view tail;
};

// The longest name a folder entry may have.
inline constexpr std::size_t kMaxEntryName = 255;

// The name for `target` (bytes that are not UTF-8 as U+FFFD, shortened at a character
// boundary so that the whole fits a folder entry); a clock before 1970 counts as 0.
std::string temp_name(const TempPattern& pattern, const std::string& target, std::int64_t pid, std::int64_t time_ns);

// The process id in `name` when it is exactly what temp_name writes for one of `targets`,
// with a time of any length (a clock that read 1980 writes a short one).
std::optional<std::int64_t> temp_name_owner(const TempPattern& pattern, std::string_view name,
                                            const std::vector<std::string>& targets);

// A new temporary file for `target` in `folder`, created exclusively, with its name.
IoResult<std::pair<File, std::string>> create_unique_temp(const Folder& folder, const TempPattern& pattern,
                                                          const std::string& target, std::uint32_t create_mode = 0600);

// replace_file through a temporary file of its own (options.temp is not used). Whatever
// step fails, that temporary file is removed again: with a name no later write uses, a
// leftover would only fill the disk.
ReplaceResult replace_file_unique(const Folder& folder, const TempPattern& pattern, const std::string& target_name,
                                  const Fill& fill, const ReplaceOptions& options = {});
ReplaceResult replace_file_unique(const Folder& folder, const TempPattern& pattern, const std::string& target_name,
                                  std::string_view bytes, const ReplaceOptions& options = {});

// Removes the temporary files of `targets` in `folder` that processes no longer running
// left behind: regular files named exactly as temp_name writes them. A live process's
// (or one this process may not signal), a link, and every other name stay.
void remove_stale_temps(const Folder& folder, const TempPattern& pattern, const std::vector<std::string>& targets);

// Older builds wrote every save of a file through one fixed name ("Plan.pvd.savetmp"),
// which says nothing of its writer. One that no one wrote for `idle_ns` is taken to be
// left behind: a save fills, flushes and renames its temporary file within moments, and a
// save held up for longer than that (a stopped program) loses nothing when it is removed,
// as its rename then fails and says so. Only a regular file goes; a link, a folder or a
// FIFO at the name stays.
inline constexpr std::int64_t kFixedTempIdleNs = std::int64_t{3600} * 1000000000;
void remove_stale_fixed_temps(const Folder& folder, const std::vector<std::string>& names,
                              std::int64_t idle_ns = kFixedTempIdleNs);

}  // namespace pv::files
