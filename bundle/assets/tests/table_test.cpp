// The generated tables hold exactly their folders.
#include <gtest/gtest.h>

#include "pv/assets/assets.hpp"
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

}  // namespace
