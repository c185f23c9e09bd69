#include <algorithm>

#include "pv/files/fs.hpp"
#include "pv/shell/plugins/fs.hpp"

namespace pv::shell::plugins {

std::optional<stdfs::path> canonical_for_scope(const stdfs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  // One walk, component by component: the time grows with the path's length however deep.
  auto resolved = files::canonical_with_missing_tail(path);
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
    if (!folder) return std::nullopt;
    literal = *folder;
    if (slash != std::string::npos) literal /= text.substr(slash + 1);
  } else {
    literal = text;
  }
  auto base = canonical_for_scope(literal);
  if (!base) return std::nullopt;
  // No grant covers the home folder: a known folder that has become a link to it (or
  // to one of its ancestors) grants nothing.
  if (folders.home && resolves_to_home_or_ancestor(*base, *folders.home)) return std::nullopt;
  out.base = *base;
  return out;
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

std::optional<stdfs::path> FsScope::scope_root(const CommandScope& scope, const stdfs::path& canonical,
                                               bool deny) const {
  const auto& entries = deny ? scope.deny : scope.allow;
  for (const auto& entry : entries) {
    if (entry.key != "path") continue;
    auto resolved = resolve_path_pattern(entry.pattern, folders_());
    if (!resolved) continue;  // the folder does not exist here: the entry grants nothing
    if (resolved->recursive ? lies_below(canonical, resolved->base) : canonical == resolved->base)
      return resolved->recursive ? resolved->base : resolved->base.parent_path();
  }
  return std::nullopt;
}

bool FsScope::scope_matches(const CommandScope& scope, const stdfs::path& canonical, bool deny) const {
  return scope_root(scope, canonical, deny).has_value();
}

bool FsScope::is_allowed(const stdfs::path& path) const {
  auto canonical = canonical_for_scope(path);
  return canonical && granted(*canonical);
}

std::optional<stdfs::path> FsScope::root_for(const stdfs::path& path) const {
  auto canonical = canonical_for_scope(path);
  if (!canonical) return std::nullopt;
  return granted_root(*canonical);
}

std::optional<stdfs::path> FsScope::allowing_root(const stdfs::path& canonical, const CommandScope* command,
                                                  const CommandScope* global) const {
  if ((command && scope_matches(*command, canonical, true)) ||
      (global && scope_matches(*global, canonical, true)))
    return std::nullopt;
  if (auto root = granted_root(canonical)) return root;
  if (command) {
    if (auto root = scope_root(*command, canonical, false)) return root;
  }
  if (global) return scope_root(*global, canonical, false);
  return std::nullopt;
}

bool FsScope::allows(const stdfs::path& canonical, const CommandScope* command,
                     const CommandScope* global) const {
  return allowing_root(canonical, command, global).has_value();
}

}  // namespace pv::shell::plugins
