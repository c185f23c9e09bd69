#include "pv/shell/plugins/updater.hpp"

#include <sodium.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "harness.hpp"
#include "pv/test_support/handshake.hpp"

namespace pv::shell::plugins {
namespace {

namespace fs = std::filesystem;

std::string b64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::string bytes(const unsigned char* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// An Ed25519 key made for the test, written and used as minisign writes and uses its keys.
struct SigningKey {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  unsigned char id[8];

  SigningKey() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
    randombytes_buf(id, sizeof id);
  }
  // The configured form: base64 of the two-line public-key file.
  std::string public_key_setting() const {
    const std::string line = b64("Ed" + bytes(id, 8) + bytes(pk, sizeof pk));
    return b64("untrusted comment: minisign public key test\n" + line + "\n");
  }
  // base64 of the signature file, as the manifest carries it.
  std::string sign(std::string_view data, bool prehash = true, std::string comment = "timestamp:1\tfile:pkg") const {
    unsigned char sig[crypto_sign_BYTES];
    if (prehash) {
      unsigned char hash[crypto_generichash_BYTES_MAX];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      crypto_sign_detached(sig, nullptr, hash, sizeof hash, sk);
    } else {
      crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk);
    }
    std::string global_input = bytes(sig, sizeof sig) + comment;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                         global_input.size(), sk);
    const std::string file = "untrusted comment: signature from minisign secret key\n" +
                             b64(std::string(prehash ? "ED" : "Ed") + bytes(id, 8) + bytes(sig, sizeof sig)) +
                             "\ntrusted comment: " + comment + "\n" + b64(bytes(global, sizeof global)) + "\n";
    return b64(file);
  }
};

std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  nlohmann::json m = {{"version", version},
                      {"notes", "Fixes"},
                      {"pub_date", "2026-03-04T09:05:07Z"},
                      {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
  return m.dump();
}

// Serves fixed bodies by URL and records what was asked.
struct FakeServer {
  std::map<std::string, std::string> bodies;
  std::vector<std::string> asked;
  Fetcher fetcher() {
    return [this](const std::string& url, std::size_t max) {
      asked.push_back(url);
      FetchResult r;
      auto it = bodies.find(url);
      if (it == bodies.end()) {
        r.error = "404";
      } else if (it->second.size() > max) {
        r.error = "too large";
      } else {
        r.ok = true;
        r.body = it->second;
      }
      return r;
    };
  }
};

const std::string kManifestUrl = "https://updates.example/data/latest.json";
const std::string kPackageUrl = "https://updates.example/plovencade-0.4.0";
const std::string kPackage = "#!/bin/sh\necho new version\n";

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    program = tmp.path() / "bin" / "plovencade";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "old program";
    fs::permissions(program, fs::perms(0755));
  }
  std::unique_ptr<UpdaterPlugin> make(const std::string& key_setting, std::vector<std::string> endpoints = {kManifestUrl}) {
    UpdaterSettings s;
    s.endpoints = std::move(endpoints);
    s.pubkey = key_setting;
    s.current_version = "0.3.21";
    s.program_file = program;
    return std::make_unique<UpdaterPlugin>(s, server.fetcher());
  }
  std::string program_text() {
    std::ifstream in(program);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::TempDir tmp;
  fs::path program;
  FakeServer server;
  SigningKey key;
};

