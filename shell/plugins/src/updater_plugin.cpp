#include "pv/shell/plugins/updater.hpp"

// Only the types and constants: libcurl itself is opened when the first fetch needs it.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "pv/files/fs.hpp"
#include "pv/files/replace.hpp"
#include "plugin_args.hpp"

namespace pv::shell::plugins {
namespace {

// The system's message for a failed file step (without the code, as the updater words it).
std::string system_error(const files::IoError& e) { return e.code != 0 ? std::strerror(e.code) : e.fixed; }

constexpr std::size_t kMaxManifestBytes = 1 << 20;
constexpr std::size_t kMaxPackageBytes = std::size_t{1} << 30;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// dlopen, or the updater's sentence for a library that cannot be loaded ("<what> could not be
// loaded: <why>") in `error`.
void* open_library(const std::string& file, const char* what, std::string& error) {
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    error = std::string(what) + " could not be loaded" + (why ? ": " + std::string(why) : "");
  }
  return library;
}

template <class F>
bool bind_symbol(void* library, const char* name, F& f) {
  void* symbol = dlsym(library, name);
  f = reinterpret_cast<F>(symbol);
  return symbol != nullptr;
}

// libsodium, opened when a signature is first checked: like libcurl, only the
// updater needs it, so the start of every run does not pay for loading it.
struct Sodium {
  decltype(&::sodium_init) init;
  decltype(&::sodium_base642bin) base642bin;
  decltype(&::crypto_generichash) generichash;
  decltype(&::crypto_sign_verify_detached) sign_verify_detached;
  std::string error;  // why it could not be used; empty when it can
};

constexpr const char* kSodiumLibrary = "libsodium.so.23";

Sodium load_sodium(const std::string& file) {
  Sodium n{};
  void* library = open_library(file, "the signature library (libsodium)", n.error);
  if (library == nullptr) return n;
  if (!bind_symbol(library, "sodium_init", n.init) || !bind_symbol(library, "sodium_base642bin", n.base642bin) ||
      !bind_symbol(library, "crypto_generichash", n.generichash) ||
      !bind_symbol(library, "crypto_sign_verify_detached", n.sign_verify_detached)) {
    n.error = "the signature library (libsodium) is missing a function the updater needs";
    return n;
  }
  if (n.init() < 0) n.error = "the signature library (libsodium) could not start";
  return n;
}

// The process's libsodium, opened once.
const Sodium& sodium_library() {
  static const Sodium sodium = load_sodium(kSodiumLibrary);
  return sodium;
}

// Only with a loaded library.
std::optional<std::string> base64_decode(const Sodium& na, std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t len = 0;
  if (na.base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \r\n\t",
                    &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A minisign file's text, given as such or as base64 of it.
std::string file_text(const Sodium& na, std::string_view given) {
  if (starts_with(given, "untrusted comment:")) return std::string(given);
  if (auto decoded = base64_decode(na, given); decoded && starts_with(*decoded, "untrusted comment:"))
    return *decoded;
  return std::string(given);
}

struct PublicKey {
  unsigned char key_id[8];
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
};

std::optional<PublicKey> parse_public_key(const Sodium& na, std::string_view given) {
  const auto lines = lines_of(file_text(na, given));
  std::string key_line;
  if (lines.size() >= 2 && starts_with(lines[0], "untrusted comment:")) key_line = lines[1];
  else if (lines.size() == 1) key_line = lines[0];
  auto raw = base64_decode(na, key_line);
  if (!raw || raw->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return std::nullopt;
  PublicKey pk{};
  std::memcpy(pk.key_id, raw->data() + 2, 8);
  std::memcpy(pk.key, raw->data() + 10, crypto_sign_PUBLICKEYBYTES);
  return pk;
}

// libcurl, opened on first use: linking it would load it and its dozen dependencies
// before main on every start, for a check that most runs never make.
struct Curl {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  std::string error;  // why it could not be used; empty when it can
};


constexpr const char* kCurlLibrary = "libcurl.so.4";

Curl load_curl(const std::string& file) {
  Curl c{};
  void* library = open_library(file, "the network library (libcurl)", c.error);
  if (library == nullptr) return c;
  if (!bind_symbol(library, "curl_global_init", c.global_init) ||
      !bind_symbol(library, "curl_easy_init", c.easy_init) ||
      !bind_symbol(library, "curl_easy_setopt", c.easy_setopt) ||
      !bind_symbol(library, "curl_easy_perform", c.easy_perform) ||
      !bind_symbol(library, "curl_easy_cleanup", c.easy_cleanup) ||
      !bind_symbol(library, "curl_easy_strerror", c.easy_strerror)) {
    c.error = "the network library (libcurl) is missing a function the updater needs";
    return c;
  }
  c.global_init(CURL_GLOBAL_DEFAULT);
  return c;
}

// The process's libcurl, opened once.
const Curl& curl_library() {
  static const Curl curl = load_curl(kCurlLibrary);
  return curl;
}

struct Version {
  std::vector<std::uint64_t> core;
  std::string pre;
};

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  if (auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  Version v;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    auto dot = text.find('.', start);
    auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || part.size() > 18) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    v.core.push_back(n);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (v.core.size() != 3) return std::nullopt;
  return v;
}

std::filesystem::path own_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace

bool is_newer_version(std::string_view candidate, std::string_view current) {
  auto a = parse_version(candidate), b = parse_version(current);
  if (!a || !b) return false;
  if (a->core != b->core) return a->core > b->core;
  // A release is newer than its pre-releases.
  if (a->pre.empty() != b->pre.empty()) return a->pre.empty();
  return a->pre > b->pre;
}

std::optional<std::string> verify_minisign(std::string_view data, std::string_view signature,
                                           std::string_view public_key) {
  return verify_minisign_with_library(kSodiumLibrary, data, signature, public_key);
}

std::optional<std::string> verify_minisign_with_library(const std::string& library, std::string_view data,
                                                        std::string_view signature, std::string_view public_key) {
  // Another file than the process's libsodium is opened for this call alone.
  Sodium own{};
  const Sodium& na = library == kSodiumLibrary ? sodium_library() : (own = load_sodium(library));
  if (!na.error.empty()) return na.error;
  const auto pk = parse_public_key(na, public_key);
  if (!pk) return "the configured update key is not a valid public key";
  const auto lines = lines_of(file_text(na, signature));
  if (lines.size() < 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], "trusted comment: "))
    return "the update signature is malformed";
  const auto sig = base64_decode(na, lines[1]);
  const auto global = base64_decode(na, lines[3]);
  if (!sig || sig->size() != 2 + 8 + crypto_sign_BYTES || !global || global->size() != crypto_sign_BYTES)
    return "the update signature is malformed";
  const bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  if (!prehashed && !((*sig)[0] == 'E' && (*sig)[1] == 'd')) return "the update signature uses an unknown algorithm";
  if (std::memcmp(sig->data() + 2, pk->key_id, 8) != 0) return "the update was signed with another key";
  const auto* sig_bytes = reinterpret_cast<const unsigned char*>(sig->data() + 10);

  int verified = -1;
  if (prehashed) {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    na.generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    verified = na.sign_verify_detached(sig_bytes, hash, sizeof hash, pk->key);
  } else {
    verified = na.sign_verify_detached(sig_bytes, reinterpret_cast<const unsigned char*>(data.data()),
                                           data.size(), pk->key);
  }
  if (verified != 0) return "the update package does not match its signature";

  // The trusted comment is signed together with the signature.
  const std::string comment = lines[2].substr(std::string_view("trusted comment: ").size());
  std::string signed_text(sig->data() + 10, crypto_sign_BYTES);
  signed_text += comment;
  if (na.sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_text.data()),
                                  signed_text.size(), pk->key) != 0)
    return "the update signature's trusted comment does not match";
  return std::nullopt;
}

