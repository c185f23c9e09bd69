// The generated tables hold exactly their folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "pv/assets/assets.hpp"
#include "pv/assets/placeholders.hpp"
#include "table_check.hpp"

namespace pv::assets::generated {
const AssetBundle& fixture();
}

namespace {

using pv::assets::AssetBundle;

TEST(AssetTable, FixtureTableMatchesItsFolder) {
  pv::assets::testing::expect_table_matches_folder(pv::assets::generated::fixture(), PV_FIXTURE_DIST);
}

// The table linked into the program against dist/ as it is now: the build
// regenerates the table whenever dist/ changes, so they must agree.
TEST(AssetTable, EmbeddedTableMatchesTheFrontEndBuild) {
  pv::assets::testing::expect_table_matches_folder(pv::assets::embedded_asset_bundle(), PV_DIST_DIR);
}

TEST(AssetTable, LookupIsExact) {
  const AssetBundle& b = pv::assets::generated::fixture();
  for (const auto& e : b.table.entries) {
    ASSERT_EQ(b.table.find(e.key), &e) << e.key;
    const std::string key(e.key);
    EXPECT_EQ(b.table.find(key + "/"), nullptr) << key;
    EXPECT_EQ(b.table.find(key.substr(1)), nullptr) << key;
  }
  EXPECT_NE(b.table.find("/assets/index-DLTWJbDt.css"), nullptr);
  EXPECT_EQ(b.table.find("/ASSETS/index-DLTWJbDt.css"), nullptr);
  EXPECT_EQ(b.table.find("/assets/index-dltwjbdt.css"), nullptr);
  EXPECT_EQ(b.table.find(""), nullptr);
  EXPECT_EQ(b.table.find("/"), nullptr);
}

TEST(AssetTable, PageScriptHashesAreScriptsThenThePagesInlineScripts) {
  const AssetBundle& b = pv::assets::generated::fixture();
  const auto root = pv::assets::page_script_hashes(b, "/index.html");
  ASSERT_EQ(root.size(), b.script_hashes.size() + 2);
  for (std::size_t i = 0; i < b.script_hashes.size(); ++i) EXPECT_EQ(root[i].text, b.script_hashes[i].text);
  EXPECT_EQ(root[root.size() - 2].text, pv::assets::testing::csp_sha256("\n      window.first = 1;\n    "));
  EXPECT_EQ(root.back().text, pv::assets::testing::csp_sha256("window.second = 2;"));
  EXPECT_EQ(pv::assets::page_script_hashes(b, "/help/program_help/index.html").size(), b.script_hashes.size());
  EXPECT_EQ(pv::assets::page_script_hashes(b, "/assets/data.json").size(), b.script_hashes.size());
  EXPECT_EQ(b.script_hashes.size(), 2u);  // one .js, one .mjs
}

// The type each kind of the front-end build is served with.
std::string expected_type(std::string_view key) {
  struct Kind {
    std::string_view suffix, type;
  };
  static constexpr Kind kKinds[] = {
      {".html", "text/html"},         {".js", "text/javascript"},       {".mjs", "text/javascript"},
      {".css", "text/css"},           {".json", "application/json"},    {".svg", "image/svg+xml"},
      {".txt", "text/plain"},         {".wasm", "application/wasm"},    {".woff", "application/font-woff"},
      {".woff2", "application/font-woff"}, {".ttf", "application/font-sfnt"}, {".png", "image/png"},
  };
  for (const Kind& k : kKinds)
    if (key.ends_with(k.suffix)) return std::string(k.type);
  return "text/html";  // .md, .bcmap, .pfb, .icc, licences, empty files
}

// Every file of the build is reachable by its own key and typed as its kind,
// so no signature catches a real asset by accident.
TEST(EmbeddedTable, EveryAssetIsServedFromItsKeyAsItsKind) {
  const AssetBundle& b = pv::assets::embedded_asset_bundle();
  if (b.table.entries.empty()) GTEST_SKIP() << "the build embeds no front end";
  for (const auto& e : b.table.entries) {
    const std::string key(e.key);
    SCOPED_TRACE(key);
    const auto r = pv::assets::answer_asset_request(b, "", "plovencade://localhost" + key, "null");
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.headers.size(), 2u);
    const auto bytes = pv::assets::find_asset(b, key);
    ASSERT_TRUE(bytes.has_value());
    const std::string stored(bytes->begin(), bytes->end());
    if (!key.ends_with(".html")) {
      EXPECT_TRUE(r.body == stored) << "served from another key";
    }
    std::string expected = expected_type(key);
    // The shell-script signature wins for a script with a "#!" line (the help
    // site's generator, shipped as source and never loaded).
    if (stored.starts_with("#!/") && !key.ends_with(".svg")) expected = "text/x-shellscript";
    EXPECT_EQ(r.headers[1].second, expected);
  }
}