TEST_F(Updater, SignedPackageIsAcceptedAndInstalled) {
  server.bodies[kManifestUrl] = manifest("0.4.0", kPackageUrl, key.sign(kPackage));
  server.bodies[kPackageUrl] = kPackage;
  auto updater = make(key.public_key_setting());
  std::optional<UpdateInfo> info;
  ASSERT_EQ(updater->check(info), std::nullopt);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, "0.4.0");
  EXPECT_EQ(info->notes, "Fixes");
  EXPECT_EQ(updater->download(), std::nullopt);
  EXPECT_EQ(program_text(), "old program") << "download alone installs nothing";
  EXPECT_EQ(updater->install(), std::nullopt);
  EXPECT_EQ(program_text(), kPackage);
  EXPECT_EQ(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(std::distance(fs::directory_iterator(program.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside the program";
}

TEST_F(Updater, BadSignaturesAreRefused) {
  SigningKey other;
  struct Case {
    std::string name;
    std::string signature;
    std::string served;
    std::string error;
  };
  std::string tampered_comment;
  {
    // Re-sign with one comment, then swap the comment line: the global signature breaks.
    auto file = std::string();
    const auto good = key.sign(kPackage);
    std::string decoded(good.size(), '\0');
    std::size_t n = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), good.data(), good.size(),
                      nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL);
    decoded.resize(n);
    const auto at = decoded.find("timestamp:1");
    decoded.replace(at, 11, "timestamp:2");
    tampered_comment = b64(decoded);
  }
  const std::vector<Case> cases = {
      {"package changed after signing", key.sign(kPackage), kPackage + "rm -rf ~\n",
       "the update was refused: the update package does not match its signature"},
      {"signed with another key", other.sign(kPackage), kPackage,
       "the update was refused: the update was signed with another key"},
      {"trusted comment changed", tampered_comment, kPackage,
       "the update was refused: the update signature's trusted comment does not match"},
      {"not a signature", b64("hello"), kPackage, "the update was refused: the update signature is malformed"},
  };
  for (const auto& c : cases) {
    server.bodies[kManifestUrl] = manifest("0.4.0", kPackageUrl, c.signature);
    server.bodies[kPackageUrl] = c.served;
    auto updater = make(key.public_key_setting());
    std::optional<UpdateInfo> info;
    ASSERT_EQ(updater->check(info), std::nullopt) << c.name;
    EXPECT_EQ(updater->download(), c.error) << c.name;
    EXPECT_EQ(updater->install(), "there is no downloaded update to install") << c.name;
    EXPECT_EQ(program_text(), "old program") << c.name;
  }
}

TEST(UpdaterSettings, FromTheConfiguration) {
  nlohmann::ordered_json config = {{"endpoints", {"https://plovencade.com/data/latest.json"}},
                                   {"pubkey", "a2V5"},
                                   {"windows", {{"installMode", "passive"}}}};
  auto s = updater_settings_from(config, "0.3.21");
  EXPECT_EQ(s.endpoints, std::vector<std::string>{"https://plovencade.com/data/latest.json"});
  EXPECT_EQ(s.pubkey, "a2V5");
  EXPECT_EQ(s.current_version, "0.3.21");
  EXPECT_EQ(s.target, "linux-x86_64");
}

TEST_F(Updater, LegacySignatureOfTheWholeFileVerifies) {
  EXPECT_EQ(verify_minisign(kPackage, key.sign(kPackage, false), key.public_key_setting()), std::nullopt);
  EXPECT_NE(verify_minisign(kPackage + "x", key.sign(kPackage, false), key.public_key_setting()), std::nullopt);
  EXPECT_EQ(verify_minisign(kPackage, key.sign(kPackage), "not a key"),
            "the configured update key is not a valid public key");
}

TEST_F(Updater, OnlyHttpsAndOnlyNewerVersions) {
  server.bodies["http://updates.example/data/latest.json"] = manifest("0.4.0", kPackageUrl, key.sign(kPackage));
  auto plain = make(key.public_key_setting(), {"http://updates.example/data/latest.json"});
  std::optional<UpdateInfo> info;
  EXPECT_EQ(plain->check(info), "update endpoints must use https: http://updates.example/data/latest.json");
  EXPECT_TRUE(server.asked.empty()) << "a plain-HTTP endpoint is never contacted";

  server.bodies[kManifestUrl] = manifest("0.4.0", "http://updates.example/pkg", key.sign(kPackage));
  EXPECT_EQ(make(key.public_key_setting())->check(info),
            "update packages must be downloaded over https: http://updates.example/pkg");

  for (const char* version : {"0.3.21", "0.3.20", "v0.3.21", "0.3.21-rc.1"}) {
    server.bodies[kManifestUrl] = manifest(version, kPackageUrl, key.sign(kPackage));
    auto updater = make(key.public_key_setting());
    EXPECT_EQ(updater->check(info), std::nullopt) << version;
    EXPECT_FALSE(info) << version << " is not newer";
    EXPECT_EQ(updater->download(), "there is no update to download; check for updates first");
  }
  EXPECT_TRUE(is_newer_version("0.3.22", "0.3.21"));
  EXPECT_TRUE(is_newer_version("1.0.0", "0.99.99"));
  EXPECT_TRUE(is_newer_version("0.3.21", "0.3.21-beta"));
  EXPECT_FALSE(is_newer_version("garbage", "0.3.21"));
}

// libcurl is opened only when a fetch first needs it; a machine without it gets a
// sentence naming the library, and the check reports it rather than crashing.
TEST_F(Updater, MissingNetworkLibraryIsReportedOnFirstFetch) {
  const Fetcher fetch = https_fetcher_with_library("libplovencade-absent-curl.so.4");
  for (int attempt = 0; attempt < 2; ++attempt) {
    const FetchResult r = fetch(kManifestUrl, 1024);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_TRUE(r.error.starts_with("the network library (libcurl) could not be loaded: ")) << r.error;
    EXPECT_NE(r.error.find("libplovencade-absent-curl.so.4"), std::string::npos) << r.error;
  }
  UpdaterSettings s;
  s.endpoints = {kManifestUrl};
  s.pubkey = key.public_key_setting();
  s.current_version = "0.3.21";
  s.program_file = program;
  UpdaterPlugin updater(s, fetch);
  std::optional<UpdateInfo> info;
  const auto error = updater.check(info);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("could not fetch the update manifest: the network library (libcurl) could not be loaded"))
      << *error;
  EXPECT_FALSE(info);
  EXPECT_EQ(program_text(), "old program");
}

