#include "pv/linked_folders/linked_folders.hpp"

#include <fcntl.h>

#include <cerrno>

#include <nlohmann/json.hpp>

#include "pv/files/fs.hpp"
#include "pv/files/path_text.hpp"
#include "pv/files/replace.hpp"
#include "pv/project_files/warn.hpp"
#include "pv/shell/folders.hpp"

namespace pv::linked_folders {
namespace {

using files::fail;

files::IoResult<stdfs::path> canonical_of(std::string_view text) { return files::canonical(stdfs::path(text)); }

bool contains(const KeptFolderList& list, std::string_view entry) {
  for (const auto& e : list) {
    if (e == entry) return true;
  }
  return false;
}

// A folder that could not be checked for want of descriptors or memory: said as such,
// never as a folder that is missing or was not chosen.
std::string short_of(std::string_view root_path, const files::IoError& error) {
  return std::string(root_path) + " could not be checked: " + error.text() +
         ". Close some other windows or programs and try again.";
}

// The answer when the list's folder, lock or text failed: the bound and a shortage are
// said as such; anything else is the choice sentence.
std::string list_failure(const stdfs::path& file, const files::IoError& error) {
  const std::string name = files::lossy_utf8(file.filename().native());
  if (files::is_too_large(error))
    return name + " is larger than " + files::byte_size_text(kMaxListFileBytes) +
           "; Plovencade cannot read the folders kept linked.";
  if (error.shortage())
    return name + " could not be read: " + error.text() + ". Close some other windows or programs and try again.";
  if (files::is_held_elsewhere(error)) return std::string(kListBusyError);
  return std::string(kChoiceNotSavedError);
}

// The query's answer when the list cannot be read: the same, with the reading sentence.
std::string list_read_failure(const stdfs::path& file, const files::IoError& error) {
  if (files::is_too_large(error) || error.shortage()) return list_failure(file, error);
  return std::string(kListNotReadError);
}

}  // namespace

std::string display_path(const stdfs::path& path) { return files::display_path(path); }

std::optional<stdfs::path> linked_folders_file(const project_files::KnownFolders& folders) {
  if (!folders.app_local_data || folders.app_local_data->empty()) return std::nullopt;
  return *folders.app_local_data / std::string(kListFileName);
}

namespace {

// The list's entries from its text; a text that is not one array of strings is no list.
KeptFolderList parse_linked_folders(const std::string& text) {
  if (!files::is_valid_utf8(text)) return {};
  // The JSON reader would skip a byte-order mark and stop at a NUL byte as at the end of
  // the text; the file holds only white space around the array.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) return {};
  if (text.find('\0') != std::string::npos) return {};
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return {};
  KeptFolderList list;
  for (const auto& element : parsed) {
    if (!element.is_string()) return {};  // one bad element discards the whole file
  }
  for (const auto& element : parsed) {
    const auto& entry = element.get_ref<const std::string&>();
    if (entry.empty()) continue;
    if (list.size() == kMaxKeptFolders) break;
    list.push_back(entry);
  }
  return list;
}

ListRead list_from(files::IoResult<std::string> text) {
  if (!text) {
    if (text.error().not_found()) return KeptFolderList{};  // no list yet, or no folder for it
    return fail(std::move(text).error());
  }
  return parse_linked_folders(*text);
}

}  // namespace

ListRead read_linked_folders(const stdfs::path& file) {
  return list_from(files::read_regular_file(file, kMaxListFileBytes));
}

KeptFolderList load_linked_folders(const stdfs::path& file) {
  auto list = read_linked_folders(file);
  return list ? std::move(list).value() : KeptFolderList{};
}

std::string linked_folders_text(const KeptFolderList& list) {
  if (list.empty()) return "[]";
  std::string text = "[\n";
  for (std::size_t i = 0; i < list.size(); ++i) {
    text += "  ";
    text += nlohmann::json(list[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += i + 1 < list.size() ? ",\n" : "\n";
  }
  text += "]";
  return text;
}

namespace {

// The list's temporary file: "{name}.{process id}.{time}.tmp".
constexpr files::TempPattern kListTempPattern{"", ".tmp"};

constexpr files::LockWait kListLockWait{20, 50};

// The lock that makes each change of the list one read, change and write of its own.
// The lock file is created in the list's folder and locked (flock); the system lets go
// of it when the process ends, so a program that was killed holds no one up. A lock
// file that its holder removed meanwhile is let go and taken afresh. The change runs on
// the main thread and is over in moments, so the lock is waited for a second at most:
// a holder that was stopped costs that second, then the answer says so.
class ListLock {
 public:
  static files::IoResult<ListLock> take(const files::Folder& folder) {
    const std::string name(kLockFileName);
    for (;;) {
      auto file = folder.open_regular_file(name, O_RDWR | O_CREAT, 0600);
      if (!file) return fail(std::move(file).error());
      if (auto locked = file->lock_exclusive(kListLockWait); !locked) return fail(std::move(locked).error());
      auto held = file->info();
      if (!held) return fail(std::move(held).error());
      auto named = folder.entry_info(name);
      if (named && named->device == held->device && named->inode == held->inode) {
        return ListLock(folder, std::move(file).value());
      }
      if (!named && named.error().code != ENOENT) return fail(std::move(named).error());
    }
  }
  ListLock(ListLock&&) = default;
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  ListLock& operator=(ListLock&&) = delete;
  // Removed while still held: whoever waits on it then takes a new one.
  ~ListLock() {
    if (file_.is_open()) (void)folder_->remove_entry(std::string(kLockFileName));
  }

 private:
  ListLock(const files::Folder& folder, files::File file) : folder_(&folder), file_(std::move(file)) {}
  const files::Folder* folder_;
  files::File file_;
};

// The list's folder, made when missing, held open.
files::IoResult<files::Folder> list_folder(const stdfs::path& file) {
  const stdfs::path folder = file.parent_path();
  if (auto made = files::create_folders(folder, 0700); !made) return fail(std::move(made).error());
  auto real = files::canonical(folder);
  if (!real) return fail(std::move(real).error());
  return files::Folder::open(*real);
}

Result<Unit> write_in(const files::Folder& folder, const std::string& name, const KeptFolderList& list) {
  // Written whole through a temporary file of this write alone and renamed over the list,
  // so a crash never empties it and no other program's write is mixed in.
  if (!files::replace_file_unique(folder, kListTempPattern, name, linked_folders_text(list))) {
    return fail(std::string(kChoiceNotSavedError));
  }
  return Unit{};
}

void log_unreadable(const stdfs::path& file, const files::IoError& error) {
  project_files::log_warn(kLogTarget, "the list of kept detail library folders (" + display_path(file) +
                                          ") could not be read: " + error.text());
}

}  // namespace

Result<Unit> write_linked_folders(const stdfs::path& file, const KeptFolderList& list) {
  auto folder = list_folder(file);
  if (!folder) return fail(list_failure(file, folder.error()));
  auto lock = ListLock::take(*folder);
  if (!lock) return fail(list_failure(file, lock.error()));
  return write_in(*folder, file.filename().native(), list);
}

Result<Unit> update_linked_folders(const stdfs::path& file, const ListChange& change) {
  auto folder = list_folder(file);
  if (!folder) return fail(list_failure(file, folder.error()));
  auto lock = ListLock::take(*folder);
  if (!lock) return fail(list_failure(file, lock.error()));
  const std::string name = file.filename().native();
  files::remove_stale_temps(*folder, kListTempPattern, {name});
  // Read again under the lock: what other programs kept or forgot meanwhile stays. A
  // list that cannot be read is not taken for an empty one, which the write would make real.
  auto list = list_from([&]() -> files::IoResult<std::string> {
    auto opened = folder->open_regular(name);
    if (!opened) return fail(std::move(opened).error());
    return opened->read_at_most(kMaxListFileBytes);
  }());
  if (!list) {
    log_unreadable(file, list.error());
    return fail(list_failure(file, list.error()));
  }
  auto changed = change(*list);
  if (!changed) return fail(std::move(changed).error());
  if (!*changed) return Unit{};
  return write_in(*folder, name, **changed);
}

Result<bool> keep_detail_folder_linked(std::string_view root_path, const project_files::FileCommandContext& context) {
  const project_files::KnownFolders folders = context.known_folders ? context.known_folders() : project_files::KnownFolders{};
  auto file = linked_folders_file(folders);
  if (!file) return fail(std::string(kChoiceNotSavedError));

  auto folder = canonical_of(root_path);
  if (!folder && folder.error().shortage()) return fail(short_of(root_path, folder.error()));
  if (!folder) return fail(std::string(root_path) + std::string(kNotFoundSuffix));
  auto info = files::stat(*folder);
  if (!info && info.error().shortage()) return fail(short_of(root_path, info.error()));
  if (!info || !info->is_directory()) return fail(std::string(root_path) + std::string(kNotFolderSuffix));

  auto roots = project_files::checked_save_roots(folders);
  if (!roots) return fail(short_of(root_path, roots.error()));
  for (const auto& root : *roots) {
    if (project_files::lies_inside(*folder, root)) return false;
  }
  bool chosen = false;
  if (context.scope_check) {
    auto checked = context.scope_check(*folder);
    if (!checked) return fail(short_of(root_path, checked.error()));
    chosen = *checked;
  } else {
    chosen = context.scope_allows && context.scope_allows(*folder);
  }
  if (!chosen) return fail(std::string(kNotChosenError));

  const std::string entry = display_path(*folder);
  auto updated = update_linked_folders(*file, [&](KeptFolderList list) -> ListChangeResult {
    if (contains(list, entry)) return std::optional<KeptFolderList>{};
    if (list.size() >= kMaxKeptFolders) return fail(std::string(kTooManyError));
    list.push_back(entry);
    return std::optional<KeptFolderList>(std::move(list));
  });
  if (!updated) return fail(std::move(updated).error());
  return true;
}

Result<Unit> forget_linked_detail_folder(std::string_view root_path, const project_files::FileCommandContext& context) {
  auto file = linked_folders_file(context.known_folders ? context.known_folders() : project_files::KnownFolders{});
  if (!file) return fail(std::string(kChoiceNotSavedError));

  std::optional<std::string> shown;
  auto folder = canonical_of(root_path);
  if (!folder && folder.error().shortage()) return fail(short_of(root_path, folder.error()));
  if (folder) shown = display_path(*folder);

  return update_linked_folders(*file, [&](KeptFolderList list) -> ListChangeResult {
    const std::size_t before = list.size();
    std::erase_if(list, [&](const std::string& e) { return e == root_path || (shown && e == *shown); });
    if (list.size() == before) return std::optional<KeptFolderList>{};
    return std::optional<KeptFolderList>(std::move(list));
  });
}

Result<std::vector<bool>> detail_folders_kept_linked(const std::vector<std::string>& root_paths,
                                                     const project_files::FileCommandContext& context) {
  std::vector<bool> answers(root_paths.size(), false);
  auto file = linked_folders_file(context.known_folders ? context.known_folders() : project_files::KnownFolders{});
  if (!file) return answers;
  // A list that cannot be read is not taken for one that keeps nothing.
  auto read = read_linked_folders(*file);
  if (!read) {
    log_unreadable(*file, read.error());
    return fail(list_read_failure(*file, read.error()));
  }
  const KeptFolderList& list = *read;
  if (list.empty()) return answers;
  for (std::size_t i = 0; i < root_paths.size(); ++i) {
    bool listed = contains(list, root_paths[i]);
    if (!listed) {
      if (auto folder = canonical_of(root_paths[i])) listed = contains(list, display_path(*folder));
    }
    answers[i] = listed;
  }
  return answers;
}

void regrant_kept_folders(const project_files::KnownFolders& folders, const GrantFolder& grant) {
  auto file = linked_folders_file(folders);
  if (!file) return;
  // An entry that is not granted stays listed: it comes back once the link is gone.
  const auto not_granted = [](const std::string& entry, std::string_view why) {
    project_files::log_warn(kLogTarget, "a kept detail library folder is not granted again (" + entry + "): " + std::string(why));
  };
  auto listed = read_linked_folders(*file);
  if (!listed) {
    log_unreadable(*file, listed.error());
    return;
  }
  std::vector<stdfs::path> kept;
  for (const auto& entry : *listed) {
    // A kept folder (or one on its way) that has become a link since it was chosen
    // leads wherever the link now points: a remounted share, or a planted link.
    if (auto itself = files::lstat(stdfs::path(entry)); itself && itself->is_symlink()) {
      not_granted(entry, kLinkNowText);
      continue;
    }
    auto folder = canonical_of(entry);
    if (!folder) continue;
    auto info = files::stat(*folder);
    if (!info || !info->is_directory()) continue;
    if (folder->native() != entry) {
      not_granted(entry, kLinkNowText);
      continue;
    }
    if (*folder == stdfs::path("/") ||
        (folders.home && shell::resolves_to_home_or_ancestor(*folder, *folders.home))) {
      not_granted(entry, kHomeFolderText);
      continue;
    }
    kept.push_back(std::move(folder).value());
  }
  for (const auto& folder : kept) {
    if (auto granted = grant(folder); !granted) {
      project_files::log_warn(kLogTarget, "could not grant a kept detail library folder again (" + display_path(folder) +
                                      "): " + granted.error());
    }
  }
}

}  // namespace pv::linked_folders
