#include <cerrno>
#include <optional>
#include <string>

#include "pv/files/path_text.hpp"
#include "pv/project_files/project_files.hpp"
#include "pv/project_files/warn.hpp"

namespace pv::project_files {
namespace {

constexpr std::int64_t kNsPerDay = 86'400LL * 1'000'000'000LL;
constexpr std::string_view kUnderlayPrefix = "underlay-";

bool is_old(std::int64_t mtime_ns, std::int64_t cutoff_ns) { return mtime_ns < cutoff_ns; }

// An entry listed but gone by the time it is looked at or removed: another prune of
// the same tree (or the page) took it first. That is no failure.
bool gone(const IoError& error) { return error.code == ENOENT; }

// A step that failed for want of descriptors or memory (an open, a look at an entry, a
// listing step, whose place in the listing is kept) is tried this many times in all
// before what it was for is skipped: a shortage that passes costs nothing.
constexpr int kShortageTries = 4;

template <class Step>
auto tried(Step step) {
  auto result = step();
  for (int tries = 1; tries < kShortageTries && !result && result.error().shortage(); ++tries) result = step();
  return result;
}

// The running report, and what a shortage of descriptors or memory made the walk leave:
// an entry it could not look at is skipped, counted as a failure and said once at the end,
// and the walk goes on with the rest.
struct Walk {
  AutosavePruneReport report;
  std::uint64_t skipped = 0;
  std::string why;

