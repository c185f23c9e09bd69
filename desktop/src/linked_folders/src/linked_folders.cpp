#include "pv/linked_folders/linked_folders.hpp"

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

// Creates the folder and every missing level above it.
files::IoResult<Unit> create_folders(const stdfs::path& folder) {
  if (auto info = files::stat(folder); info) {
    if (info->is_directory()) return Unit{};
    return fail(files::IoError::from_errno(ENOTDIR));
  }
  const stdfs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder) {
    if (auto up = create_folders(parent); !up) return up;
  }
  auto made = files::create_folder(folder, 0700);
  if (!made && made.error().code == EEXIST) return Unit{};
  return made;
}

// A folder that could not be checked for want of descriptors or memory: said as such,
// never as a folder that is missing or was not chosen.
std::string short_of(std::string_view root_path, const files::IoError& error) {
  return std::string(root_path) + " could not be checked: " + error.text() +
         ". Close some other windows or programs and try again.";
}

}  // namespace

std::string display_path(const stdfs::path& path) { return files::display_path(path); }

std::optional<stdfs::path> linked_folders_file(const project_files::KnownFolders& folders) {
  if (!folders.app_local_data || folders.app_local_data->empty()) return std::nullopt;
  return *folders.app_local_data / std::string(kListFileName);
}

Result<KeptFolderList> read_linked_folders(const stdfs::path& file) {
  const std::string name = files::lossy_utf8(file.filename().native());
  auto text = files::read_regular_file(file, kMaxListFileBytes);
  if (!text) {
    const auto& error = text.error();
    if (files::is_too_large(error))
      return fail(name + " is larger than " + files::byte_size_text(kMaxListFileBytes) +
                  "; Plovencade cannot read the folders kept linked.");
    if (error.not_found() || error.code == 0) return KeptFolderList{};  // missing, or not a regular file
    return fail(name + " could not be read: " + error.text() + ". Try again.");
  }
  if (!files::is_valid_utf8(*text)) return KeptFolderList{};
  // The JSON reader would skip a byte-order mark; the file holds only white space around the array.
  if (text->rfind("\xEF\xBB\xBF", 0) == 0) return KeptFolderList{};
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return KeptFolderList{};
  KeptFolderList list;
  for (const auto& element : parsed) {
    if (!element.is_string()) return KeptFolderList{};  // one bad element discards the whole file
  }
  for (const auto& element : parsed) {
    const auto& entry = element.get_ref<const std::string&>();
    if (entry.empty()) continue;
    if (list.size() == kMaxKeptFolders) break;
    list.push_back(entry);
  }
  return list;
}

KeptFolderList load_linked_folders(const stdfs::path& file) {
  auto list = read_linked_folders(file);
  if (!list) return {};
  return std::move(list).value();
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

Result<Unit> write_linked_folders(const stdfs::path& file, const KeptFolderList& list) {
  const auto not_saved = [] { return fail(std::string(kChoiceNotSavedError)); };
  const stdfs::path folder = file.parent_path();
  if (!create_folders(folder)) return not_saved();

  auto real = files::canonical(folder);
  auto held = real ? files::Folder::open(*real) : files::IoResult<files::Folder>(fail(real.error()));
  if (!held) return not_saved();
  const std::string name = file.filename().native();
  // Written whole through "{name}.tmp" and renamed over the list, so a crash never empties it.
  files::ReplaceOptions options;
  options.temp = files::TempUse::Reuse;
  if (!files::replace_file(*held, name + ".tmp", name, linked_folders_text(list), options)) return not_saved();
  return Unit{};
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
  auto read = read_linked_folders(*file);
  if (!read) return fail(std::move(read).error());
  KeptFolderList list = std::move(read).value();
  if (contains(list, entry)) return true;
  if (list.size() >= kMaxKeptFolders) return fail(std::string(kTooManyError));
  list.push_back(entry);
  if (auto written = write_linked_folders(*file, list); !written) return fail(std::move(written).error());
  return true;
}

Result<Unit> forget_linked_detail_folder(std::string_view root_path, const project_files::FileCommandContext& context) {
  auto file = linked_folders_file(context.known_folders ? context.known_folders() : project_files::KnownFolders{});
  if (!file) return fail(std::string(kChoiceNotSavedError));

  std::optional<std::string> shown;
  auto folder = canonical_of(root_path);
  if (!folder && folder.error().shortage()) return fail(short_of(root_path, folder.error()));
  if (folder) shown = display_path(*folder);

  auto read = read_linked_folders(*file);
  if (!read) return fail(std::move(read).error());
  KeptFolderList list = std::move(read).value();
  const std::size_t before = list.size();
  std::erase_if(list, [&](const std::string& e) { return e == root_path || (shown && e == *shown); });
  if (list.size() == before) return Unit{};
  return write_linked_folders(*file, list);
}

std::vector<bool> detail_folders_kept_linked(const std::vector<std::string>& root_paths,
                                             const project_files::FileCommandContext& context) {
  std::vector<bool> answers(root_paths.size(), false);
  auto file = linked_folders_file(context.known_folders ? context.known_folders() : project_files::KnownFolders{});
  if (!file) return answers;
  const KeptFolderList list = load_linked_folders(*file);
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
    project_files::log_warn(kLogTarget, "the kept detail library folders are not granted again: " + listed.error());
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
