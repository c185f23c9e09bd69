#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <span>

#include "plugin_args.hpp"
#include "pv/files/fs.hpp"
#include "pv/files/path_text.hpp"
#include "pv/files/replace.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/webview.hpp"

namespace pv::shell::plugins {
namespace {

using files::Folder;
using pv::value::field;
using pv::value::optional;

// The commands' arguments, each table read when the command reaches it.
struct WriteArgs {
  detail::Integer<std::uint32_t> rid;
  detail::ByteList data;
};
constexpr std::array kWriteArgs = {field<&WriteArgs::rid>("rid"), field<&WriteArgs::data>("data")};

struct PathArgs {
  std::string path;
};
constexpr std::array kPathArgs = {field<&PathArgs::path>("path")};

template <class Data>
struct StoreArgs {
  Data data;
  bool append = false;
};
constexpr std::array kTextArgs = {field<&StoreArgs<std::string>::data>("data"),
                                  optional<&StoreArgs<std::string>::append>("append")};
constexpr std::array kBytesArgs = {field<&StoreArgs<detail::ByteList>::data>("data"),
                                   optional<&StoreArgs<detail::ByteList>::append>("append")};

struct OpenArgs {
  detail::JsonObject options;
};
constexpr std::array kOpenArgs = {optional<&OpenArgs::options>("options")};

// The options of open, read as a call of their own.
struct OpenOptions {
  bool read = false, write = false, append = false, truncate = false, create = false, create_new = false;
};
constexpr std::array kOpenOptions = {
    optional<&OpenOptions::read>("read"),     optional<&OpenOptions::write>("write"),
    optional<&OpenOptions::append>("append"), optional<&OpenOptions::truncate>("truncate"),
    optional<&OpenOptions::create>("create"), optional<&OpenOptions::create_new>("createNew")};

struct RecursiveArgs {
  bool recursive = false;
};
constexpr std::array kRecursiveArgs = {optional<&RecursiveArgs::recursive>("recursive")};

std::string system_error(int err) { return std::strerror(err); }
std::string system_error(const files::IoError& e) { return e.code != 0 ? system_error(e.code) : e.fixed; }

// Where a checked path is opened: the folder that allows it, held open, and the path
// below it. Nothing below the root is followed when it is a link, so a folder that
// another process swaps for a link after the check cannot lead the open outside.
struct Place {
  stdfs::path root;
  stdfs::path relative;  // never empty: the root lies above the path

