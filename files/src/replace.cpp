#include "pv/files/replace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pv::files {
namespace {

ReplaceResult failed(ReplaceStep step, IoError error) { return fail(ReplaceFailure{step, std::move(error)}); }

// What an entry that blocks the temporary name is removed as. A folder goes only when it
// is empty: one that holds something is the user's, and refused as a folder.
IoResult<Unit> remove_blocking_entry(const Folder& folder, const std::string& name, bool is_folder) {
  auto removed = is_folder ? folder.remove_folder_entry(name) : folder.remove_entry(name);
  if (!removed && removed.error().code == ENOENT) return Unit{};
  if (!removed && is_folder && (removed.error().code == ENOTEMPTY || removed.error().code == EEXIST)) {
    return fail(IoError::from_errno(EISDIR));
  }
  return removed;
}

IoResult<File> create_fresh(const Folder& folder, const std::string& name, std::uint32_t mode) {
  return folder.open_file(name, O_WRONLY | O_CREAT | O_EXCL, mode);
}

}  // namespace

IoResult<Unit> clear_temp_name(const Folder& folder, const std::string& name) {
  auto info = folder.entry_info(name);
  if (!info) return info.error().code == ENOENT ? IoResult<Unit>(Unit{}) : fail(std::move(info).error());
  return remove_blocking_entry(folder, name, info->is_directory());
}

IoResult<File> open_reusable_temp(const Folder& folder, const std::string& name, std::uint32_t create_mode,
                                  bool regular_only) {
  // Never truncated by the open: what is there is judged first, by its descriptor.
  auto existing = folder.open_file(name, O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (existing) {
    auto info = existing->info();
    if (!info) return fail(std::move(info).error());
    if (info->is_regular() && info->link_count == 1) {
      if (::ftruncate(existing->fd(), 0) != 0) return fail(IoError::from_errno(errno));
      int flags = ::fcntl(existing->fd(), F_GETFL);
      if (flags >= 0) ::fcntl(existing->fd(), F_SETFL, flags & ~O_NONBLOCK);
      return existing;
    }
    if (regular_only && !info->is_regular()) return fail(IoError::from_errno(EINVAL));
    (void)existing->close();
    if (auto r = remove_blocking_entry(folder, name, false); !r) return fail(std::move(r).error());
    return create_fresh(folder, name, create_mode);
  }
  const int code = existing.error().code;
  if (regular_only && code != ENOENT) return fail(std::move(existing).error());
  switch (code) {
    case ENOENT:
      return create_fresh(folder, name, create_mode);
    case ELOOP:       // a link
    case ENXIO:       // a FIFO or socket nobody reads
    case EWOULDBLOCK: // a FIFO or device that would block
    case EISDIR:      // a folder
      if (auto r = remove_blocking_entry(folder, name, code == EISDIR); !r) return fail(std::move(r).error());
      return create_fresh(folder, name, create_mode);
    default:
      return fail(std::move(existing).error());
  }
}

ReplaceResult replace_file(const Folder& folder, const std::string& temp_name, const std::string& target_name,
                           const Fill& fill, const ReplaceOptions& options) {
  auto file = options.temp == TempUse::Fresh
                  ? create_fresh(folder, temp_name, options.create_mode)
                  : open_reusable_temp(folder, temp_name, options.create_mode,
                                       options.temp == TempUse::ReuseRegularOnly);
  if (!file) return failed(ReplaceStep::Create, std::move(file).error());

  const auto give_up = [&](ReplaceStep step, IoError error, bool keep) {
    (void)file->close();
    if (!keep) (void)folder.remove_entry(temp_name);
    return failed(step, std::move(error));
  };

  if (auto w = fill(*file); !w) return give_up(ReplaceStep::Write, std::move(w).error(), options.keep_temp_after_failed_fill);

  std::optional<std::uint32_t> mode = options.mode;
  if (options.keep_target_mode) {
    if (auto old = folder.entry_info(target_name); old && old->is_regular()) mode = old->mode | options.add_mode;
  }
  if (mode) {
    if (auto m = file->set_mode(*mode); !m && options.mode_required) {
      return give_up(ReplaceStep::Mode, std::move(m).error(), false);
    }
  }
  if (auto s = file->sync(); !s) return give_up(ReplaceStep::Sync, std::move(s).error(), options.keep_temp_after_failed_fill);
  if (auto r = folder.rename_entry(temp_name, target_name); !r) return give_up(ReplaceStep::Rename, std::move(r).error(), false);
  (void)file->close();

  // The rename lasts a crash only once the folder's entries are on disk.
  ReplaceDone done;
  if (auto s = folder.sync(); !s) done.folder_sync_error = std::move(s).error();
  return done;
}

ReplaceResult replace_file(const Folder& folder, const std::string& temp_name, const std::string& target_name,
                           std::string_view bytes, const ReplaceOptions& options) {
  return replace_file(
      folder, temp_name, target_name, [bytes](File& f) { return f.write_all(bytes); }, options);
}

}  // namespace pv::files
