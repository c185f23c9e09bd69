#include "pv/shell/plugins/fs.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>

#include "pv/files/fault.hpp"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "deep_tree.hpp"
#include "harness.hpp"

namespace pv::shell::plugins {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::TempDir;

std::vector<ScopeEntry> paths(std::initializer_list<const char*> patterns) {
  std::vector<ScopeEntry> out;
  for (const char* p : patterns) out.push_back({"path", p});
  return out;
}

// The file rows of the program's capabilities, with their scopes.
AccessAuthority file_authority() {
  const auto s6 = paths({"$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**", "$LOCALDATA/Plovencade",
                         "$LOCALDATA/Plovencade/**", "$RESOURCE/**"});
  const auto s4 = paths({"$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**", "$LOCALDATA/Plovencade/**"});
  const std::vector<std::string> five = {"calc", "calc-*", "calc-studio", "main", "telvorin"};
  AccessAuthority a;
  a.allowed = {{"plugin:fs|exists", five, {}, true, 9},
               {"plugin:fs|mkdir", five, {}, true, 8},
               {"plugin:fs|open", five, {}, true, 7},
               {"plugin:fs|read_dir", {"main"}, {}, true, 2},
               {"plugin:fs|read_text_file", five, {}, true, 5},
               {"plugin:fs|remove", {"calc-studio", "main"}, {}, true, 1},
               {"plugin:fs|stat", {"main"}, {}, true, 3},
               {"plugin:fs|write", five, {}, true, 7},
               {"plugin:fs|write_file", five, {}, true, 7},
               {"plugin:fs|write_text_file", five, {}, true, 6}};
  a.command_scopes = {{1, {paths({"$LOCALDATA/Plovencade/**"}), {}}},
                      {2, {s4, {}}},
                      {3, {s4, {}}},
                      {5, {s6, {}}},
                      {6, {s6, {}}},
                      {7, {s6, {}}},
                      {8, {s6, {}}},
                      {9, {s6, {}}}};
  return a;
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class FsScopes : public ::testing::Test {
 protected:
  FsScopes() {
    home = tmp.path() / "home";
    docs = home / "Documents";
    data = home / ".local/share/Plovencade";
    outside = tmp.path() / "outside";
    fs::create_directories(docs / "sub");
    fs::create_directories(home / "Desktop");
    fs::create_directories(home / ".local/share");
    fs::create_directories(outside / "lib/sub");
    write(docs / "plan.txt", "inside");
    write(home / ".bashrc", "secret rc");
    write(home / "Desktop" / "x.txt", "desk");
    write(outside / "secret.txt", "secret");
    write(outside / "*.pvd", "literal star");
    write(outside / "a.pvd", "other");
    write(outside / "lib/a.txt", "lib a");
    write(outside / "lib/sub/b.txt", "lib b");
    fs::create_directory_symlink(outside, docs / "link-out");
    fs::create_symlink(outside / "secret.txt", docs / "file-link");
    fs::create_symlink(outside / "new.txt", docs / "dangling");
    folders.home = home;
    folders.document = docs;  // Desktop stays unknown: its scope entries grant nothing
    folders.local_data = home / ".local/share";
    folders.resource = tmp.path() / "resources-missing";
    folders.app_log = home / ".local/share/com.plovencade.desktop/logs";

    AppBuilder builder;
    auto plugin = std::make_unique<FsPlugin>([this]() -> const KnownFolders& { return folders; }, kReadBound);
    scope = plugin->scope();
    builder.plugin(std::move(plugin));
    harness = std::make_unique<AppHarness>(std::move(builder), file_authority());
  }

  static constexpr std::uint64_t kReadBound = 4096;
  TempDir tmp;
  fs::path home, docs, data, outside;
  KnownFolders folders;
  std::shared_ptr<FsScope> scope;
  std::unique_ptr<AppHarness> harness;
};

struct Case {
  std::string name;
  std::string command;
  nlohmann::json args;
  std::string window;
  bool ok;
  std::string answer;  // the exact answer text (value or error string); empty: not compared
};

// What the file plugin answers a call whose arguments it cannot take: the exact texts.
TEST_F(FsScopes, ArgumentRefusalTexts) {
  using nlohmann::json;
  const std::string d = docs.string();
  const std::vector<Case> cases = {
      {"write without arguments", "write", json::object(), "main", false,
       "invalid args `rid` for command `write`: missing required key rid"},
      {"rid a string",
       "write",
       {{"rid", "1"}, {"data", {1}}},
       "main",
       false,
       "invalid args `rid` for command `write`: invalid type: string, expected an integer"},
      {"rid a fraction",
       "write",
       {{"rid", 1.5}, {"data", {1}}},
       "main",
       false,
       "invalid args `rid` for command `write`: invalid type: number, expected an integer"},
      {"rid negative",
       "write",
       {{"rid", -1}, {"data", {1}}},
       "main",
       false,
       "invalid args `rid` for command `write`: invalid type: number, expected a larger integer"},
      {"rid too large",
       "write",
       {{"rid", 4294967296}, {"data", {1}}},
       "main",
       false,
       "invalid args `rid` for command `write`: invalid type: number, expected a smaller integer"},
      {"rid null",
       "write",
       {{"rid", nullptr}, {"data", {1}}},
       "main",
       false,
       "invalid args `rid` for command `write`: missing required key rid"},
      {"data missing",
       "write",
       {{"rid", 1}},
       "main",
       false,
       "invalid args `data` for command `write`: missing required key data"},
      {"data a string",
       "write",
       {{"rid", 1}, {"data", "abc"}},
       "main",
       false,
       "invalid args `data` for command `write`: invalid type: string, expected an array of bytes"},
      {"data byte 256",
       "write",
       {{"rid", 1}, {"data", {1, 256}}},
       "main",
       false,
       "invalid args `data` for command `write`: invalid type: number, expected a byte"},
      {"data byte -1",
       "write",
       {{"rid", 1}, {"data", {1, -1}}},
       "main",
       false,
       "invalid args `data` for command `write`: invalid type: number, expected a byte"},
      {"data byte a fraction",
       "write",
       {{"rid", 1}, {"data", {1.5}}},
       "main",
       false,
       "invalid args `data` for command `write`: invalid type: number, expected a byte"},
      {"data byte null",
       "write",
       {{"rid", 1}, {"data", {nullptr}}},
       "main",
       false,
       "invalid args `data` for command `write`: invalid type: null, expected a byte"},
      {"data an object",
       "write",
       {{"rid", 1}, {"data", json::object()}},
       "main",
       false,
       "invalid args `data` for command `write`: invalid type: object, expected an array of bytes"},
      {"bad rid before bad data",
       "write",
       {{"rid", "x"}, {"data", "y"}},
       "main",
       false,
       "invalid args `rid` for command `write`: invalid type: string, expected an integer"},
      {"path a number",
       "exists",
       {{"path", 5}},
       "main",
       false,
       "invalid args `path` for command `exists`: invalid type: number, expected a string"},
      {"path null",
       "exists",
       {{"path", nullptr}},
       "main",
       false,
       "invalid args `path` for command `exists`: missing required key path"},
      {"path an object",
       "read_text_file",
       {{"path", json::object()}},
       "main",
       false,
       "invalid args `path` for command `read_text_file`: invalid type: object, expected a string"},
      {"text data a number",
       "write_text_file",
       {{"path", d + "/new.txt"}, {"data", 5}},
       "main",
       false,
       "invalid args `data` for command `write_text_file`: invalid type: number, expected a "
       "string"},
      {"text data missing",
       "write_text_file",
       {{"path", d + "/new.txt"}},
       "main",
       false,
       "invalid args `data` for command `write_text_file`: missing required key data"},
      {"text data null",
       "write_text_file",
       {{"path", d + "/new.txt"}, {"data", nullptr}},
       "main",
       false,
       "invalid args `data` for command `write_text_file`: missing required key data"},
      {"append a string",
       "write_text_file",
       {{"path", d + "/new.txt"}, {"data", "x"}, {"append", "yes"}},
       "main",
       false,
       "invalid args `append` for command `write_text_file`: invalid type: string, expected a "
       "boolean"},
      {"path judged before data",
       "write_text_file",
       {{"path", "relative"}, {"data", 5}},
       "main",
       false,
       "path must be absolute: relative"},
      {"file data a string",
       "write_file",
       {{"path", d + "/new.bin"}, {"data", "abc"}},
       "main",
       false,
       "invalid args `data` for command `write_file`: invalid type: string, expected an array of "
       "bytes"},
      {"file data byte 300",
       "write_file",
       {{"path", d + "/new.bin"}, {"data", {300}}},
       "main",
       false,
       "invalid args `data` for command `write_file`: invalid type: number, expected a byte"},
      {"open options a number",
       "open",
       {{"path", d + "/plan.txt"}, {"options", 5}},
       "main",
       false,
       "invalid args `options` for command `open`: invalid type: number, expected an object"},
      {"open read a string",
       "open",
       {{"path", d + "/plan.txt"}, {"options", {{"read", "x"}}}},
       "main",
       false,
       "invalid args `read` for command `open`: invalid type: string, expected a boolean"},
      {"open createNew a number",
       "open",
       {{"path", d + "/plan.txt"}, {"options", {{"createNew", 1}}}},
       "main",
       false,
       "invalid args `createNew` for command `open`: invalid type: number, expected a boolean"},
      {"open write null reads",
       "open",
       {{"path", d + "/plan.txt"}, {"options", {{"write", nullptr}}}},
       "main",
       true,
       ""},
      {"mkdir recursive a string",
       "mkdir",
       {{"path", d + "/made"}, {"recursive", "x"}},
       "main",
       false,
       "invalid args `recursive` for command `mkdir`: invalid type: string, expected a boolean"},
      {"remove recursive a number",
       "remove",
       {{"path", (data / "x").string()}, {"recursive", 1}},
       "main",
       false,
       "invalid args `recursive` for command `remove`: invalid type: number, expected a boolean"},
  };
  for (const auto& c : cases) {
    const auto reply = harness->call("plugin:fs|" + c.command, c.args, c.window);
    EXPECT_EQ(reply.ok, c.ok) << c.name;
    if (!c.answer.empty()) {
      EXPECT_EQ(reply.text(), c.answer) << c.name;
    }
  }
  EXPECT_EQ(harness->call_with_bytes("plugin:fs|write", {1}).text(),
            "invalid args `rid` for command `write`: the call used a bytes payload");
  EXPECT_EQ(harness->call_with_bytes("plugin:fs|exists", {1}).text(),
            "invalid args `path` for command `exists`: the call used a bytes payload");
}

TEST_F(FsScopes, PathsAreJudgedOnTheirCanonicalForm) {
  const std::string d = docs.string(), o = outside.string(), h = home.string();
  const std::vector<Case> cases = {
      {"read inside Documents", "read_text_file", {{"path", d + "/plan.txt"}}, "main", true, "inside"},
      {"dot segments inside", "read_text_file", {{"path", d + "/sub/./../plan.txt"}}, "calc-7", true, "inside"},
      {"'..' out of Documents", "read_text_file", {{"path", d + "/../../outside/secret.txt"}}, "main", false,
       "forbidden path: " + d + "/../../outside/secret.txt"},
      {"folder link out of Documents", "read_text_file", {{"path", d + "/link-out/secret.txt"}}, "main", false, ""},
      {"file link out of Documents", "read_text_file", {{"path", d + "/file-link"}}, "main", false, ""},
      {"write through a dangling link", "write_text_file", {{"path", d + "/dangling"}, {"data", "x"}}, "main",
       false, ""},
      {"write '..' after a missing folder", "write_text_file", {{"path", d + "/missing/../../x.txt"}, {"data", "x"}},
       "main", false, ""},
      {"home folder file", "read_text_file", {{"path", h + "/.bashrc"}}, "main", false, ""},
      {"unknown Desktop grants nothing", "read_text_file", {{"path", h + "/Desktop/x.txt"}}, "main", false, ""},
      {"Documents itself is not below Documents", "exists", {{"path", d}}, "main", false, ""},
      {"relative path", "read_text_file", {{"path", "Documents/plan.txt"}}, "main", false,
       "path must be absolute: Documents/plan.txt"},
      {"missing path argument", "exists", nlohmann::json::object(), "main", false,
       "invalid args `path` for command `exists`: missing required key path"},
      {"data folder itself: exists", "exists", {{"path", data.string()}}, "calc", true, "false"},
      {"data folder itself: mkdir", "mkdir", {{"path", data.string()}}, "calc", true, "null"},
      {"data folder itself: exists again", "exists", {{"path", data.string()}}, "telvorin", true, "true"},
      {"write in the data folder", "write_text_file", {{"path", (data / "settings.json").string()}, {"data", "{}"}},
       "calc-3", true, "null"},
      {"remove below the data folder", "remove", {{"path", (data / "settings.json").string()}}, "calc-studio", true,
       "null"},
      {"remove the data folder itself", "remove", {{"path", data.string()}}, "calc-studio", false, ""},
      {"remove in Documents", "remove", {{"path", d + "/plan.txt"}}, "main", false, ""},
      {"remove from calc-7", "remove", {{"path", (data / "x").string()}}, "calc-7", false,
       "plugin:fs|remove not allowed on window \"calc-7\""},
      {"read_dir only from main", "read_dir", {{"path", d}}, "calc-studio", false, ""},
      {"stat below Documents", "stat", {{"path", d + "/plan.txt"}}, "main", true, ""},
      {"write and read back", "write_text_file", {{"path", d + "/sub/new.txt"}, {"data", "written"}}, "main", true,
       "null"},
      {"read back", "read_text_file", {{"path", d + "/sub/new.txt"}}, "main", true, "written"},
      {"append", "write_text_file", {{"path", d + "/sub/new.txt"}, {"data", "+"}, {"append", true}}, "main", true,
       "null"},
      {"read appended", "read_text_file", {{"path", d + "/sub/new.txt"}}, "main", true, "written+"},
      {"bytes", "write_file", {{"path", d + "/bin"}, {"data", {104, 105}}}, "main", true, "null"},
      {"bytes read as text", "read_text_file", {{"path", d + "/bin"}}, "main", true, "hi"},
      {"bad byte", "write_file", {{"path", d + "/bin"}, {"data", {256}}}, "main", false, ""},
  };
  for (const auto& c : cases) {
    auto reply = harness->call("plugin:fs|" + c.command, c.args, c.window);
    EXPECT_EQ(reply.ok, c.ok) << c.name << ": " << reply.json;
    if (!c.answer.empty()) {
      EXPECT_EQ(reply.text(), c.answer) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(outside / "new.txt")) << "nothing was written through the dangling link";
  EXPECT_TRUE(fs::exists(data)) << "remove of the data folder itself was refused";
}

TEST_F(FsScopes, RunTimeGrantsAreLiteral) {
  auto read = [&](const fs::path& p, const std::string& window = "main") {
    return harness->call("plugin:fs|read_text_file", {{"path", p.string()}}, window);
  };
  EXPECT_FALSE(read(home / ".bashrc").ok);
  EXPECT_FALSE(scope->is_allowed(home / ".bashrc"));
  EXPECT_FALSE(scope->is_allowed(docs / "plan.txt")) << "per-command scopes are not the run-time scope";
  ASSERT_TRUE(scope->allow_file(home / ".bashrc").ok());
  EXPECT_TRUE(scope->is_allowed(home / ".bashrc"));
  EXPECT_EQ(read(home / ".bashrc", "calc-9").text(), "secret rc") << "the run-time scope serves every window";

  // A file named "*.pvd" grants only itself.
  ASSERT_TRUE(scope->allow_file(outside / "*.pvd").ok());
  EXPECT_TRUE(read(outside / "*.pvd").ok);
  EXPECT_FALSE(read(outside / "a.pvd").ok);

  // A folder: its entries, or everything below it when recursive.
  ASSERT_TRUE(scope->allow_directory(outside / "lib", false).ok());
  EXPECT_TRUE(read(outside / "lib/a.txt").ok);
  EXPECT_FALSE(read(outside / "lib/sub/b.txt").ok);
  EXPECT_FALSE(read(outside / "lib/../secret.txt").ok);
  ASSERT_TRUE(scope->allow_directory(outside / "lib", true).ok());
  EXPECT_TRUE(read(outside / "lib/sub/b.txt").ok);
  EXPECT_FALSE(read(outside / "secret.txt").ok);

  // A granted link is granted as its target.
  ASSERT_TRUE(scope->allow_file(docs / "file-link").ok());
  EXPECT_TRUE(scope->is_allowed(outside / "secret.txt"));
  EXPECT_FALSE(scope->allow_file("relative/path").ok());
}

// No run-time grant covers the home folder: `/`, the home folder, a folder above it, or
// a link to any of them is refused, and the home folder's files stay out of reach.
TEST_F(FsScopes, RunTimeGrantsOfTheHomeFolderAreRefused) {
  fs::create_directories(home / ".ssh");
  write(home / ".ssh/id_rsa", "key");
  fs::create_directory_symlink(home, outside / "home-link");
  fs::create_directory_symlink("/", outside / "root-link");
  const std::vector<fs::path> refused = {home, home / ".", home.parent_path(), "/", outside / "home-link",
                                         outside / "root-link", docs / ".."};
  for (const auto& p : refused) {
    for (bool recursive : {true, false}) {
      auto granted = scope->allow_directory(p, recursive);
      ASSERT_FALSE(granted.ok()) << p;
      EXPECT_EQ(granted.error(),
                "cannot grant access to " + p.string() + ": it is the home folder or a folder above it");
    }
    EXPECT_FALSE(scope->allow_file(p).ok()) << p;
  }
  for (const auto& p : {home / ".ssh/id_rsa", home / ".bashrc"}) {
    EXPECT_FALSE(scope->is_allowed(p)) << p;
    EXPECT_FALSE(harness->call("plugin:fs|read_text_file", {{"path", p.string()}}).ok) << p;
  }
  EXPECT_FALSE(harness->call("plugin:fs|write_text_file", {{"path", (home / ".bashrc").string()}, {"data", "x"}}).ok);
  std::ifstream in(home / ".bashrc");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "secret rc");
  // A folder inside the home folder is granted as before.
  EXPECT_TRUE(scope->allow_directory(home / ".ssh", true).ok());
}

TEST_F(FsScopes, RemoveTakesTheLinkNotItsTarget) {
  fs::create_directories(data / "real");
  write(data / "real/keep.txt", "kept");
  fs::create_directory_symlink(data / "real", data / "link");
  fs::create_directory_symlink(outside, data / "out-link");
  auto remove = [&](const fs::path& p, bool recursive) {
    return harness->call("plugin:fs|remove", {{"path", p.string()}, {"recursive", recursive}}, "main");
  };
  EXPECT_TRUE(remove(data / "link", true).ok);
  EXPECT_FALSE(fs::exists(fs::symlink_status(data / "link")));
  EXPECT_TRUE(fs::exists(data / "real/keep.txt"));
  EXPECT_TRUE(remove(data / "out-link", true).ok) << "the link itself lies in the data folder";
  EXPECT_TRUE(fs::exists(outside / "secret.txt"));
  EXPECT_FALSE(remove(data / "out-link/../..", true).ok);
  EXPECT_FALSE(remove(docs / "link-out", true).ok) << "Documents is outside the remove scope";
}

// A recursive remove of a tree 20,000 folders deep, on a thread with a 1 MiB stack and
// 64 descriptors: answered, and the tree is gone; a link inside it is removed, never
// entered.
TEST_F(FsScopes, RecursiveRemoveOfATreeDeeperThanAnyStack) {
  constexpr int kDepth = 20'000;
  const auto deep = data / "deep";
  fs::create_directories(deep / "side");
  write(deep / "side/keep-out.txt", "x");
  fs::create_directory_symlink(outside, deep / "side/out");
  ASSERT_TRUE(pv::files::test::make_chain(deep, kDepth, "d", "f.txt"));
  testing::Reply reply;
  auto body = [&] {
    reply = harness->call("plugin:fs|remove", {{"path", deep.string()}, {"recursive", true}}, "main");
  };
  ASSERT_TRUE(pv::files::test::run_small(body));
  EXPECT_TRUE(reply.ok) << reply.json;
  EXPECT_FALSE(fs::exists(fs::symlink_status(deep)));
  EXPECT_TRUE(fs::exists(outside / "secret.txt")) << "the link was removed, not what it leads to";
  EXPECT_TRUE(fs::exists(outside / "lib/sub/b.txt"));
  EXPECT_TRUE(harness->call("plugin:fs|exists", {{"path", data.string()}}, "calc").ok) << "the next call is answered";
}

TEST_F(FsScopes, OpenFilesBelongToTheirPage) {
  auto open = [&](const std::string& name) {
    return harness->call("plugin:fs|open",
                         {{"path", (docs / name).string()}, {"options", {{"write", true}, {"create", true}}}});
  };
  EXPECT_FALSE(harness->call("plugin:fs|open", {{"path", (outside / "x").string()}, {"options", {{"write", true}, {"create", true}}}}).ok);
  auto first = open("stream.bin");
  ASSERT_TRUE(first.ok) << first.json;
  const auto rid = first.value().get<std::uint32_t>();
  EXPECT_EQ(harness->call("plugin:fs|write", {{"rid", rid}, {"data", {65, 66}}}).json, "2");
  EXPECT_FALSE(harness->call("plugin:fs|write", {{"rid", rid}, {"data", {67}}}, "calc").ok) << "another page's file";
  std::vector<std::uint32_t> rids;
  for (int i = 0; i < 32; ++i) rids.push_back(open("f" + std::to_string(i)).value().get<std::uint32_t>());
  EXPECT_FALSE(harness->call("plugin:fs|write", {{"rid", rid}, {"data", {67}}}).ok) << "the least recently used was closed";
  EXPECT_TRUE(harness->call("plugin:fs|write", {{"rid", rids.front()}, {"data", {67}}}).ok);
  std::ifstream in(docs / "stream.bin");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "AB");
}

TEST_F(FsScopes, ReadDirListsEntries) {
  fs::create_directory_symlink(outside, docs / "sub/link-out");
  fs::create_symlink(outside / "secret.txt", docs / "sub/file-out");
  write(docs / "sub/plan.txt", "x");
  EXPECT_FALSE(harness->call("plugin:fs|read_dir", {{"path", docs.string()}}, "main").ok)
      << "\"$DOCUMENT/**\" is what lies below Documents, not Documents itself";
  auto reply = harness->call("plugin:fs|read_dir", {{"path", (docs / "sub").string()}}, "main");
  ASSERT_TRUE(reply.ok) << reply.json;
  std::map<std::string, nlohmann::json> by_name;
  for (const auto& e : reply.value()) by_name[e["name"].get<std::string>()] = e;
  EXPECT_TRUE(by_name.at("link-out")["isSymlink"].get<bool>());
  EXPECT_FALSE(by_name.at("link-out")["isDirectory"].get<bool>()) << "nothing told about what the link leads to";
  EXPECT_FALSE(by_name.at("link-out")["isFile"].get<bool>());
  EXPECT_TRUE(by_name.at("file-out")["isSymlink"].get<bool>());
  EXPECT_FALSE(by_name.at("file-out")["isFile"].get<bool>());
  EXPECT_TRUE(by_name.at("plan.txt")["isFile"].get<bool>());
  EXPECT_FALSE(by_name.at("plan.txt")["isSymlink"].get<bool>());
  EXPECT_EQ(by_name.size(), 3u);
}

// read_text_file holds at most its bound: a larger file is answered by its name and the
// limit, and the next read is answered as before.
TEST_F(FsScopes, ReadsAreBoundedAndTheLimitIsNamed) {
  write(docs / "exact.pvd", std::string(kReadBound, 'a'));
  write(docs / "house.pvd", std::string(kReadBound + 1, 'a'));
  const std::vector<Case> cases = {
      {"exactly the bound", "read_text_file", {{"path", (docs / "exact.pvd").string()}}, "main", true,
       std::string(kReadBound, 'a')},
      {"one byte more", "read_text_file", {{"path", (docs / "house.pvd").string()}}, "main", false,
       "house.pvd is larger than 4 KiB; Plovencade cannot open it."},
      {"the next read", "read_text_file", {{"path", (docs / "plan.txt").string()}}, "main", true, "inside"},
  };
  for (const auto& c : cases) {
    auto reply = harness->call("plugin:fs|" + c.command, c.args, c.window);
    EXPECT_EQ(reply.ok, c.ok) << c.name;
    EXPECT_EQ(reply.text(), c.answer) << c.name;
  }
}

// Descriptors that ran out while a path or a scope entry's folder was resolved: the
// answer is the system's, never "forbidden path", whichever resolution ran short.
TEST_F(FsScopes, AShortageIsNeverAForbiddenPath) {
  const std::string plan = (docs / "plan.txt").string();
  const std::string made = (docs / "made").string();
  const std::vector<std::pair<std::string, nlohmann::json>> calls = {
      {"read_text_file", {{"path", plan}}},
      {"write_text_file", {{"path", plan}, {"data", "x"}}},
      {"open", {{"path", plan}}},
      {"mkdir", {{"path", made}}},
      {"exists", {{"path", plan}}},
      {"read_dir", {{"path", docs.string()}}},
      {"stat", {{"path", plan}}},
      {"remove", {{"path", made}}},
  };
  for (const auto& [command, args] : calls) {
    // The first resolution is the path's own; the second, the Documents entry of the scope.
    for (std::uint64_t nth : {std::uint64_t{1}, std::uint64_t{2}}) {
      for (int code : {EMFILE, ENFILE, ENOMEM}) {
        files::fault::Guard guard;
        files::fault::fail_nth(files::fault::Op::Canonical, nth, code);
        auto reply = harness->call("plugin:fs|" + command, args);
        EXPECT_FALSE(reply.ok) << command << " " << nth;
        EXPECT_NE(reply.text().find(std::strerror(code)), std::string::npos) << command << " " << nth << ": " << reply.text();
        EXPECT_EQ(reply.text().find("forbidden"), std::string::npos) << command << " " << nth << ": " << reply.text();
      }
    }
  }
  EXPECT_EQ(harness->call("plugin:fs|read_text_file", {{"path", plan}}).text(), "inside") << "and then answered as before";
}

// A FIFO (or socket) in the scope is refused at once by every command that would open
// it, and the commands after it are answered as before.
TEST_F(FsScopes, AFifoInTheScopeIsRefusedWithoutWaiting) {
  const auto pipe = docs / "sub/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string p = pipe.string();
  const std::vector<Case> cases = {
      {"open to read", "open", {{"path", p}}, "main", false, "failed to open " + p + ": not a regular file"},
      {"open to write", "open", {{"path", p}, {"options", {{"write", true}}}}, "main", false,
       "failed to open " + p + ": not a regular file"},
      {"open to append", "open", {{"path", p}, {"options", {{"append", true}, {"create", true}}}}, "main", false,
       "failed to open " + p + ": not a regular file"},
      {"open to read and write", "open", {{"path", p}, {"options", {{"read", true}, {"write", true}}}}, "main",
       false, "failed to open " + p + ": not a regular file"},
      {"append text", "write_text_file", {{"path", p}, {"data", "x"}, {"append", true}}, "main", false,
       "failed to open " + p + ": not a regular file"},
      {"append bytes", "write_file", {{"path", p}, {"data", {1}}, {"append", true}}, "main", false,
       "failed to open " + p + ": not a regular file"},
      {"replace text", "write_text_file", {{"path", p}, {"data", "x"}}, "main", false,
       "failed to write " + p + ": not a regular file"},
      {"read text", "read_text_file", {{"path", p}}, "main", false, "failed to read " + p + ": not a regular file"},
      {"the next command is answered", "exists", {{"path", p}}, "main", true, "true"},
      {"and a plain read", "read_text_file", {{"path", (docs / "plan.txt").string()}}, "main", true, "inside"},
  };
  for (const auto& c : cases) {
    auto reply = harness->call("plugin:fs|" + c.command, c.args, c.window);
    EXPECT_EQ(reply.ok, c.ok) << c.name << ": " << reply.json;
    if (!c.answer.empty()) {
      EXPECT_EQ(reply.text(), c.answer) << c.name;
    }
  }
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was left as it was";
}

// A text is read as its bytes stand or not at all: what is not UTF-8 would come back with
// replacement characters and be saved so.
TEST_F(FsScopes, ReadTextTakesOnlyUtf8Text) {
  const std::string d = docs.string();
  write(docs / "sub/bom.pvd", "\xEF\xBB\xBF{\"a\":\"caf\xC3\xA9\"}\r\n");
  write(docs / "sub/nul.pvd", std::string("a\0b", 3));
  write(docs / "sub/empty.pvd", "");
  write(docs / "sub/latin1.pvd", "{\"a\":\"Caf\xE9\"}");
  write(docs / "sub/cut.pvd", "caf\xC3");
  write(docs / "sub/surrogate.pvd", "\xED\xA0\x80");
  fs::create_directories(docs / "sub/folder.pvd");
  const std::string bad = ": stream did not contain valid UTF-8";
  const std::vector<Case> cases = {
      {"byte-order mark and line ends kept", "read_text_file", {{"path", d + "/sub/bom.pvd"}}, "main", true,
       "\xEF\xBB\xBF{\"a\":\"caf\xC3\xA9\"}\r\n"},
      {"a NUL is text", "read_text_file", {{"path", d + "/sub/nul.pvd"}}, "main", true, std::string("a\0b", 3)},
      {"empty", "read_text_file", {{"path", d + "/sub/empty.pvd"}}, "main", true, ""},
      {"Latin-1", "read_text_file", {{"path", d + "/sub/latin1.pvd"}}, "main", false,
       "failed to read " + d + "/sub/latin1.pvd" + bad},
      {"cut in a character", "read_text_file", {{"path", d + "/sub/cut.pvd"}}, "main", false,
       "failed to read " + d + "/sub/cut.pvd" + bad},
      {"an encoded surrogate", "read_text_file", {{"path", d + "/sub/surrogate.pvd"}}, "main", false,
       "failed to read " + d + "/sub/surrogate.pvd" + bad},
      {"a folder", "read_text_file", {{"path", d + "/sub/folder.pvd"}}, "main", false,
       "failed to read " + d + "/sub/folder.pvd: not a regular file"},
  };
  for (const auto& c : cases) {
    auto reply = harness->call("plugin:fs|" + c.command, c.args, c.window);
    EXPECT_EQ(reply.ok, c.ok) << c.name << ": " << reply.json;
    EXPECT_EQ(reply.text(), c.answer) << c.name;
  }
}

// Another thread swaps a folder below Documents between a real folder and a link to an
// outside folder while the page reads and writes there: nothing outside is read or written.
TEST_F(FsScopes, FolderSwappedForALinkAfterTheCheckNeverLeadsOutside) {
  const auto real = docs / "swap";
  const auto parked = docs / "swap.real";
  const auto link = docs / "swap.link";
  fs::create_directories(real);
  fs::create_directories(outside / "swapped");
  write(real / "f.txt", "inside");
  write(outside / "swapped/f.txt", "outside");
  fs::create_directory_symlink(outside / "swapped", link);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop.load()) {
      ::rename(real.c_str(), parked.c_str());
      ::rename(link.c_str(), real.c_str());
      ::rename(real.c_str(), link.c_str());
      ::rename(parked.c_str(), real.c_str());
    }
  });
  int outside_reads = 0;
  for (int i = 0; i < 1000; ++i) {
    auto read = harness->call("plugin:fs|read_text_file", {{"path", (real / "f.txt").string()}});
    if (read.ok && read.text() == "outside") ++outside_reads;
    (void)harness->call("plugin:fs|write_text_file", {{"path", (real / "w.txt").string()}, {"data", "w"}});
    (void)harness->call("plugin:fs|write_text_file",
                        {{"path", (real / "a.txt").string()}, {"data", "a"}, {"append", true}});
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(outside_reads, 0);
  EXPECT_FALSE(fs::exists(outside / "swapped/w.txt")) << "a write landed outside";
  EXPECT_FALSE(fs::exists(outside / "swapped/a.txt")) << "an append landed outside";
  EXPECT_EQ(harness->call("plugin:fs|read_text_file", {{"path", (docs / "link-out/secret.txt").string()}}).text(),
            "forbidden path: " + (docs / "link-out/secret.txt").string());
}

