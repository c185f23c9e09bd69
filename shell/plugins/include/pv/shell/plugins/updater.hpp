#pragma once
// The updater plugin: an HTTPS-only manifest
//   {version, notes, pub_date, platforms: {"linux-x86_64": {url, signature}}},
// the package downloaded over HTTPS and verified against its minisign signature with
// the configured public key, and installed over the program file where the user may
// write it; otherwise the update is reported as available.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/shell/plugin.hpp"

namespace pv::shell::plugins {

struct FetchResult {
  bool ok = false;
  std::string body;   // the response body when ok
  std::string error;  // why it failed otherwise
};
// Fetches one URL with at most `max_bytes` of body.
using Fetcher = std::function<FetchResult(const std::string& url, std::size_t max_bytes)>;
// libcurl, HTTPS only (redirects included), certificates and host names verified.
// libcurl is opened on the first fetch, not at start-up; when it cannot be, every
// fetch fails with "the network library (libcurl) could not be loaded: <why>".
Fetcher https_fetcher(std::chrono::seconds timeout = std::chrono::seconds(30));
// The same with libcurl looked up under another file name (tests use a missing one).
Fetcher https_fetcher_with_library(std::string library, std::chrono::seconds timeout = std::chrono::seconds(30));

// Verifies `data` against a minisign signature file's text with the key of a minisign
// public-key file's text (each may also be given as base64 of that text). The error
// text when it does not verify.
// libsodium is opened on the first verification; when it cannot be, every verification fails
// with "the signature library (libsodium) could not be loaded: <why>".
std::optional<std::string> verify_minisign(std::string_view data, std::string_view signature,
                                           std::string_view public_key);
// The same with libsodium looked up under another file name (tests use a missing one).
std::optional<std::string> verify_minisign_with_library(const std::string& library, std::string_view data,
                                                        std::string_view signature, std::string_view public_key);

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // manifest URLs, tried in order
  std::string pubkey;                  // the configured public key (base64 of the key file)
  std::string current_version;         // the running program's version
  std::string target = "linux-x86_64";
  std::filesystem::path program_file;  // what install replaces; empty: this process's executable
};

// The settings from the configuration's "updater" object ({endpoints, pubkey, windows});
// keys of other platforms are passed over.
UpdaterSettings updater_settings_from(const nlohmann::ordered_json& config, std::string current_version);

struct UpdateInfo {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
};

// Commands: check -> null | {version, currentVersion, notes, pubDate};
// download -> null (the checked update fetched and verified);
// install -> null (the downloaded update installed); download_and_install -> null.
// The work runs off the main thread; each call is answered from its worker.
class UpdaterPlugin final : public Plugin {
 public:
  UpdaterPlugin(UpdaterSettings settings, Fetcher fetcher = https_fetcher());
  std::string_view name() const override { return "updater"; }
  bool handle(std::string_view command, CommandCall& call) override;

  // The steps behind the commands, for the program and tests. Each answers an error text.
  std::optional<std::string> check(std::optional<UpdateInfo>& out);
  std::optional<std::string> download();
  std::optional<std::string> install();

 private:
  UpdaterSettings settings_;
  Fetcher fetcher_;
  std::mutex mutex_;  // one updater step at a time
  std::optional<UpdateInfo> checked_;
  std::optional<std::string> package_;  // verified bytes
};

// True when `candidate` is a newer semantic version than `current` ("v" prefix allowed).
bool is_newer_version(std::string_view candidate, std::string_view current);

}  // namespace pv::shell::plugins