// libsodium likewise: a machine without it gets the sentence naming the library from every
// verification, and no update is accepted.
TEST_F(Updater, MissingSignatureLibraryIsReportedOnVerification) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto error = verify_minisign_with_library("libplovencade-absent-sodium.so.23", kPackage, key.sign(kPackage),
                                                    key.public_key_setting());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("the signature library (libsodium) could not be loaded: ")) << *error;
    EXPECT_NE(error->find("libplovencade-absent-sodium.so.23"), std::string::npos) << *error;
  }
  EXPECT_EQ(verify_minisign(kPackage, key.sign(kPackage), key.public_key_setting()), std::nullopt);
}

TEST_F(Updater, ProgramFileInAFolderThatIsGoneIsReportedAsAvailable) {
  server.bodies[kManifestUrl] = manifest("0.4.0", kPackageUrl, key.sign(kPackage));
  server.bodies[kPackageUrl] = kPackage;
  program = tmp.path() / "gone" / "plovencade";
  auto updater = make(key.public_key_setting());
  std::optional<UpdateInfo> info;
  ASSERT_EQ(updater->check(info), std::nullopt);
  ASSERT_EQ(updater->download(), std::nullopt);
  auto failed = updater->install();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->rfind("Plovencade 0.4.0 is available, but this user cannot replace the program file", 0), 0u)
      << *failed;
  EXPECT_FALSE(fs::exists(tmp.path() / "gone"));
}

TEST_F(Updater, ReadOnlyProgramFileIsReportedAsAvailable) {
  server.bodies[kManifestUrl] = manifest("0.4.0", kPackageUrl, key.sign(kPackage));
  server.bodies[kPackageUrl] = kPackage;
  // Root may write anywhere: as root the update runs as an unprivileged user who owns the
  // program file but may not write its folder.
  const bool root = ::geteuid() == 0;
  if (root) {
    for (const auto& p : {tmp.path(), program.parent_path(), program}) ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  }
  fs::permissions(program.parent_path(), fs::perms(0555));
  pv::test_support::Pipe report;
  const int code = pv::test_support::in_child([&]() -> int {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 77;
    auto updater = make(key.public_key_setting());
    std::optional<UpdateInfo> info;
    if (updater->check(info) || updater->download()) return 1;
    auto failed = updater->install();
    report.report(failed ? *failed : std::string("installed"));
    return 0;
  });
  report.close_write();
  const std::string failed = report.receive();
  fs::permissions(program.parent_path(), fs::perms(0755));
  ASSERT_EQ(code, 0) << "77: the test could not switch to an unprivileged user";
  EXPECT_EQ(failed.rfind("Plovencade 0.4.0 is available, but this user cannot replace the program file", 0), 0u)
      << failed;
  EXPECT_EQ(program_text(), "old program");
}

TEST_F(Updater, CommandsAnswerThroughThePlugin) {
  server.bodies[kManifestUrl] = manifest("0.4.0", kPackageUrl, key.sign(kPackage + "tampered"));
  server.bodies[kPackageUrl] = kPackage;
  AppBuilder builder;
  builder.plugin(make(key.public_key_setting()));
  const std::vector<std::string> five = {"main"};
  AccessAuthority authority;
  for (const char* c : {"check", "download", "download_and_install", "install"})
    authority.allowed.push_back({std::string("plugin:updater|") + c, {"main"}, {}, true, std::nullopt});
  testing::AppHarness h(std::move(builder), authority);
  auto checked = h.call("plugin:updater|check", nlohmann::json::object());
  ASSERT_TRUE(checked.ok) << checked.json;
  EXPECT_EQ(checked.json,
            R"({"version":"0.4.0","currentVersion":"0.3.21","notes":"Fixes","pubDate":"2026-03-04T09:05:07Z"})");
  auto installed = h.call("plugin:updater|download_and_install", nlohmann::json::object());
  EXPECT_FALSE(installed.ok);
  EXPECT_EQ(installed.text(), "the update was refused: the update package does not match its signature");
  EXPECT_EQ(program_text(), "old program");
  EXPECT_FALSE(h.call("plugin:updater|check", nlohmann::json::object(), "calc-1").ok);
}

}  // namespace
}  // namespace pv::shell::plugins