// A Documents folder that is a link to the home folder grants nothing: the page can
// neither read nor write the home folder's files through it.
TEST_F(FsScopes, DocumentsLinkedToTheHomeFolderGrantsNothing) {
  const auto linked = home / "Docs";
  fs::create_directory_symlink(home, linked);
  folders.document = linked;
  fs::create_directories(home / ".ssh");
  write(home / ".ssh/id_rsa", "key");
  EXPECT_FALSE(harness->call("plugin:fs|read_text_file", {{"path", (linked / ".ssh/id_rsa").string()}}).ok);
  EXPECT_FALSE(harness->call("plugin:fs|read_text_file", {{"path", (home / ".bashrc").string()}}).ok);
  EXPECT_FALSE(
      harness->call("plugin:fs|write_text_file", {{"path", (linked / ".bashrc").string()}, {"data", "x"}}).ok);
  EXPECT_EQ(harness->call("plugin:fs|read_text_file", {{"path", (home / ".bashrc").string()}}).text(),
            "forbidden path: " + (home / ".bashrc").string());
  std::ifstream in(home / ".bashrc");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "secret rc");
  EXPECT_TRUE(resolves_to_home_or_ancestor(linked, home));
  EXPECT_FALSE(resolves_to_home_or_ancestor(docs, home));
}

TEST(FsCanonical, Forms) {
  TempDir tmp;
  fs::create_directories(tmp.path() / "a/b");
  fs::create_directory_symlink(tmp.path() / "a/b", tmp.path() / "l");
  struct C {
    std::string in;
    std::optional<std::string> out;
  };
  const std::string t = tmp.path().string();
  const std::vector<C> cases = {
      {t + "/a/b", t + "/a/b"},
      {t + "/l/../x", t + "/a/x"},  // '..' after a link is the link target's parent
      {t + "/a//b/./c", t + "/a/b/c"},
      {t + "/missing/c", t + "/missing/c"},
      {t + "/missing/../c", std::nullopt},
      {"a/b", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = canonical_for_scope(c.in);
    EXPECT_EQ(got ? std::optional<std::string>(got->string()) : std::nullopt, c.out) << c.in;
  }
  EXPECT_TRUE(lies_below("/a/b/c", "/a/b"));
  EXPECT_FALSE(lies_below("/a/b", "/a/b"));
  EXPECT_FALSE(lies_below("/a/bc", "/a/b"));
}

}  // namespace
}  // namespace pv::shell::plugins
