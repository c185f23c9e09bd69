#include <algorithm>

#include "pv/shell/plugins/fs.hpp"

namespace pv::shell::plugins {

std::optional<stdfs::path> canonical_for_scope(const stdfs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  stdfs::path resolved = path.root_path();
  auto it = path.begin();
  ++it;  // the root
  for (; it != path.end(); ++it) {
    const auto& part = *it;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // `resolved` holds no link, so its parent is the real parent.
      resolved = resolved.parent_path();
      continue;
    }
    const stdfs::path candidate = resolved / part;
    std::error_code ec;
    const auto st = stdfs::symlink_status(candidate, ec);
    if (!ec && stdfs::exists(st)) {
      resolved = stdfs::canonical(candidate, ec);
      if (ec) return std::nullopt;  // a dangling or unreadable link
      continue;
    }
    if (ec && ec != std::errc::no_such_file_or_directory) return std::nullopt;
    // The rest does not exist: it holds no link, and a '..' after a missing name is refused.
    resolved = candidate;
    for (++it; it != path.end(); ++it) {
      if (it->empty() || *it == ".") continue;
      if (*it == "..") return std::nullopt;
      resolved /= *it;
    }
    break;
  }
  return resolved;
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
  out.base = *base;
  return out;
}

FsScope::FsScope(FolderSource folders) : folders_(std::move(folders)) {}

std::optional<std::string> FsScope::allow_file(const stdfs::path& path) {
  auto canonical = canonical_for_scope(path);
  if (!canonical) return "cannot grant access to " + path.string() + ": not an absolute, resolvable path";
  std::lock_guard lock(mutex_);
  grants_.push_back({*canonical, Kind::File});
  return std::nullopt;
}

std::optional<std::string> FsScope::allow_directory(const stdfs::path& path, bool recursive) {
  auto canonical = canonical_for_scope(path);
  if (!canonical) return "cannot grant access to " + path.string() + ": not an absolute, resolvable path";
  std::lock_guard lock(mutex_);
  grants_.push_back({*canonical, recursive ? Kind::Tree : Kind::Directory});
  return std::nullopt;
}

bool FsScope::granted(const stdfs::path& canonical) const {
  std::lock_guard lock(mutex_);
  return std::any_of(grants_.begin(), grants_.end(), [&](const Grant& g) {
    if (canonical == g.path) return true;
    switch (g.kind) {
      case Kind::File: return false;
      case Kind::Directory: return canonical.parent_path() == g.path && lies_below(canonical, g.path);
      case Kind::Tree: return lies_below(canonical, g.path);
    }
    return false;
  });
}

bool FsScope::scope_matches(const CommandScope& scope, const stdfs::path& canonical, bool deny) const {
  const auto& entries = deny ? scope.deny : scope.allow;
  for (const auto& entry : entries) {
    if (entry.key != "path") continue;
    auto resolved = resolve_path_pattern(entry.pattern, folders_());
    if (!resolved) continue;  // the folder does not exist here: the entry grants nothing
    if (resolved->recursive ? lies_below(canonical, resolved->base) : canonical == resolved->base)
      return true;
  }
  return false;
}

bool FsScope::is_allowed(const stdfs::path& path) const {
  auto canonical = canonical_for_scope(path);
  return canonical && granted(*canonical);
}

bool FsScope::allows(const stdfs::path& canonical, const CommandScope* command,
                     const CommandScope* global) const {
  if ((command && scope_matches(*command, canonical, true)) ||
      (global && scope_matches(*global, canonical, true)))
    return false;
  return granted(canonical) || (command && scope_matches(*command, canonical, false)) ||
         (global && scope_matches(*global, canonical, false));
}

}  // namespace pv::shell::plugins
