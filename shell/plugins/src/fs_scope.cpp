#include <algorithm>
#include <cerrno>

#include "pv/files/fs.hpp"
#include "pv/shell/plugins/fs.hpp"

namespace pv::shell::plugins {

files::IoResult<stdfs::path> resolve_for_scope(const stdfs::path& path) {
  if (!path.is_absolute()) return files::fail(files::IoError::from_errno(EINVAL));
  // One walk, component by component: the time grows with the path's length however deep.
  return files::canonical_with_missing_tail(path);
}

std::optional<stdfs::path> canonical_for_scope(const stdfs::path& path) {
  auto resolved = resolve_for_scope(path);
  if (!resolved) return std::nullopt;
  return std::move(resolved).value();
}

bool lies_below(const stdfs::path& path, const stdfs::path& folder) {
  auto p = path.begin(), f = folder.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  for (; p != path.end(); ++p)
    if (!p->empty()) return true;
  return false;
}

std::optional<ResolvedPattern> resolve_path_pattern(std::string_view pattern, const KnownFolders& folders) {
  auto resolved = resolve_path_pattern_checked(pattern, folders);
  if (!resolved) return std::nullopt;
  return std::move(resolved).value();
}

files::IoResult<std::optional<ResolvedPattern>> resolve_path_pattern_checked(std::string_view pattern,
                                                                             const KnownFolders& folders) {
  ResolvedPattern out;
  std::string text(pattern);
  constexpr std::string_view kTree = "/**";
  if (text.size() >= kTree.size() && text.compare(text.size() - kTree.size(), kTree.size(), kTree) == 0) {
    out.recursive = true;
    text.resize(text.size() - kTree.size());
  }
  stdfs::path literal;
  if (!text.empty() && text[0] == '$') {
    const auto slash = text.find('/');
    auto folder = resolve_folder_variable(folders, std::string_view(text).substr(0, slash));
    if (!folder) return std::optional<ResolvedPattern>();
    literal = *folder;
    if (slash != std::string::npos) literal /= text.substr(slash + 1);
  } else {
    literal = text;
  }
  auto base = resolve_for_scope(literal);
  if (!base && base.error().shortage()) return files::fail(base.error());
  if (!base) return std::optional<ResolvedPattern>();
  // No grant covers the home folder: a known folder that has become a link to it (or
  // to one of its ancestors) grants nothing.
  if (folders.home && resolves_to_home_or_ancestor(*base, *folders.home)) return std::optional<ResolvedPattern>();
  out.base = *base;
  return std::optional<ResolvedPattern>(std::move(out));
}

FsScope::FsScope(FolderSource folders) : folders_(std::move(folders)) {}

namespace {
pv::value::Error ungrantable(const stdfs::path& path) {
  return pv::value::Error{"cannot grant access to " + path.string() + ": not an absolute, resolvable path"};
}
pv::value::Error home_refused(const stdfs::path& path) {
  return pv::value::Error{"cannot grant access to " + path.string() + ": it is the home folder or a folder above it"};
}
}  // namespace

// No grant covers the whole home folder: `/`, the home folder and every folder above it
// are refused whatever path (or link) led to them.
bool FsScope::covers_home(const stdfs::path& canonical) const {
  if (canonical == canonical.root_path()) return true;
  const auto& home = folders_().home;
  return home && resolves_to_home_or_ancestor(canonical, *home);
}

pv::value::Result<void> FsScope::allow_file(const stdfs::path& path) {
  auto canonical = canonical_for_scope(path);
  if (!canonical) return ungrantable(path);
  if (covers_home(*canonical)) return home_refused(path);
  std::lock_guard lock(mutex_);
  grants_.push_back({*canonical, Kind::File});
  return {};
}

pv::value::Result<void> FsScope::allow_directory(const stdfs::path& path, bool recursive) {
  auto canonical = canonical_for_scope(path);
  if (!canonical) return ungrantable(path);
  if (covers_home(*canonical)) return home_refused(path);
  std::lock_guard lock(mutex_);
  grants_.push_back({*canonical, recursive ? Kind::Tree : Kind::Directory});
  return {};
}

// The folder a grant lets `canonical` be opened beneath: the granted folder for what
// lies below it, the parent for the granted file or folder itself.
std::optional<stdfs::path> FsScope::granted_root(const stdfs::path& canonical) const {
  std::lock_guard lock(mutex_);
  for (const auto& g : grants_) {
    if (canonical == g.path) return g.path.parent_path();
    switch (g.kind) {
      case Kind::File: break;
      case Kind::Directory:
        if (canonical.parent_path() == g.path && lies_below(canonical, g.path)) return g.path;
        break;
      case Kind::Tree:
        if (lies_below(canonical, g.path)) return g.path;
        break;
    }
  }
  return std::nullopt;
}

bool FsScope::granted(const stdfs::path& canonical) const { return granted_root(canonical).has_value(); }

files::IoResult<std::optional<stdfs::path>> FsScope::scope_root(const CommandScope& scope,
                                                                const stdfs::path& canonical, bool deny) const {
  const auto& entries = deny ? scope.deny : scope.allow;
  std::optional<files::IoError> short_of;
  for (const auto& entry : entries) {
    if (entry.key != "path") continue;
    auto resolved = resolve_path_pattern_checked(entry.pattern, folders_());
    if (!resolved) {
      short_of = resolved.error();  // a later entry may still decide
      continue;
    }
    if (!*resolved) continue;  // the folder does not exist here: the entry grants nothing
    const auto& base = (*resolved)->base;
    if ((*resolved)->recursive ? lies_below(canonical, base) : canonical == base)
      return std::optional<stdfs::path>((*resolved)->recursive ? base : base.parent_path());
  }
  if (short_of) return files::fail(*short_of);
  return std::optional<stdfs::path>();
}

bool FsScope::scope_matches(const CommandScope& scope, const stdfs::path& canonical, bool deny) const {
  auto root = scope_root(scope, canonical, deny);
  return root && root->has_value();
}

bool FsScope::is_allowed(const stdfs::path& path) const {
  auto canonical = canonical_for_scope(path);
  return canonical && granted(*canonical);
}

files::IoResult<bool> FsScope::allows_checked(const stdfs::path& path) const {
  auto canonical = resolve_for_scope(path);
  if (!canonical && canonical.error().shortage()) return files::fail(canonical.error());
  return canonical && granted(*canonical);
}

std::optional<stdfs::path> FsScope::root_for(const stdfs::path& path) const {
  auto canonical = canonical_for_scope(path);
  if (!canonical) return std::nullopt;
  return granted_root(*canonical);
}

files::IoResult<std::optional<stdfs::path>> FsScope::check(const stdfs::path& canonical, const CommandScope* command,
                                                            const CommandScope* global) const {
  using Root = std::optional<stdfs::path>;
  // A deny entry that could not be resolved may be the one that matches: no answer then.
  for (const auto* scope : {command, global}) {
    if (!scope) continue;
    auto denied = scope_root(*scope, canonical, true);
    if (!denied) return files::fail(denied.error());
    if (*denied) return Root();
  }
  if (auto root = granted_root(canonical)) return Root(std::move(root));
  std::optional<files::IoError> short_of;
  for (const auto* scope : {command, global}) {
    if (!scope) continue;
    auto root = scope_root(*scope, canonical, false);
    if (!root) {
      short_of = root.error();
      continue;
    }
    if (*root) return std::move(root).value();
  }
  if (short_of) return files::fail(*short_of);
  return Root();
}

std::optional<stdfs::path> FsScope::allowing_root(const stdfs::path& canonical, const CommandScope* command,
                                                  const CommandScope* global) const {
  auto root = check(canonical, command, global);
  if (!root) return std::nullopt;
  return std::move(root).value();
}

bool FsScope::allows(const stdfs::path& canonical, const CommandScope* command,
                     const CommandScope* global) const {
  return allowing_root(canonical, command, global).has_value();
}

}  // namespace pv::shell::plugins
