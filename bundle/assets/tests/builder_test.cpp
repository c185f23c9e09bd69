// The table builder's checks and its reading of inline scripts, run on small
// folders made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "table_check.hpp"

namespace {

namespace fs = std::filesystem;
using pv::assets::testing::csp_sha256;
using pv::assets::testing::read_file;

struct BuildResult {
  int code;
  std::string output;
};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pv-builder-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "dist");
  }
  void TearDown() override { fs::remove_all(root_); }

  void file(const std::string& rel, const std::string& content) {
    fs::create_directories((root_ / "dist" / rel).parent_path());
    std::ofstream(root_ / "dist" / rel, std::ios::binary) << content;
  }

  BuildResult build(const std::string& extra = "") {
    const fs::path log = root_ / "log.txt";
    const std::string cmd = std::string(PV_TABLE_BUILDER) + " --dist '" + (root_ / "dist").string() + "' --out '" +
                            (root_ / "out").string() + "' --name t --quality 5 " + extra + " > '" + log.string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), read_file(log)};
  }

  std::string generated() { return read_file(root_ / "out" / "t.cpp"); }

  fs::path root_;
};

TEST_F(BuilderTest, PlaceholderRules) {
  struct Case {
    std::string name, path, content, error;  // empty error: accepted
  };
  const std::vector<Case> cases = {
      {"style nonce, double quotes", "index.html", "<style nonce=\"__PV_STYLE_NONCE__\">", ""},
      {"script nonce, single quotes, blanks", "a.html", "<script NONCE = '__PV_SCRIPT_NONCE__'></script>", ""},
      {"unquoted", "a.html", "<style nonce=__PV_STYLE_NONCE__>", ""},
      {"in a script asset", "assets/a.js", "const n = '__PV_SCRIPT_NONCE__';", "is not HTML"},
      {"in a style sheet", "assets/a.css", "/* __PV_STYLE_NONCE__ */", "is not HTML"},
      {"in page text", "a.html", "<p>__PV_STYLE_NONCE__</p>", "nonce attribute"},
      {"in another attribute", "a.html", "<p data-nonce=\"__PV_STYLE_NONCE__\">", "nonce attribute"},
      {"quote not closed", "a.html", "<style nonce=\"__PV_STYLE_NONCE__x\">", "nonce attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "dist");
    fs::remove_all(root_ / "out");
    file(c.path, c.content);
    const BuildResult r = build();
    if (c.error.empty()) {
      EXPECT_EQ(r.code, 0) << r.output;
    } else {
      EXPECT_NE(r.code, 0);
      EXPECT_NE(r.output.find(c.error), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("/" + c.path), std::string::npos) << r.output;
      EXPECT_FALSE(fs::exists(root_ / "out" / "t.cpp"));
    }
  }
}

TEST_F(BuilderTest, FileNamesMustBePrintableAscii) {
  file("assets/caf\xc3\xa9.js", "1");
  const BuildResult r = build();
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.output.find("not printable ASCII"), std::string::npos) << r.output;
}

TEST_F(BuilderTest, MissingFolderOnlyWhenAllowed) {
  fs::remove_all(root_ / "dist");
  EXPECT_NE(build().code, 0);
  const BuildResult r = build("--missing-ok");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(generated().find("std::array<AssetEntry, 0>"), std::string::npos);
}

TEST_F(BuilderTest, InlineScriptsInDocumentOrder) {
  file("page.html",
       "<!-- <script>commented</script> -->\n"
       "<script src=\"a.js\"></script>"
       "<script type=\"module\">one()</script>"
       "<SCRIPT data-x=\"a>b\">two()</SCRIPT>"
       "<script>three()\r\n</script>"
       "<scripty>not()</scripty>"
       "<script\n>four()</script>");
  file("other.html", "<p>no scripts</p>");
  const BuildResult r = build();
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string cpp = generated();
  std::size_t at = 0;
  for (std::string_view text : {"one()", "two()", "three()\n", "four()"}) {
    const std::size_t next = cpp.find(csp_sha256(text), at);
    ASSERT_NE(next, std::string::npos) << text;
    at = next;
  }
  EXPECT_EQ(cpp.find(csp_sha256("commented")), std::string::npos);
  EXPECT_NE(cpp.find("std::array<CspHash, 4> kInlineHashes"), std::string::npos);
  EXPECT_NE(cpp.find("std::array<PageScriptHashes, 2> kPages"), std::string::npos);
}