Fetcher https_fetcher(std::chrono::seconds timeout) { return https_fetcher_with_library(kCurlLibrary, timeout); }

Fetcher https_fetcher_with_library(std::string library, std::chrono::seconds timeout) {
  // Another file than the process's libcurl is opened by this fetcher alone, on its first fetch.
  struct Loaded {
    std::once_flag once;
    Curl curl{};
  };
  auto own = library == kCurlLibrary ? nullptr : std::make_shared<Loaded>();
  return [timeout, library = std::move(library), own](const std::string& url, std::size_t max_bytes) {
    FetchResult result;
    if (own) std::call_once(own->once, [&] { own->curl = load_curl(library); });
    const Curl& api = own ? own->curl : curl_library();
    if (!api.error.empty()) {
      result.error = api.error;
      return result;
    }
    CURL* curl = api.easy_init();
    if (!curl) {
      result.error = "the network library could not start";
      return result;
    }
    struct Sink {
      std::string* body;
      std::size_t max;
      bool too_big = false;
    } sink{&result.body, max_bytes};
    auto write = +[](char* data, std::size_t size, std::size_t n, void* user) -> std::size_t {
      auto* s = static_cast<Sink*>(user);
      if (s->body->size() + size * n > s->max) {
        s->too_big = true;
        return 0;
      }
      s->body->append(data, size * n);
      return size * n;
    };
    char error[CURL_ERROR_SIZE] = {0};
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api.easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout.count()));
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = api.easy_perform(curl);
    api.easy_cleanup(curl);
    if (code == CURLE_OK) {
      result.ok = true;
    } else {
      result.body.clear();
      result.error = sink.too_big ? "the response is too large"
                                  : (error[0] ? std::string(error) : std::string(api.easy_strerror(code)));
    }
    return result;
  };
}

