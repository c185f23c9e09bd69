#pragma once
// Detail library folders kept linked across restarts: the list file in the
// application's own local data folder, the three commands and the re-grant at start.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/files/expected.hpp"
#include "pv/project_files/project_files.hpp"

namespace pv::shell {
class App;
}

namespace pv::linked_folders {

namespace stdfs = std::filesystem;
using files::Result;
using files::Unit;

// Display paths of the folders kept linked, in order.
using KeptFolderList = std::vector<std::string>;

inline constexpr std::size_t kMaxKeptFolders = 64;
inline constexpr std::string_view kListFileName = "linked-detail-folders.json";
// Beside the list while a program changes it (see update_linked_folders).
inline constexpr std::string_view kLockFileName = ".plovencade-linked-folders.lock";
inline constexpr std::string_view kLogTarget = "app_lib::linked_folders";
// Why a kept folder is not granted again at start (the log line's reason).
inline constexpr std::string_view kLinkNowText = "it is a symbolic link now";
inline constexpr std::string_view kHomeFolderText = "it is the home folder or a folder above it";

inline constexpr std::string_view kChoiceNotSavedError = "The choice could not be saved on this computer. Try again.";
// The list's lock still held after the last try: another program (one that was stopped, say).
inline constexpr std::string_view kListBusyError =
    "Another copy of Plovencade is changing the folders kept linked. Try again in a moment.";
// The query's answer when the list is there but cannot be read.
inline constexpr std::string_view kListNotReadError =
    "The folders kept linked could not be read on this computer. Try again.";
inline constexpr std::string_view kNotFoundSuffix = " could not be found. It may have been moved, renamed or deleted.";
inline constexpr std::string_view kNotFolderSuffix = " is not a folder.";
inline constexpr std::string_view kNotChosenError =
    "Choose the folder again first. Only a folder you chose in this session can be kept linked.";
inline constexpr std::string_view kTooManyError =
    "No more than 64 folders can be kept linked. Clear the choice on a library you no longer use first.";

// The text shown and stored for a canonical path (bytes that are not UTF-8 become U+FFFD).
std::string display_path(const stdfs::path& path);

// {app local data}/linked-detail-folders.json; none when that folder is unknown.
std::optional<stdfs::path> linked_folders_file(const project_files::KnownFolders& folders);

// The list's bound: 64 entries of the longest path with every byte escaped fit well.
inline constexpr std::uint64_t kMaxListFileBytes = std::uint64_t{2} << 20;

// The list in the file: a missing file, or one that is not an array of strings, is an
// empty list; a file that cannot be read, or larger than kMaxListFileBytes (EFBIG), is an error.
using ListRead = pv::value::Result<KeptFolderList, files::IoError>;
ListRead read_linked_folders(const stdfs::path& file);
// read_linked_folders, with an empty list where the file cannot be read (the query and
// the grants at start, which write nothing).
KeptFolderList load_linked_folders(const stdfs::path& file);
// The file's text: a pretty-printed JSON array, no line feed at the end.
std::string linked_folders_text(const KeptFolderList& list);
// Written through a temporary file renamed over the list, so a crash never empties it.
Result<Unit> write_linked_folders(const stdfs::path& file, const KeptFolderList& list);

// A change of the list: the list to write, none to leave the file as it is, or the answer.
using ListChangeResult = Result<std::optional<KeptFolderList>>;
using ListChange = std::function<ListChangeResult(KeptFolderList)>;
// One read, change and write of the list under its lock (the lock file kLockFileName,
// waited for), so that every program's change stays. A list that cannot be read answers
// the choice sentence (and logs why) instead of counting as empty.
Result<Unit> update_linked_folders(const stdfs::path& file, const ListChange& change);

// true: the list holds the folder; false: it lies under an always-allowed save root.
Result<bool> keep_detail_folder_linked(std::string_view root_path, const project_files::FileCommandContext& context);
Result<Unit> forget_linked_detail_folder(std::string_view root_path, const project_files::FileCommandContext& context);
// A missing or malformed list keeps nothing (all false); one that cannot be read is an error.
Result<std::vector<bool>> detail_folders_kept_linked(const std::vector<std::string>& root_paths,
                                                     const project_files::FileCommandContext& context);

// Grants a folder with everything below it; the scope's error on failure.
using GrantFolder = std::function<pv::value::Result<void>(const stdfs::path&)>;
// Grants every listed folder that still exists, unless it (or a folder on its way) is a
// link now or it is the home folder, one above it or `/` (logged); never writes the list.
void regrant_kept_folders(const project_files::KnownFolders& folders, const GrantFolder& grant);
// The same against the application's file-system scope and the process's known folders.
void regrant_kept_folders(shell::App& app);

}  // namespace pv::linked_folders
