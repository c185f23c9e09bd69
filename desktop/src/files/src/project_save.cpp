#include <cerrno>

#include "pv/files/path_text.hpp"
#include "pv/files/project_files.hpp"
#include "pv/files/warn.hpp"

namespace pv::files {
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

}  // namespace

std::vector<stdfs::path> allowed_save_roots(const KnownFolders& folders) {
  std::vector<stdfs::path> roots;
  for (const auto* folder : {&folders.documents, &folders.desktop, &folders.downloads}) {
    if (!*folder) continue;
    if (auto c = files::canonical(**folder)) roots.push_back(std::move(c).value());
  }
  if (folders.local_data) {
    if (auto c = files::canonical(*folders.local_data / std::string(kProgramFolderName))) roots.push_back(std::move(c).value());
  }
  return roots;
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

std::string no_parent_directory_error() { return std::string(kNoParentError); }

std::string save_dir_inaccessible_error(const IoError& error) { return with_error(kSaveDirPrefix, error); }

std::string atomic_rename_error(const stdfs::path& /*temp*/, const stdfs::path& /*target*/, const IoError& error) {
  return with_error(kRenamePrefix, error);
}

Result<stdfs::path> resolve_project_target(std::string_view path, const FileCommandContext& context) {
  const ScopeAllows& scope = context.scope_allows;
  auto roots = allowed_save_roots(context.known_folders ? context.known_folders() : KnownFolders{});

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
  if (!is_save_path_allowed(scope, roots, target)) {
    return fail(std::string(kOutsideScopePrefix) + display_path(target));
  }
  return target;
}

Result<Unit> save_project_atomic(std::string_view path, std::string_view contents, const FileCommandContext& context) {
  auto target = resolve_project_target(path, context);
  if (!target) return fail(std::move(target).error());
  const stdfs::path folder = target->parent_path();
  const stdfs::path temp = append_savetmp_suffix(*target);

  // The fixed temporary name is never followed as a link: a planted link must not
  // let the save truncate some other file.
  auto file = open_for_writing(temp);
  if (!file) return fail(with_error(kCreateTempPrefix, file.error()));

  if (auto w = file->write_all(contents); !w) return fail(with_error(kWriteTempPrefix, w.error()));

  // The saved file keeps the permissions of the one it replaces, but its owner may
  // always write it: a read-only temporary file that a failed or interrupted save
  // left behind could not be opened again, and every later save would fail.
  constexpr std::uint32_t kOwnerWrite = 0200;
  if (auto old = lstat(*target); old && old->is_regular()) (void)file->set_mode(old->mode | kOwnerWrite);

  if (auto s = file->sync(); !s) return fail(with_error(kFsyncTempPrefix, s.error()));
  (void)file->close();

  if (auto r = remove_temp_after_failure(rename_over(temp, *target), temp); !r) {
    return fail(atomic_rename_error(temp, *target, r.error()));
  }

  // The rename is durable only once the folder's entries are on disk.
  if (auto s = sync_folder(folder); !s) {
    log_warn(kLogTarget, "could not flush the folder of " + display_path(*target) + ": " + s.error().text());
  }
  return Unit{};
}

}  // namespace pv::files