constexpr std::string_view kConfiguredPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' blob:; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' blob: data:; font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost "
    "https://auth.example https://maker.example; worker-src 'self' blob:";

std::vector<std::string> sources_of(const std::string& csp, const std::string& name) {
  std::vector<std::string> out;
  std::size_t at = csp.starts_with(name + " ") ? 0 : csp.find("; " + name + " ");
  if (at == std::string::npos) return out;
  at = csp.find(' ', at == 0 ? 0 : at + 2) + 1;
  const std::size_t end = std::min(csp.find(';', at), csp.size());
  std::istringstream words(csp.substr(at, end - at));
  for (std::string w; words >> w;) out.push_back(w);
  return out;
}

// The root page of the build: its one style nonce, and the hashes of every
// script and of its two inline scripts; the help site gets hashes only.
TEST(EmbeddedTable, RootPageAndHelpPageUnderThePolicy) {
  const AssetBundle& b = pv::assets::embedded_asset_bundle();
  if (b.table.find("/index.html") == nullptr) GTEST_SKIP() << "the build embeds no front end";

  for (const auto& e : b.table.entries) {
    if (!e.key.ends_with(".html")) continue;
    const auto bytes = pv::assets::find_asset(b, e.key);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(text.find(pv::assets::kScriptNoncePlaceholder), std::string::npos) << e.key;
    const auto style = text.find(pv::assets::kStyleNoncePlaceholder);
    if (e.key == "/index.html") {
      ASSERT_NE(style, std::string::npos);
      EXPECT_EQ(text.find(pv::assets::kStyleNoncePlaceholder, style + 1), std::string::npos);
      EXPECT_EQ(b.inline_script_hashes.find(e.key).size(), 2u);
    } else {
      EXPECT_EQ(style, std::string::npos) << e.key;
      EXPECT_TRUE(b.inline_script_hashes.find(e.key).empty()) << e.key;
    }
  }

  std::vector<std::string> hashes;
  for (const auto& h : b.script_hashes) hashes.emplace_back(h.text);
  const std::vector<std::string> configured_script = {"'self'", "'wasm-unsafe-eval'", "blob:"};

  const auto root = pv::assets::answer_asset_request(b, kConfiguredPolicy, "plovencade://localhost/", "null");
  ASSERT_EQ(root.status, 200);
  ASSERT_EQ(root.headers.size(), 3u);
  const std::string csp = root.headers[2].second;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(root.body, m, std::regex("<style nonce=\"([1-9][0-9]*|0)\">")));
  const auto first_nonce = root.body.find("nonce=");
  EXPECT_EQ(root.body.find("nonce=", first_nonce + 1), std::string::npos) << "one nonce attribute only";
  EXPECT_EQ(sources_of(csp, "style-src"),
            (std::vector<std::string>{"'self'", "'unsafe-inline'", "'nonce-" + m[1].str() + "'"}));
  auto script = configured_script;
  script.insert(script.end(), hashes.begin(), hashes.end());
  for (const auto& h : b.inline_script_hashes.find("/index.html")) script.emplace_back(h.text);
  EXPECT_EQ(sources_of(csp, "script-src"), script);

  const auto help = pv::assets::answer_asset_request(b, kConfiguredPolicy,
                                                     "plovencade://localhost/help/program_help/", "null");
  ASSERT_EQ(help.status, 200);
  ASSERT_EQ(help.headers.size(), 3u);
  EXPECT_EQ(help.headers[2].second.find("'nonce-"), std::string::npos);
  EXPECT_EQ(sources_of(help.headers[2].second, "style-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
  script = configured_script;
  script.insert(script.end(), hashes.begin(), hashes.end());
  EXPECT_EQ(sources_of(help.headers[2].second, "script-src"), script);
}

}  // namespace