UpdaterSettings updater_settings_from(const nlohmann::ordered_json& config, std::string current_version) {
  UpdaterSettings settings;
  settings.current_version = std::move(current_version);
  if (!config.is_object()) return settings;
  if (auto it = config.find("endpoints"); it != config.end() && it->is_array())
    for (const auto& e : *it)
      if (e.is_string()) settings.endpoints.push_back(e.get<std::string>());
  if (auto it = config.find("pubkey"); it != config.end() && it->is_string()) settings.pubkey = it->get<std::string>();
  return settings;
}

UpdaterPlugin::UpdaterPlugin(UpdaterSettings settings, Fetcher fetcher)
    : settings_(std::move(settings)), fetcher_(std::move(fetcher)) {
  if (settings_.program_file.empty()) settings_.program_file = own_executable();
}

std::optional<std::string> UpdaterPlugin::check(std::optional<UpdateInfo>& out) {
  std::lock_guard lock(mutex_);
  out.reset();
  if (settings_.endpoints.empty()) return "no update endpoint is configured";
  std::string last_error;
  for (const auto& endpoint : settings_.endpoints) {
    if (!starts_with(endpoint, "https://")) {
      last_error = "update endpoints must use https: " + endpoint;
      continue;
    }
    auto fetched = fetcher_(endpoint, kMaxManifestBytes);
    if (!fetched.ok) {
      last_error = "could not fetch the update manifest: " + fetched.error;
      continue;
    }
    const auto manifest = nlohmann::json::parse(fetched.body, nullptr, false);
    if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string() ||
        !manifest.contains("platforms") || !manifest["platforms"].is_object()) {
      last_error = "the update manifest is malformed";
      continue;
    }
    UpdateInfo info;
    info.version = manifest["version"].get<std::string>();
    if (manifest.contains("notes") && manifest["notes"].is_string()) info.notes = manifest["notes"].get<std::string>();
    if (manifest.contains("pub_date") && manifest["pub_date"].is_string())
      info.pub_date = manifest["pub_date"].get<std::string>();
    if (!parse_version(info.version)) {
      last_error = "the update manifest's version is not a version: " + info.version;
      continue;
    }
    if (!is_newer_version(info.version, settings_.current_version)) {
      checked_.reset();
      package_.reset();
      return std::nullopt;  // up to date
    }
    const auto& platforms = manifest["platforms"];
    if (!platforms.contains(settings_.target) || !platforms[settings_.target].is_object()) {
      last_error = "the update manifest has no package for " + settings_.target;
      continue;
    }
    const auto& platform = platforms[settings_.target];
    if (!platform.contains("url") || !platform["url"].is_string() || !platform.contains("signature") ||
        !platform["signature"].is_string()) {
      last_error = "the update manifest's package for " + settings_.target + " is malformed";
      continue;
    }
    info.url = platform["url"].get<std::string>();
    info.signature = platform["signature"].get<std::string>();
    if (!starts_with(info.url, "https://")) {
      last_error = "update packages must be downloaded over https: " + info.url;
      continue;
    }
    checked_ = info;
    package_.reset();
    out = std::move(info);
    return std::nullopt;
  }
  return last_error;
}