TEST_F(BuilderTest, UnchangedFolderRewritesNothing) {
  file("index.html", "<p>x</p>");
  file("assets/a.js", "1");
  ASSERT_EQ(build().code, 0);
  const auto before = fs::last_write_time(root_ / "out" / "t.data.bin");
  const BuildResult again = build();
  EXPECT_EQ(again.code, 0);
  EXPECT_NE(again.output.find("up to date"), std::string::npos);
  EXPECT_EQ(fs::last_write_time(root_ / "out" / "t.data.bin"), before);

  file("assets/a.js", "2");
  const BuildResult changed = build();
  EXPECT_EQ(changed.output.find("up to date"), std::string::npos);
  // Script hashes live in the text blob beside the keys.
  EXPECT_NE(read_file(root_ / "out" / "t.text.bin").find(csp_sha256("2")), std::string::npos);
}

// The stream cache changes no byte of the table: a cold cache, a warm one and one whose entries
// are damaged or swapped all give the table built without it, and a damaged entry is mended.
TEST_F(BuilderTest, TheStreamCacheGivesTheSameTable) {
  file("index.html", "<p>" + std::string(4000, 'p') + "</p><script>let a = 1;</script>");
  file("assets/a.js", "const b = '" + std::string(3000, 'b') + "';");
  file("assets/c.css", "p { color: red }");
  const fs::path out = root_ / "out";
  const fs::path cache = root_ / "cache";
  auto table = [&] {
    return read_file(out / "t.data.bin") + "|" + read_file(out / "t.text.bin") + "|" + read_file(out / "t.cpp");
  };
  auto entries = [&] {
    std::map<fs::path, std::string> m;
    for (const auto& e : fs::directory_iterator(cache / "t")) m[e.path()] = read_file(e.path());
    return m;
  };
  auto rewrite = [](const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  };
  ASSERT_EQ(build().code, 0);
  const std::string plain = table();
  const std::string with_cache = " --cache '" + cache.string() + "'";

  fs::remove_all(out);
  ASSERT_EQ(build(with_cache).code, 0);
  EXPECT_EQ(table(), plain) << "cold cache";
  const auto kept = entries();
  ASSERT_EQ(kept.size(), 3u);

  struct Case {
    std::string name;
    std::function<void(const std::map<fs::path, std::string>&)> damage;
  };
  const std::vector<Case> cases = {
      {"warm", [](const auto&) {}},
      {"garbage", [&](const auto& m) { for (const auto& [p, c] : m) rewrite(p, "not brotli"); }},
      {"empty", [&](const auto& m) { for (const auto& [p, c] : m) rewrite(p, ""); }},
      {"truncated", [&](const auto& m) { for (const auto& [p, c] : m) rewrite(p, c.substr(0, c.size() / 2)); }},
      {"trailing bytes", [&](const auto& m) { for (const auto& [p, c] : m) rewrite(p, c + "x"); }},
      {"another file's stream",
       [&](const auto& m) {
         auto first = m.begin(), second = std::next(first);
         rewrite(first->first, second->second);
         rewrite(second->first, first->second);
       }},
      {"larger than any stream of the file",
       [&](const auto& m) { for (const auto& [p, c] : m) rewrite(p, c + std::string(1 << 16, '\0')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage(entries());
    fs::remove_all(out);
    const BuildResult r = build(with_cache);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(table(), plain);
    EXPECT_EQ(entries(), kept) << "the damaged entries are compressed again and kept";
  }

  // A file that leaves the folder leaves the cache with its table's next build.
  fs::remove(root_ / "dist" / "assets" / "c.css");
  fs::remove_all(out);
  ASSERT_EQ(build(with_cache).code, 0);
  EXPECT_EQ(entries().size(), 2u);
}

}  // namespace