  void failed(const IoError& error) {
    report.failures += 1;
    if (!error.shortage()) return;
    skipped += 1;
    if (why.empty()) why = error.text();
  }
};

// The next entry of a listing; none at the end. A listing that fails part-way ends there,
// not counted, unless it was a shortage that outlasted its tries.
std::optional<std::string> next_entry(Dir& dir, Walk& walk) {
  auto entry = tried([&] { return dir.next(); });
  if (entry) return std::move(entry).value();
  if (entry.error().shortage()) walk.failed(entry.error());
  return std::nullopt;
}

void delete_old_autosave(const Dir& dir, const stdfs::path& path, const std::string& name, std::uint64_t size,
                         AutosavePruneReport& report) {
  // unlink ignores the file's own permission bits, so a read-only file goes too.
  if (auto r = dir.remove_child_file(name); r) {
    report.files_removed += 1;
    report.bytes_removed += size;
  } else if (r.error().code == ENOENT) {
    // Another walk (or the page) removed it first: nothing failed.
  } else {
    report.failures += 1;
    log_warn(kLogTarget, "could not delete an old autosave file (" + display_path(path) + "): " + r.error().text());
  }
}

void remove_empty_folder(const Dir& parent, const std::string& name, AutosavePruneReport& report) {
  auto dir = parent.open_child(name);
  if (!dir) return;
  auto first = dir->next();
  if (!first || first->has_value()) return;
  if (parent.remove_child_folder(name)) report.folders_removed += 1;
}

// One folder of the walk: its listing, read whole when the walk enters it, so that only
// the folder being worked on is held open.
struct Level {
  std::string name;  // in the folder above
  FileInfo identity;
  std::vector<std::string> folders;
  std::size_t next_folder = 0;
  std::vector<AutosaveFileEntry> files;
};

// The full path of `name` in the deepest level, written out only for a log line.
stdfs::path path_in(const stdfs::path& top, const std::vector<Level>& levels, const std::string& name) {
  stdfs::path out = top;
  for (std::size_t i = 1; i < levels.size(); ++i) out /= levels[i].name;
  return out / name;
}

Level list_level(Dir& dir, std::string name, const FileInfo& identity, Walk& walk) {
  Level level{std::move(name), identity, {}, 0, {}};
  for (;;) {
    auto entry = next_entry(dir, walk);
    if (!entry) break;  // the end, or a listing that failed part-way
    const std::string& child = *entry;
    auto info = tried([&] { return dir.child_info(child); });
    if (!info) {
      if (!gone(info.error())) walk.failed(info.error());
      continue;
    }
    if (info->is_symlink()) continue;
    if (info->is_directory()) {
      level.folders.push_back(child);
    } else {
      level.files.push_back({{}, child, info->mtime_ns, info->size});
    }
  }
  return level;
}

void delete_old_files(const Dir& dir, const stdfs::path& top, const std::vector<Level>& levels,
                      std::int64_t cutoff_ns, AutosavePruneReport& report) {
  const auto& files = levels.back().files;
  bool recent_work = false;
  for (const auto& f : files) {
    if (!is_underlay_name(f.name) && !is_old(f.mtime_ns, cutoff_ns)) {
      recent_work = true;
      break;
    }
  }
  for (const auto& f : files) {
    if (!is_old(f.mtime_ns, cutoff_ns)) continue;
    if (recent_work && is_underlay_name(f.name)) continue;
    delete_old_autosave(dir, path_in(top, levels, f.name), f.name, f.size, report);
  }
}

// The deepest level's own path, written out.
stdfs::path level_path(const stdfs::path& top, const std::vector<Level>& levels) {
  stdfs::path out = top;
  for (std::size_t i = 1; i < levels.size(); ++i) out /= levels[i].name;
  return out;
}

// The folder above `dir`, the deepest of `levels` once more. Without a descriptor to spare,
// `dir` is let go first and the folder opened by its path, if it is still that folder.
IoResult<Dir> climb(Dir& dir, const stdfs::path& top, const std::vector<Level>& levels) {
  auto up = tried([&] { return dir.open_parent(levels.back().identity); });
  if (up || !up.error().shortage()) return up;
  dir = Dir();
  auto again = tried([&] { return Dir::open(level_path(top, levels)); });
  if (!again) return again;
  auto info = again->info();
  if (!info) return fail(std::move(info).error());
  if (info->device != levels.back().identity.device || info->inode != levels.back().identity.inode) {
    return fail(IoError::from_errno(EXDEV));
  }
  return again;
}

// The folder `dir` (at `path`) and everything below it, without recursion: one level is
// held open at a time, the walk climbs back through ".." and stops where a folder on
// its way was moved meanwhile, so any depth the file system allows is walked with a
// few descriptors and a small stack.
void prune_folder(Dir dir, const stdfs::path& path, std::int64_t cutoff_ns, Walk& walk) {
  AutosavePruneReport& report = walk.report;
  auto identity = tried([&] { return dir.info(); });
  if (!identity) {
    walk.failed(identity.error());
    return;
  }
  std::vector<Level> levels;
  levels.push_back(list_level(dir, {}, *identity, walk));
  for (;;) {
    Level& level = levels.back();
    if (level.next_folder < level.folders.size()) {
      const std::string& name = level.folders[level.next_folder++];
      auto sub = tried([&] { return dir.open_child(name); });
      auto sub_identity = sub ? tried([&] { return sub->info(); }) : IoResult<FileInfo>(fail(sub.error()));
      if (!sub_identity) {
        if (!gone(sub_identity.error())) walk.failed(sub_identity.error());
        remove_empty_folder(dir, name, report);
        continue;
      }
      Level below = list_level(*sub, name, *sub_identity, walk);
      levels.push_back(std::move(below));
      dir = std::move(*sub);
      continue;
    }
    delete_old_files(dir, path, levels, cutoff_ns, report);
    if (levels.size() == 1) return;
    const std::string name = std::move(level.name);
    levels.pop_back();
    auto up = climb(dir, path, levels);
    if (!up) {
      // The folder above was moved or removed meanwhile: the rest is no longer where
      // the walk found it.
      walk.failed(up.error());
      return;
    }
    dir = std::move(*up);
    remove_empty_folder(dir, name, report);
  }
}

// Says once what a shortage made the walk leave.
void say_skipped(const Walk& walk) {
  if (walk.skipped == 0) return;
  log_warn(kLogTarget, "the autosave clean-up left " + std::to_string(walk.skipped) +
                           (walk.skipped == 1 ? " entry" : " entries") +
                           " it could not look at and went on with the rest: " + walk.why);
}

}  // namespace

AutosavePruneReport& AutosavePruneReport::operator+=(const AutosavePruneReport& other) {
  files_removed += other.files_removed;
  bytes_removed += other.bytes_removed;
  folders_removed += other.folders_removed;
  failures += other.failures;
  return *this;
}

std::vector<stdfs::path> autosave_roots(const KnownFolders& folders) {
  std::vector<stdfs::path> roots;
  if (folders.local_data) roots.push_back(*folders.local_data / std::string(kProgramFolderName) / "autosaves");
  if (folders.app_local_data) roots.push_back(*folders.app_local_data / "autosaves");
  return roots;
}

std::set<std::string> autosave_keep_set(const std::vector<std::string>& keep_folders) {
  std::set<std::string> keep;
  for (const auto& name : keep_folders) {
    if (name.empty() || name == "." || name == "..") continue;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) continue;
    keep.insert(name);
  }
  return keep;
}