std::optional<std::string> UpdaterPlugin::download() {
  std::lock_guard lock(mutex_);
  if (!checked_) return "there is no update to download; check for updates first";
  auto fetched = fetcher_(checked_->url, kMaxPackageBytes);
  if (!fetched.ok) return "could not download the update: " + fetched.error;
  if (auto bad = verify_minisign(fetched.body, checked_->signature, settings_.pubkey))
    return "the update was refused: " + *bad;
  package_ = std::move(fetched.body);
  return std::nullopt;
}

std::optional<std::string> UpdaterPlugin::install() {
  std::lock_guard lock(mutex_);
  if (!checked_ || !package_) return "there is no downloaded update to install";
  const auto& target = settings_.program_file;
  const auto folder = target.parent_path();
  if (target.empty() || ::access(target.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0)
    return "Plovencade " + checked_->version + " is available, but this user cannot replace the program file " +
           target.string() + ". Install the update with the system's package manager or from the maker's web site.";
  std::random_device rd;
  const std::string temp = "." + target.filename().string() + ".update-" + std::to_string(rd());
  auto real_folder = files::canonical(folder);
  auto held = real_folder ? files::Folder::open(*real_folder) : files::IoResult<files::Folder>(files::fail(real_folder.error()));
  if (!held) return "could not install the update: " + system_error(held.error());
  files::ReplaceOptions options;
  options.temp = files::TempUse::Fresh;
  options.create_mode = 0755;
  options.mode = 0755;
  options.mode_required = true;
  auto replaced = files::replace_file(
      *held, temp, target.filename().native(),
      std::string_view(*package_), options);
  if (!replaced) return "could not install the update: " + system_error(replaced.error().error);
  package_.reset();
  return std::nullopt;
}

bool UpdaterPlugin::handle(std::string_view command, CommandCall& call) {
  if (command != "check" && command != "download" && command != "install" && command != "download_and_install")
    return false;
  auto responder = call.responder;
  const std::string which(command);
  // Network and disk work stay off the main thread.
  std::thread([this, responder, which] {
    std::optional<std::string> failed;
    if (which == "check") {
      std::optional<UpdateInfo> info;
      failed = check(info);
      if (!failed) {
        if (!info) return responder->resolve_json("null");
        nlohmann::ordered_json out = {{"version", info->version},
                                      {"currentVersion", settings_.current_version},
                                      {"notes", info->notes},
                                      {"pubDate", info->pub_date}};
        return responder->resolve_json(detail::dump_lossy(out));
      }
    } else if (which == "download") {
      failed = download();
    } else if (which == "install") {
      failed = install();
    } else {
      failed = download();
      if (!failed) failed = install();
    }
    if (failed) responder->reject(*failed);
    else responder->resolve_json("null");
  }).detach();
  return true;
}

}  // namespace pv::shell::plugins
