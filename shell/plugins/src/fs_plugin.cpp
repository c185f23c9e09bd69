#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "file_write.hpp"
#include "plugin_args.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/webview.hpp"

namespace pv::shell::plugins {
namespace {

using detail::Args;
using detail::system_error;
using detail::write_all;

// Appends, or replaces the file through a temporary file beside it so that a failed
// write never leaves the old contents half overwritten.
std::optional<std::string> store(const stdfs::path& target, const std::uint8_t* data, std::size_t size,
                                 bool append) {
  if (append) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return "failed to open " + target.string() + ": " + system_error(errno);
    const bool ok = write_all(fd, data, size);
    const int err = errno;
    ::close(fd);
    if (!ok) return "failed to write " + target.string() + ": " + system_error(err);
    return std::nullopt;
  }
  mode_t mode = 0666;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return "failed to write " + target.string() + ": " + system_error(EISDIR);
    mode = existing.st_mode & 07777;
  }
  std::random_device rd;
  const stdfs::path temp =
      target.parent_path() / ("." + target.filename().string() + ".pvtmp-" + std::to_string(rd()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return "failed to write " + target.string() + ": " + system_error(errno);
  if (const int err = detail::replace_through_temp(fd, temp, target, data, size))
    return "failed to write " + target.string() + ": " + system_error(err);
  return std::nullopt;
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
    int fd;
    std::string webview;  // only the page that opened a file writes to it
    std::uint64_t used;   // for closing the least recently used one
  };
  std::uint64_t clock = 0;
  std::mutex mutex;
  std::map<std::uint32_t, Handle> handles;
  std::uint32_t next = 1;
  ~OpenFiles() {
    for (auto& [rid, h] : handles) ::close(h.fd);
  }
};

FsPlugin::FsPlugin(FolderSource folders)
    : scope_(std::make_shared<FsScope>(std::move(folders))), open_files_(std::make_unique<OpenFiles>()) {}
FsPlugin::~FsPlugin() = default;

std::optional<std::string> FsPlugin::initialize(App& app) {
  app.state().manage(scope_);
  return std::nullopt;
}

bool FsPlugin::handle(std::string_view command, CommandCall& call) {
  static const std::vector<std::string_view> kCommands = {
      "read_text_file", "write_text_file", "write_file", "open", "write",
      "mkdir", "exists", "remove", "read_dir", "stat"};
  if (std::find(kCommands.begin(), kCommands.end(), command) == kCommands.end()) return false;
  Args args(call, command);

  if (command == "write") {
    std::uint32_t rid = 0;
    std::vector<std::uint8_t> data;
    if (!args.integer("rid", rid) || !args.bytes("data", data)) {
      args.reject();
      return true;
    }
    const std::string owner = call.webview ? call.webview->label() : "";
    std::lock_guard lock(open_files_->mutex);
    auto it = open_files_->handles.find(rid);
    if (it == open_files_->handles.end() || it->second.webview != owner) {
      call.responder->reject("no open file with id " + std::to_string(rid));
    } else if (it->second.used = ++open_files_->clock; !write_all(it->second.fd, data.data(), data.size())) {
      call.responder->reject("failed to write to file " + std::to_string(rid) + ": " + system_error(errno));
    } else {
      call.responder->resolve_json(std::to_string(data.size()));
    }
    return true;
  }

  std::string given;
  if (!args.string("path", given)) {
    args.reject();
    return true;
  }
  const stdfs::path requested(given);
  if (!requested.is_absolute()) {
    call.responder->reject("path must be absolute: " + given);
    return true;
  }
  // Removing acts on the entry itself: a link is judged and removed where it lies,
  // never through to its target.
  std::optional<stdfs::path> canonical;
  const auto leaf = requested.filename();
  if (command == "remove" && !leaf.empty() && leaf != "." && leaf != "..") {
    if (auto parent = canonical_for_scope(requested.parent_path())) canonical = *parent / leaf;
  } else {
    canonical = canonical_for_scope(requested);
  }
  if (!canonical || !scope_->allows(*canonical, call.scopes.command, call.scopes.global)) {
    call.responder->reject("forbidden path: " + given);
    return true;
  }
  const stdfs::path& path = *canonical;
  std::error_code ec;

  if (command == "read_text_file") {
    std::ifstream in(path, std::ios::binary);
    if (!in || stdfs::is_directory(path, ec)) {
      call.responder->reject("failed to read " + given + ": " + system_error(in ? EISDIR : errno));
      return true;
    }
    std::ostringstream text;
    text << in.rdbuf();
    call.responder->resolve_json(detail::dump_lossy(nlohmann::json(text.str())));
  } else if (command == "write_text_file" || command == "write_file") {
    bool append = false;
    std::vector<std::uint8_t> bytes;
    std::string text;
    const bool ok = command == "write_file" ? args.bytes("data", bytes) : args.string("data", text);
    if (!ok || !args.optional_bool("append", append)) {
      args.reject();
      return true;
    }
    if (command == "write_text_file") bytes.assign(text.begin(), text.end());
    if (auto failed = store(path, bytes.data(), bytes.size(), append))
      call.responder->reject(*failed);
    else
      call.responder->resolve_json("null");
  } else if (command == "open") {
    bool read = false, write = false, append = false, truncate = false, create = false, create_new = false;
    if (const auto* options = args.object("options")) {
      // The options are an object of their own; read them as a call of their own.
      CommandCall inner{call.name, call.webview, *options, call.responder, call.scopes};
      Args opt(inner, command);
      if (!opt.optional_bool("read", read) || !opt.optional_bool("write", write) ||
          !opt.optional_bool("append", append) || !opt.optional_bool("truncate", truncate) ||
          !opt.optional_bool("create", create) || !opt.optional_bool("createNew", create_new)) {
        opt.reject();
        return true;
      }
    } else if (args.failed()) {
      args.reject();
      return true;
    } else {
      read = true;
    }
    int flags = O_CLOEXEC | O_NOFOLLOW;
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
    if (open_here >= kMaxOpenFiles) {
      ::close(oldest->second.fd);
      open_files_->handles.erase(oldest);
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
      call.responder->reject("failed to open " + given + ": " + system_error(errno));
      return true;
    }
    const auto rid = open_files_->next++;
    open_files_->handles[rid] = {fd, owner, ++open_files_->clock};
    call.responder->resolve_json(std::to_string(rid));
  } else if (command == "mkdir") {
    bool recursive = false;
    if (!args.optional_bool("recursive", recursive)) {
      args.reject();
      return true;
    }
    const bool created = recursive ? (stdfs::create_directories(path, ec), !ec)
                                   : stdfs::create_directory(path, ec);
    if (ec || (!recursive && !created))
      call.responder->reject("failed to create folder " + given + ": " +
                             (ec ? ec.message() : system_error(EEXIST)));
    else
      call.responder->resolve_json("null");
  } else if (command == "exists") {
    call.responder->resolve_json(stdfs::exists(stdfs::symlink_status(path, ec)) ? "true" : "false");
  } else if (command == "remove") {
    bool recursive = false;
    if (!args.optional_bool("recursive", recursive)) {
      args.reject();
      return true;
    }
    if (recursive)
      stdfs::remove_all(path, ec);
    else if (!stdfs::remove(path, ec) && !ec)
      ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec)
      call.responder->reject("failed to remove " + given + ": " + ec.message());
    else
      call.responder->resolve_json("null");
  } else if (command == "read_dir") {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    stdfs::directory_iterator dir(path, ec);
    if (ec) {
      call.responder->reject("failed to read folder " + given + ": " + ec.message());
      return true;
    }
    for (const auto& entry : dir) {
      std::error_code e;
      const auto st = entry.symlink_status(e);
      const bool link = stdfs::is_symlink(st);
      const auto target = link ? entry.status(e) : st;
      entries.push_back({{"name", entry.path().filename().string()},
                         {"isDirectory", stdfs::is_directory(target)},
                         {"isFile", stdfs::is_regular_file(target)},
                         {"isSymlink", link}});
    }
    call.responder->resolve_json(detail::dump_lossy(entries));
  } else if (command == "stat") {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      call.responder->reject("failed to read the details of " + given + ": " + system_error(errno));
      return true;
    }
    nlohmann::ordered_json out = {{"isFile", S_ISREG(st.st_mode)},
                                  {"isDirectory", S_ISDIR(st.st_mode)},
                                  {"isSymlink", false},
                                  {"size", static_cast<std::uint64_t>(st.st_size)},
                                  {"mtime", millis(st.st_mtim)},
                                  {"atime", millis(st.st_atim)},
                                  {"readonly", ::access(path.c_str(), W_OK) != 0}};
    call.responder->resolve_json(out.dump());
  }
  return true;
}

}  // namespace pv::shell::plugins