std::int64_t autosave_cutoff(std::int64_t now, std::uint32_t retention_days) {
  // A period longer than the time since the epoch reaches the epoch; tested before
  // multiplying, which would overflow for the largest periods.
  const auto days = static_cast<std::int64_t>(retention_days);
  if (now <= 0 || days > now / kNsPerDay) return 0;
  return now - days * kNsPerDay;
}

bool is_underlay_name(std::string_view name) {
  return name.size() >= kUnderlayPrefix.size() && name.substr(0, kUnderlayPrefix.size()) == kUnderlayPrefix &&
         is_valid_utf8(name);
}

AutosavePruneReport prune_autosave_folder(const stdfs::path& folder, std::int64_t cutoff_ns) {
  Walk walk;
  if (auto dir = Dir::open(folder)) {
    prune_folder(std::move(*dir), folder, cutoff_ns, walk);
  } else {
    walk.failed(dir.error());
  }
  say_skipped(walk);
  return walk.report;
}

AutosavePruneReport prune_autosave_roots(const std::vector<stdfs::path>& roots, const std::set<std::string>& keep,
                                         std::int64_t cutoff_ns) {
  Walk walk;
  AutosavePruneReport& report = walk.report;
  for (const auto& root : roots) {
    // Missing, not a folder, or a link: skipped. A shortage says nothing of that; the
    // open below refuses a link or a file at the root's name as well.
    auto info = tried([&] { return lstat(root); });
    if (info && !info->is_directory()) continue;
    if (!info && !info.error().shortage()) continue;
    auto dir = tried([&] { return Dir::open(root); });
    if (!dir) {
      const int code = dir.error().code;
      if (!info && (code == ENOENT || code == ENOTDIR || code == ELOOP)) continue;
      walk.failed(dir.error());
      continue;
    }
    for (;;) {
      auto entry = next_entry(*dir, walk);
      if (!entry) break;
      const std::string& name = *entry;
      auto child = tried([&] { return dir->child_info(name); });
      if (!child) {
        if (!gone(child.error())) walk.failed(child.error());
        continue;
      }
      if (child->is_symlink()) continue;
      if (child->is_directory()) {
        if (is_valid_utf8(name) && keep.count(name) != 0) continue;
        if (auto sub = tried([&] { return dir->open_child(name); })) {
          prune_folder(std::move(*sub), root / name, cutoff_ns, walk);
        } else if (!gone(sub.error())) {
          walk.failed(sub.error());
        }
        remove_empty_folder(*dir, name, report);
        continue;
      }
      if (is_old(child->mtime_ns, cutoff_ns)) delete_old_autosave(*dir, root / name, name, child->size, report);
    }
  }
  say_skipped(walk);
  return report;
}

Result<AutosavePruneReport> prune_autosaves(std::uint32_t retention_days, const std::vector<std::string>& keep_folders,
                                            const FileCommandContext& context) {
  if (retention_days < 1 || retention_days > kMaxRetentionDays) return fail(std::string(kRetentionError));
  auto roots = autosave_roots(context.known_folders ? context.known_folders() : KnownFolders{});
  auto keep = autosave_keep_set(keep_folders);
  auto cutoff = autosave_cutoff(now_ns(), retention_days);
  return prune_autosave_roots(roots, keep, cutoff);
}

nlohmann::ordered_json to_json(const ProjectBackupResult& result) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["created"] = result.created;
  if (result.already_kept) j["alreadyKept"] = true;
  if (!result.notice.empty()) j["notice"] = result.notice;
  return j;
}

nlohmann::ordered_json to_json(const AutosavePruneReport& report) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["filesRemoved"] = report.files_removed;
  j["bytesRemoved"] = report.bytes_removed;
  j["foldersRemoved"] = report.folders_removed;
  j["failures"] = report.failures;
  return j;
}

}  // namespace pv::project_files
