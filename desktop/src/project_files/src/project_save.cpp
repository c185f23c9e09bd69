#include <cerrno>

#include "pv/files/path_text.hpp"
#include "pv/project_files/project_files.hpp"
#include "pv/files/replace.hpp"
#include "pv/project_files/warn.hpp"
#include "pv/shell/folders.hpp"

namespace pv::project_files {
namespace {

std::string_view last_component(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    auto j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string with_error(std::string_view prefix, const IoError& error) {
  return std::string(prefix) + error.text();
}

std::string outside_scope_error(const stdfs::path& target) {
  return std::string(kOutsideScopePrefix) + display_path(target);
}

}  // namespace

files::IoResult<std::vector<stdfs::path>> checked_save_roots(const KnownFolders& folders) {
  std::vector<stdfs::path> roots;
  // A folder that resolves to the home folder, or above it, is no save root: the
  // page would reach every file of the user.
  const auto usable = [&](const stdfs::path& canonical) {
    return !folders.home || !pv::shell::resolves_to_home_or_ancestor(canonical, *folders.home);
  };
  std::vector<stdfs::path> candidates;
  for (const auto* folder : {&folders.document, &folders.desktop, &folders.download}) {
    if (*folder) candidates.push_back(**folder);
  }
  if (folders.local_data) candidates.push_back(*folders.local_data / std::string(kProgramFolderName));
  for (const auto& candidate : candidates) {
    auto c = files::canonical(candidate);
    // A root left out for want of descriptors would turn a save under it into "outside the scope".
    if (!c && c.error().shortage()) return fail(c.error());
    if (c && usable(*c)) roots.push_back(std::move(c).value());
  }
  return roots;
}

std::vector<stdfs::path> allowed_save_roots(const KnownFolders& folders) {
  auto roots = checked_save_roots(folders);
  if (!roots) return {};
  return std::move(roots).value();
}

bool lies_inside(const stdfs::path& candidate, const stdfs::path& folder) {
  const std::string& c = candidate.native();
  const std::string& f = folder.native();
  bool c_abs = !c.empty() && c.front() == '/';
  bool f_abs = !f.empty() && f.front() == '/';
  if (c_abs != f_abs) return false;
  auto cc = components(c);
  auto fc = components(f);
  if (fc.size() > cc.size()) return false;
  for (std::size_t i = 0; i < fc.size(); ++i) {
    if (fc[i] != cc[i]) return false;
  }
  return true;
}

bool is_save_path_allowed(const ScopeAllows& scope, const std::vector<stdfs::path>& roots, const stdfs::path& path) {
  if (scope && scope(path)) return true;
  for (const auto& root : roots) {
    if (lies_inside(path, root)) return true;
  }
  return false;
}

std::optional<std::string> extension_of(std::string_view path) {
  auto name = last_component(path);
  if (name == "..") return std::nullopt;
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

stdfs::path join_in_folder(const stdfs::path& folder, const std::string& file_name) {
  return folder / file_name;
}

stdfs::path append_savetmp_suffix(const stdfs::path& path) {
  stdfs::path out = path;
  out += std::string(kSaveTmpSuffix);
  return out;
}

std::string read_only_project_error(const std::string& file_name) {
  return lossy_utf8(file_name) + std::string(kReadOnlySuffix);
}

std::string no_parent_directory_error() { return std::string(kNoParentError); }

std::string save_dir_inaccessible_error(const IoError& error) { return with_error(kSaveDirPrefix, error); }

std::string atomic_rename_error(const stdfs::path& /*temp*/, const stdfs::path& /*target*/, const IoError& error) {
  return with_error(kRenamePrefix, error);
}

std::optional<stdfs::path> save_root_for(const FileCommandContext& context, const std::vector<stdfs::path>& roots,
                                         const stdfs::path& path) {
  std::optional<stdfs::path> root;
  if (context.scope_root) {
    root = context.scope_root(path);
  } else if (context.scope_allows && context.scope_allows(path)) {
    root = path.parent_path();
  }
  if (!root) {
    for (const auto& r : roots) {
      if (lies_inside(path, r)) {
        root = r;
        break;
      }
    }
  }
  // The root is opened and the path below it; a root that is the path itself opens from its folder.
  if (root && *root == path) root = root->parent_path();
  return root;
}

IoResult<Folder> open_target_folder(const SaveTarget& target) {
  auto below = relative_inside(target.path.parent_path(), target.root);
  if (!below) return fail(IoError::from_errno(EXDEV));
  return open_folder_beneath(target.root, *below);
}

Result<SaveTarget> resolve_save_target(std::string_view path, const FileCommandContext& context) {
  auto checked_roots = checked_save_roots(context.known_folders ? context.known_folders() : KnownFolders{});
  if (!checked_roots) return fail(save_dir_inaccessible_error(checked_roots.error()));
  const auto& roots = *checked_roots;

  auto extension = extension_of(path);
  if (!extension || !is_valid_utf8(*extension) || !equals_ignoring_ascii_case(*extension, "pvd")) {
    return fail(std::string(kNotPvdError));
  }

  std::string file_name(last_component(path));

  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return fail(no_parent_directory_error());
  std::string parent(path.substr(0, slash));
  if (parent.empty()) parent = "/";

  // The C interface would stop at a NUL byte and act on another path.
  if (path.find('\0') != std::string_view::npos) {
    return fail(save_dir_inaccessible_error(IoError::from_errno(EINVAL)));
  }
  auto folder = files::canonical(parent);
  if (!folder) return fail(save_dir_inaccessible_error(folder.error()));
  if (auto info = stat(*folder); !info) {
    return fail(save_dir_inaccessible_error(info.error()));
  } else if (!info->is_directory()) {
    return fail(save_dir_inaccessible_error(IoError::from_errno(ENOTDIR)));
  }

  stdfs::path target = join_in_folder(*folder, file_name);
  auto root = save_root_for(context, roots, target);
  if (!root) {
    // Not "outside the scope" when the scope could not be asked for want of descriptors.
    if (context.scope_check) {
      if (auto checked = context.scope_check(target); !checked) return fail(save_dir_inaccessible_error(checked.error()));
    }
    return fail(outside_scope_error(target));
  }
  return SaveTarget{std::move(target), std::move(*root)};
}

std::size_t letters_that_fit(const stdfs::path& name, std::size_t max_bytes) {
  const std::string& text = name.native();
  // The extension stays; the letters before it are what the user types.
  const auto dot = text.rfind('.');
  const std::size_t stem = dot == std::string::npos || dot == 0 ? text.size() : dot;
  const std::size_t room = max_bytes > text.size() - stem ? max_bytes - (text.size() - stem) : 0;
  std::size_t bytes = 0, letters = 0;
  for (std::size_t i = 0; i < stem;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t width = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 1;
    if (i + width > stem) width = 1;
    if (bytes + width > room) break;
    bytes += width;
    i += width;
    ++letters;
  }
  return letters;
}

std::string save_name_too_long_error(const stdfs::path& name) {
  return "The project file name is too long to be saved: use a name of at most " +
         std::to_string(letters_that_fit(name, kMaxSavedNameBytes)) + " letters.";
}

std::string backup_name_too_long_error(const stdfs::path& name) {
  return "The project file name is too long for backup copies: use a name of at most " +
         std::to_string(letters_that_fit(name, kMaxBackedUpNameBytes)) + " letters.";
}

Result<stdfs::path> resolve_project_target(std::string_view path, const FileCommandContext& context) {
  auto target = resolve_save_target(path, context);
  if (!target) return fail(std::move(target).error());
  return std::move(target->path);
}

Result<Unit> save_project_atomic(std::string_view path, std::string_view contents, const FileCommandContext& context) {
  auto target = resolve_save_target(path, context);
  if (!target) return fail(std::move(target).error());
  if (target->path.filename().native().size() > kMaxSavedNameBytes) return fail(save_name_too_long_error(target->path.filename()));
  // Opened beneath the root that allowed it: a folder swapped for a link since the
  // check is refused as the check refuses a link out.
  auto folder = open_target_folder(*target);
  if (!folder) {
    if (is_link_refusal(folder.error())) return fail(outside_scope_error(target->path));
    return fail(save_dir_inaccessible_error(folder.error()));
  }
  const std::string name = target->path.filename().native();

  // A project the user may not write stays as it is; the page offers another name.
  if (auto writable = folder->entry_writable(name); writable && !*writable) {
    if (auto info = folder->entry_info(name); info && info->is_regular()) return fail(read_only_project_error(name));
  }
  // Temporary files that ended saves of this project left would otherwise stay for good.
  remove_stale_temps(*folder, kProjectTempPattern, {name});

  ReplaceOptions options;
  // The saved file keeps the permission bits of the one it replaces; they are set on
  // the temporary file before the rename, so the project never has other bits.
  options.keep_target_mode = true;
  // Each save writes a temporary file of its own, created exclusively: two programs
  // saving one project each rename a whole text over it, and the last one stays.
  auto replaced = replace_file_unique(*folder, kProjectTempPattern, name, contents, options);
  if (!replaced) {
    const auto& f = replaced.error();
    switch (f.step) {
      case ReplaceStep::Create: return fail(with_error(kCreateTempPrefix, f.error));
      case ReplaceStep::Write: return fail(with_error(kWriteTempPrefix, f.error));
      case ReplaceStep::Mode:
      case ReplaceStep::Prepare:
      case ReplaceStep::Sync: return fail(with_error(kFsyncTempPrefix, f.error));
      case ReplaceStep::Rename: return fail(atomic_rename_error(append_savetmp_suffix(target->path), target->path, f.error));
    }
  }
  if (replaced->folder_sync_error) {
    log_warn(kLogTarget, "could not flush the folder of " + display_path(target->path) + ": " +
                             replaced->folder_sync_error->text());
  }
  return Unit{};
}

}  // namespace pv::project_files
