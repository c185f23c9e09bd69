#include "pv/shell/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "pv/files/fs.hpp"

#ifndef PV_RESOURCE_DIR
#define PV_RESOURCE_DIR "/usr/share/plovencade"
#endif

namespace pv::shell {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> home_folder(const EnvLookup& env) {
  if (auto home = env("HOME"); home && !home->empty() && (*home)[0] == '/') return fs::path(*home);
  return std::nullopt;
}

// A value of user-dirs.dirs: "$HOME/..." or an absolute path, in double quotes.
std::optional<fs::path> parse_user_dir_value(std::string value, const fs::path& home) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      out.push_back(value[++i]);
    } else {
      out.push_back(value[i]);
    }
  }
  if (out.rfind("$HOME", 0) == 0) {
    std::string rest = out.substr(5);
    if (!rest.empty() && rest[0] != '/') return std::nullopt;
    return fs::path(home.string() + rest).lexically_normal();
  }
  if (!out.empty() && out[0] == '/') return fs::path(out).lexically_normal();
  return std::nullopt;
}

std::optional<fs::path> user_dir(const EnvLookup& env, const fs::path& home, const std::string& key) {
  fs::path config;
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
    config = fs::path(*xdg);
  else
    config = home / ".config";
  // Read only when it is a regular file: a FIFO planted there would hold up the start.
  // A few lines of assignments; a larger file is no list of folders and is not held.
  constexpr std::uint64_t kMaxUserDirsBytes = 64 * 1024;
  auto text = pv::files::read_regular_file(config / "user-dirs.dirs", kMaxUserDirsBytes);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::optional<fs::path> found;
  std::string line;
  while (std::getline(in, line)) {
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    auto eq = line.find('=', start);
    if (eq == std::string::npos || line.substr(start, eq - start) != key) continue;
    auto value = line.substr(eq + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    found = parse_user_dir_value(value, home);  // the last assignment wins, as in a shell
  }
  if (found && resolves_to_home_or_ancestor(*found, home)) return std::nullopt;
  return found;
}

}  // namespace

bool is_home_or_ancestor(const fs::path& folder, const fs::path& home) {
  auto strip = [](fs::path p) {
    auto s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  const std::string f = strip(folder), h = strip(home);
  if (f == "/" || f == h) return true;
  return h.size() > f.size() && h.compare(0, f.size(), f) == 0 && h[f.size()] == '/';
}

bool resolves_to_home_or_ancestor(const fs::path& folder, const fs::path& home) {
  if (is_home_or_ancestor(folder, home)) return true;
  // Links on either side are resolved: a Documents that is a link to the home folder is the home folder.
  const auto f = pv::files::canonical(folder);
  if (!f) return false;
  const auto h = pv::files::canonical(home);
  return is_home_or_ancestor(*f, h ? *h : home);
}

EnvLookup process_environment() {
  return [](const std::string& name) -> std::optional<std::string> {
    if (const char* v = std::getenv(name.c_str())) return std::string(v);
    return std::nullopt;
  };
}

KnownFolders resolve_known_folders(const EnvLookup& env, const fs::path& resource_dir) {
  KnownFolders folders;
  folders.resource = resource_dir;
  folders.home = home_folder(env);
  if (!folders.home) return folders;
  const fs::path& home = *folders.home;
  folders.document = user_dir(env, home, "XDG_DOCUMENTS_DIR");
  folders.desktop = user_dir(env, home, "XDG_DESKTOP_DIR");
  folders.download = user_dir(env, home, "XDG_DOWNLOAD_DIR");
  if (auto data = env("XDG_DATA_HOME"); data && !data->empty() && (*data)[0] == '/')
    folders.local_data = fs::path(*data).lexically_normal();
  else
    folders.local_data = home / ".local" / "share";
  folders.app_data = *folders.local_data / kProductFolderName;
  folders.app_local_data = *folders.local_data / kAppIdentifier;
  folders.app_log = *folders.app_local_data / "logs";
  return folders;
}

const KnownFolders& known_folders() {
  static const KnownFolders folders = resolve_known_folders(process_environment(), PV_RESOURCE_DIR);
  return folders;
}

std::optional<fs::path> resolve_folder_variable(const KnownFolders& folders, std::string_view variable) {
  if (variable == "$DOCUMENT") return folders.document;
  if (variable == "$DESKTOP") return folders.desktop;
  if (variable == "$DOWNLOAD") return folders.download;
  if (variable == "$LOCALDATA") return folders.local_data;
  if (variable == "$RESOURCE") return folders.resource;
  if (variable == "$APPLOG") return folders.app_log;
  return std::nullopt;
}

}  // namespace pv::shell