  files::IoResult<Folder> root_folder() const { return Folder::open(root); }
  // The folder that holds the entry, and the entry's name.
  files::IoResult<Folder> parent() const {
    auto top = root_folder();
    if (!top) return top;
    const auto up = relative.parent_path();
    if (up.empty()) return top;
    return top->folder(up);
  }
  std::string leaf() const { return relative.filename().native(); }
};

// A link met below the root is a path outside the scope.
bool refused(const files::IoError& e) { return files::is_link_refusal(e); }

std::optional<std::string> write_whole(files::File& file, const std::uint8_t* data, std::size_t size) {
  auto w = file.write_all(std::span(reinterpret_cast<const char*>(data), size));
  if (!w) return system_error(w.error());
  return std::nullopt;
}

// Appends, or replaces the file through a temporary file beside it so that a failed
// write never leaves the old contents half overwritten. "forbidden" when a link
// turned up below the root.
std::optional<std::string> store(const Place& place, const stdfs::path& target, const std::uint8_t* data,
                                 std::size_t size, bool append, bool& forbidden) {
  auto parent = place.parent();
  if (!parent) {
    forbidden = refused(parent.error());
    return "failed to write " + target.string() + ": " + system_error(parent.error());
  }
  const std::string leaf = place.leaf();
  if (append) {
    // Never waited on: a FIFO or device at the name is refused, not written to.
    auto file = parent->open_regular_file(leaf, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (!file) {
      forbidden = refused(file.error());
      return "failed to open " + target.string() + ": " + system_error(file.error());
    }
    if (auto failed = write_whole(*file, data, size)) return "failed to write " + target.string() + ": " + *failed;
    return std::nullopt;
  }
  std::uint32_t mode = 0666;
  if (auto existing = parent->entry_info(leaf)) {
    if (existing->is_directory()) return "failed to write " + target.string() + ": " + system_error(EISDIR);
    if (existing->type == files::FileType::Other) {
      return "failed to write " + target.string() + ": " + std::string(files::kNotRegularText);
    }
    if (existing->is_regular()) mode = existing->mode;
  }
  std::random_device rd;
  const std::string temp = "." + leaf + ".pvtmp-" + std::to_string(rd());
  files::ReplaceOptions options;
  options.temp = files::TempUse::Fresh;
  options.create_mode = mode;
  auto replaced = files::replace_file(
      *parent, temp, leaf,
      [&](files::File& f) { return f.write_all(std::span(reinterpret_cast<const char*>(data), size)); }, options);
  if (!replaced) return "failed to write " + target.string() + ": " + system_error(replaced.error().error);
  return std::nullopt;
}

// Removes an entry found in `folder`; a folder with everything below it when `recursive`.
// Links are removed themselves, never entered. The tree is taken without recursion: one
// folder is held open at a time and the walk climbs back through "..", checking that each
// folder above is still the one it came down from, so any depth is removed with a few
// descriptors and a small stack.
files::IoResult<files::Unit> remove_entry(const Folder& folder, const std::string& name, bool recursive) {
  auto info = folder.entry_info(name);
  if (!info) return files::fail(std::move(info).error());
  if (!info->is_directory()) return folder.remove_entry(name);
  if (!recursive) return folder.remove_folder_entry(name);

  auto first = folder.folder(name);
  if (!first) return files::fail(std::move(first).error());
  Folder current = std::move(*first);
  struct Level {
    std::string name;
    files::FileInfo identity;
  };
  std::vector<Level> levels;  // the folders from `name` down to `current`
  {
    auto identity = current.info();
    if (!identity) return files::fail(std::move(identity).error());
    levels.push_back({name, *identity});
  }
  for (;;) {
    auto listing = current.list();
    if (!listing) return files::fail(std::move(listing).error());
    std::optional<std::string> folder_below;
    for (;;) {
      auto entry = listing->next();
      if (!entry) return files::fail(std::move(entry).error());
      if (!entry->has_value()) break;
      auto child = current.entry_info(**entry);
      if (!child) {
        if (child.error().code == ENOENT) continue;
        return files::fail(std::move(child).error());
      }
      if (child->is_directory()) {
        folder_below = std::move(**entry);
        break;
      }
      if (auto r = current.remove_entry(**entry); !r && r.error().code != ENOENT) return r;
    }
    if (folder_below) {
      auto sub = current.folder(*folder_below);
      if (!sub) {
        if (sub.error().code == ENOENT) continue;
        return files::fail(std::move(sub).error());
      }
      auto identity = sub->info();
      if (!identity) return files::fail(std::move(identity).error());
      levels.push_back({std::move(*folder_below), *identity});
      current = std::move(*sub);
      continue;
    }
    // `current` is empty: climb to the folder above and remove it there.
    const std::string done = std::move(levels.back().name);
    levels.pop_back();
    if (levels.empty()) return folder.remove_folder_entry(done);
    auto up = current.open_parent(levels.back().identity);
    if (!up) return files::fail(std::move(up).error());
    current = std::move(*up);
    if (auto r = current.remove_folder_entry(done); !r && r.error().code != ENOENT) return r;
  }
}

// Creates every missing folder of `place` below its root.
files::IoResult<files::Unit> make_folders(const Place& place) {
  auto current = place.root_folder();
  if (!current) return files::fail(std::move(current).error());
  for (const auto& part : place.relative) {
    const std::string name = part.native();
    if (name.empty() || name == ".") continue;
    auto made = current->make_folder_entry(name);
    if (!made && made.error().code != EEXIST) return made;
    auto next = current->folder(name);
    if (!next) {
      if (next.error().code == ENOTDIR && !made) return files::fail(std::move(made).error());
      return files::fail(std::move(next).error());
    }
    current = std::move(next);
  }
  return files::Unit{};
}

// How each command's failures begin, followed by the path and the system's text.
std::string failure_phrase(std::string_view command) {
  if (command == "read_text_file") return "failed to read";
  if (command == "write_text_file" || command == "write_file") return "failed to write";
  if (command == "open") return "failed to open";
  if (command == "mkdir") return "failed to create folder";
  if (command == "remove") return "failed to remove";
  if (command == "read_dir") return "failed to read folder";
  if (command == "stat") return "failed to read the details of";
  return "failed to check";
}

double millis(const struct timespec& t) {
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec / 1000000);
}

// Open files per webview. No command closes one (the page's grants have none), so a
// page that keeps opening files closes its least recently used one instead of failing.
constexpr std::size_t kMaxOpenFiles = 32;

}  // namespace

struct FsPlugin::OpenFiles {
  struct Handle {
    files::File file;
    std::string webview;  // only the page that opened a file writes to it
    std::uint64_t used;   // for closing the least recently used one
  };
  std::uint64_t clock = 0;
  std::mutex mutex;
  std::map<std::uint32_t, Handle> handles;
  std::uint32_t next = 1;
};

FsPlugin::FsPlugin(FolderSource folders, std::uint64_t max_read_bytes)
    : scope_(std::make_shared<FsScope>(std::move(folders))),
      open_files_(std::make_unique<OpenFiles>()),
      max_read_bytes_(max_read_bytes) {}
FsPlugin::~FsPlugin() = default;

pv::value::Result<void> FsPlugin::initialize(App& app) {
  app.state().manage(scope_);
  return {};
}

bool FsPlugin::handle(std::string_view command, CommandCall& call) {
  static const std::vector<std::string_view> kCommands = {
      "read_text_file", "write_text_file", "write_file", "open", "write",
      "mkdir", "exists", "remove", "read_dir", "stat"};
  if (std::find(kCommands.begin(), kCommands.end(), command) == kCommands.end()) return false;
  const auto refused_args = [&](const detail::ArgumentError& error) {
    detail::refuse(call, error);
    return true;
  };

  if (command == "write") {
    auto args = detail::read_args(call, command, kWriteArgs);
    if (!args) return refused_args(args.error());
    const std::uint32_t rid = args->rid.value;
    const std::vector<std::uint8_t>& data = args->data.bytes;
    const std::string owner = call.webview ? call.webview->label() : "";
    std::lock_guard lock(open_files_->mutex);
    auto it = open_files_->handles.find(rid);
    if (it == open_files_->handles.end() || it->second.webview != owner) {
      call.responder->reject("no open file with id " + std::to_string(rid));
    } else if (it->second.used = ++open_files_->clock;
               auto failed = write_whole(it->second.file, data.data(), data.size())) {
      call.responder->reject("failed to write to file " + std::to_string(rid) + ": " + *failed);
    } else {
      call.responder->resolve_json(std::to_string(data.size()));
    }
    return true;
  }

  auto path_args = detail::read_args(call, command, kPathArgs);
  if (!path_args) return refused_args(path_args.error());
  const std::string given = std::move(path_args->path);
  const stdfs::path requested(given);
  if (!requested.is_absolute()) {
    call.responder->reject("path must be absolute: " + given);
    return true;
  }
  // Descriptors or memory that ran short are answered as what they are: the path may
  // well be allowed, so "forbidden" would send the user after the wrong cause.
  const auto short_of = [&](const files::IoError& e) {
    call.responder->reject(failure_phrase(command) + " " + given + ": " + system_error(e));
    return true;
  };
  // Removing acts on the entry itself: a link is judged and removed where it lies,
  // never through to its target.
  std::optional<stdfs::path> canonical;
  const auto leaf = requested.filename();
  const bool on_entry = command == "remove" && !leaf.empty() && leaf != "." && leaf != "..";
  auto resolved = resolve_for_scope(on_entry ? requested.parent_path() : requested);
  if (!resolved && resolved.error().shortage()) return short_of(resolved.error());
  if (resolved) canonical = on_entry ? *resolved / leaf : *resolved;
  std::optional<stdfs::path> root;
  if (canonical) {
    auto checked = scope_->check(*canonical, call.scopes.command, call.scopes.global);
    if (!checked) return short_of(checked.error());
    root = std::move(checked).value();
  }
  const auto forbid = [&] {
    call.responder->reject("forbidden path: " + given);
    return true;
  };
  if (!root) return forbid();
  const stdfs::path& path = *canonical;
  auto relative = files::relative_inside(path, *root);
  if (!relative || relative->empty()) return forbid();
  const Place place{*root, *relative};

  if (command == "read_text_file") {
    auto parent = place.parent();
    auto file = parent ? parent->open_file(place.leaf(), O_RDONLY | O_NONBLOCK | O_NOCTTY)
                       : files::IoResult<files::File>(files::fail(parent.error()));
    if (!file && refused(file.error())) return forbid();
    if (!file) {
      call.responder->reject("failed to read " + given + ": " + system_error(file.error()));
      return true;
    }
    auto info = file->info();
    if (!info) {
      call.responder->reject("failed to read " + given + ": " + system_error(info.error()));
      return true;
    }
    if (!info->is_regular()) {
      call.responder->reject("failed to read " + given + ": " + std::string(files::kNotRegularText));
      return true;
    }
    const int flags = ::fcntl(file->fd(), F_GETFL);
    if (flags >= 0) ::fcntl(file->fd(), F_SETFL, flags & ~O_NONBLOCK);
    auto text = file->read_at_most(max_read_bytes_);
    if (!text && files::is_too_large(text.error())) {
      call.responder->reject(files::lossy_utf8(requested.filename().native()) + " is larger than " +
                             files::byte_size_text(max_read_bytes_) + "; Plovencade cannot open it.");
      return true;
    }
    if (!text) {
      call.responder->reject("failed to read " + given + ": " + system_error(text.error()));
      return true;
    }
    // Text that is not UTF-8 is refused: read with replacement characters, it would be
    // written back changed by whoever saves what they read.
    if (!files::is_valid_utf8(*text)) {
      call.responder->reject("failed to read " + given + ": " + std::string(kNotUtf8Text));
      return true;
    }
    call.responder->resolve_json(detail::dump_lossy(nlohmann::json(std::move(*text))));
  } else if (command == "write_text_file" || command == "write_file") {
    bool append = false;
    std::vector<std::uint8_t> bytes;
    if (command == "write_file") {
      auto args = detail::read_args(call, command, kBytesArgs);
      if (!args) return refused_args(args.error());
      bytes = std::move(args->data.bytes);
      append = args->append;
    } else {
      auto args = detail::read_args(call, command, kTextArgs);
      if (!args) return refused_args(args.error());
      bytes.assign(args->data.begin(), args->data.end());
      append = args->append;
    }
    bool forbidden = false;
    auto failed = store(place, path, bytes.data(), bytes.size(), append, forbidden);
    if (forbidden) return forbid();
    if (failed)
      call.responder->reject(*failed);
    else
      call.responder->resolve_json("null");
  } else if (command == "open") {
    auto args = detail::read_args(call, command, kOpenArgs);
    if (!args) return refused_args(args.error());
    OpenOptions o;
    if (const auto* options = args->options.json) {
      auto read_options = detail::read_object(*options, command, kOpenOptions);
      if (!read_options) return refused_args(read_options.error());
      o = *read_options;
    } else {
      o.read = true;
    }
    const auto [read, write, append, truncate, create, create_new] = o;
    int flags = 0;
    const bool writes = write || append;
    flags |= read && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    if (append) flags |= O_APPEND;
    if (truncate) flags |= O_TRUNC;
    if (create || create_new) flags |= O_CREAT;
    if (create_new) flags |= O_EXCL;
    std::lock_guard lock(open_files_->mutex);
    const std::string owner = call.webview ? call.webview->label() : "";
    std::size_t open_here = 0;
    auto oldest = open_files_->handles.end();
    for (auto h = open_files_->handles.begin(); h != open_files_->handles.end(); ++h) {
      if (h->second.webview != owner) continue;
      ++open_here;
      if (oldest == open_files_->handles.end() || h->second.used < oldest->second.used) oldest = h;
    }
    if (open_here >= kMaxOpenFiles) open_files_->handles.erase(oldest);
    auto parent = place.parent();
    // Opened without waiting: a FIFO or device in the scope is refused, never waited on.
    auto file = parent ? parent->open_regular_file(place.leaf(), flags, 0666)
                       : files::IoResult<files::File>(files::fail(parent.error()));
    if (!file && refused(file.error())) return forbid();
    if (!file) {
      call.responder->reject("failed to open " + given + ": " + system_error(file.error()));
      return true;
    }
    const auto rid = open_files_->next++;
    open_files_->handles[rid] = {std::move(file).value(), owner, ++open_files_->clock};
    call.responder->resolve_json(std::to_string(rid));
  } else if (command == "mkdir") {
    auto args = detail::read_args(call, command, kRecursiveArgs);
    if (!args) return refused_args(args.error());
    const bool recursive = args->recursive;
    files::IoResult<files::Unit> made = files::Unit{};
    if (recursive) {
      made = make_folders(place);
    } else if (auto parent = place.parent()) {
      made = parent->make_folder_entry(place.leaf());
    } else {
      made = files::fail(parent.error());
    }
    if (!made && refused(made.error())) return forbid();
    if (!made)
      call.responder->reject("failed to create folder " + given + ": " + system_error(made.error()));
    else
      call.responder->resolve_json("null");
  } else if (command == "exists") {
    auto parent = place.parent();
    if (!parent && refused(parent.error())) return forbid();
    if (!parent && parent.error().shortage()) return short_of(parent.error());
    auto entry = parent ? parent->entry_info(place.leaf()) : files::IoResult<files::FileInfo>(files::fail(parent.error()));
    if (!entry && entry.error().shortage()) return short_of(entry.error());
    call.responder->resolve_json(entry ? "true" : "false");
  } else if (command == "remove") {
    auto args = detail::read_args(call, command, kRecursiveArgs);
    if (!args) return refused_args(args.error());
    const bool recursive = args->recursive;
    auto parent = place.parent();
    files::IoResult<files::Unit> removed =
        parent ? remove_entry(*parent, place.leaf(), recursive) : files::fail(parent.error());
    if (recursive && !removed && removed.error().code == ENOENT) removed = files::Unit{};
    if (!removed && refused(removed.error())) return forbid();
    if (!removed)
      call.responder->reject("failed to remove " + given + ": " + system_error(removed.error()));
    else
      call.responder->resolve_json("null");
  } else if (command == "read_dir") {
    auto top = place.root_folder();
    auto folder = top ? top->folder(place.relative) : files::IoResult<Folder>(files::fail(top.error()));
    if (!folder && refused(folder.error())) return forbid();
    auto listing = folder ? folder->list() : files::IoResult<files::Dir>(files::fail(folder.error()));
    if (!listing) {
      call.responder->reject("failed to read folder " + given + ": " + system_error(listing.error()));
      return true;
    }
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (;;) {
      auto name = listing->next();
      if (!name || !name->has_value()) break;
      auto info = folder->entry_info(**name);
      if (!info) continue;  // gone since the listing
      // A link is reported as a link only: what it leads to may lie outside the scope,
      // and its kind would tell about it.
      entries.push_back({{"name", **name},
                         {"isDirectory", info->is_directory()},
                         {"isFile", info->is_regular()},
                         {"isSymlink", info->is_symlink()}});
    }
    call.responder->resolve_json(detail::dump_lossy(entries));
  } else if (command == "stat") {
    auto top = place.root_folder();
    auto held = top ? top->open_file(place.relative, O_PATH) : files::IoResult<files::File>(files::fail(top.error()));
    if (!held && refused(held.error())) return forbid();
    struct stat st {};
    if (!held || ::fstat(held->fd(), &st) != 0) {
      call.responder->reject("failed to read the details of " + given + ": " +
                             system_error(held ? errno : held.error().code));
      return true;
    }
    if (S_ISLNK(st.st_mode)) return forbid();  // a link that appeared since the check
    auto parent = place.parent();
    const bool writable = parent && ::faccessat(parent->fd(), place.leaf().c_str(), W_OK, 0) == 0;
    nlohmann::ordered_json out = {{"isFile", S_ISREG(st.st_mode)},
                                  {"isDirectory", S_ISDIR(st.st_mode)},
                                  {"isSymlink", false},
                                  {"size", static_cast<std::uint64_t>(st.st_size)},
                                  {"mtime", millis(st.st_mtim)},
                                  {"atime", millis(st.st_atim)},
                                  {"readonly", !writable}};
    call.responder->resolve_json(out.dump());
  }
  return true;
}

}  // namespace pv::shell::plugins
