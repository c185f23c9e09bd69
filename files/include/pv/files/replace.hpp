#pragma once
// Replacing a file whole: a temporary file beside the target is filled, flushed and
// renamed over it, so the target holds either its old or its new contents. Every
// writer of the program goes through here; each maps the failed step to its own words.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pv/files/fs.hpp"

namespace pv::files {

enum class ReplaceStep {
  Create,  // the temporary file could not be created or opened
  Write,   // filling it failed (writes, or what the caller's fill does)
  Mode,    // its permission bits could not be set
  Sync,    // its flush to disk failed
  Rename,  // the rename over the target failed
};

struct ReplaceFailure {
  ReplaceStep step;
  IoError error;
};

enum class TempUse {
  // The caller's name is made unique (a random part): created exclusively, never reused.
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

struct ReplaceOptions {
  TempUse temp = TempUse::Reuse;
  std::uint32_t create_mode = 0666;          // for a new temporary file, before the umask
  std::optional<std::uint32_t> mode;         // bits set on the temporary file
  bool keep_target_mode = false;             // the replaced file's bits (with `add_mode`)
  std::uint32_t add_mode = 0;
  bool mode_required = false;                // a failure to set the bits fails the replace
  bool keep_temp_after_failed_fill = false;  // a failed write or flush leaves it for the next save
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
IoResult<File> open_reusable_temp(const Folder& folder, const std::string& name, std::uint32_t create_mode = 0666,
                                  bool regular_only = false);

}  // namespace pv::files
