#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "harness.hpp"
#include "pv/shell/plugins/dialog.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/plugins/opener.hpp"
#include "pv/shell/plugins/process.hpp"

namespace pv::shell::plugins {
namespace {

AccessAuthority grant(std::initializer_list<const char*> keys) {
  AccessAuthority a;
  for (const char* k : keys) a.allowed.push_back({k, {"main"}, {}, true, std::nullopt});
  std::sort(a.allowed.begin(), a.allowed.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
  return a;
}

TEST(ProcessPlugin, ExitEndsTheLoopWithTheCode) {
  struct Case {
    nlohmann::json args;
    int code;
    bool restart;
    std::string command;
  };
  const std::vector<Case> cases = {{{{"code", 3}}, 3, false, "exit"},
                                   {nlohmann::json::object(), 0, false, "exit"},
                                   {{{"code", -1}}, -1, false, "exit"},
                                   {nlohmann::json::object(), 0, true, "restart"}};
  for (const auto& c : cases) {
    AppBuilder builder;
    builder.plugin(std::make_unique<ProcessPlugin>());
    testing::AppHarness h(std::move(builder), grant({"plugin:process|exit", "plugin:process|restart"}));
    std::string answer;
    h.backend().post([&] {
      CommandCall call;
      call.name = "plugin:process|" + c.command;
      call.webview = h.backend().webview_for(h.app(), "main");
      call.payload = c.args;
      call.responder = std::make_shared<Responder>([&](CommandAnswer a) { answer = a.json; });
      h.app().dispatch(std::move(call), true);
    });
    EXPECT_EQ(h.app().run(), c.code) << c.args.dump();
    EXPECT_EQ(answer, "null");
    EXPECT_EQ(h.app().restart_requested(), c.restart);
  }
  AppBuilder builder;
  builder.plugin(std::make_unique<ProcessPlugin>());
  testing::AppHarness h(std::move(builder), grant({"plugin:process|exit"}));
  EXPECT_FALSE(h.call("plugin:process|exit", {{"code", "3"}}).ok);
  EXPECT_FALSE(h.call("plugin:process|exit", {{"code", 4294967296}}).ok);
}

TEST(DialogPlugin, PicksAndTheirAnswers) {
  auto dialogs = std::make_shared<ScriptedDialogProvider>();
  AppBuilder builder;
  builder.plugin(std::make_unique<DialogPlugin>(dialogs));
  auto authority = grant({"plugin:dialog|open", "plugin:dialog|save"});
  for (auto& row : authority.allowed) row.windows.push_back("calc-*");
  testing::AppHarness h(std::move(builder), std::move(authority));
  dialogs->script_open({"/a/x.pvd", "/a/y.pvd"});
  EXPECT_EQ(h.call("plugin:dialog|open", {{"options", {{"multiple", true}}}}).json, R"(["/a/x.pvd","/a/y.pvd"])");
  dialogs->script_open({"/a/x.pvd"});
  EXPECT_EQ(h.call("plugin:dialog|open", nlohmann::json::object()).json, R"("/a/x.pvd")");
  EXPECT_EQ(h.call("plugin:dialog|open", nlohmann::json::object()).json, "null") << "cancelled";
  dialogs->script_save("/a/new.pvd");
  EXPECT_EQ(h.call("plugin:dialog|save", {{"options", {{"defaultPath", "/a/house.pvd"}}}}).json, R"("/a/new.pvd")");
  EXPECT_FALSE(h.call("plugin:dialog|open", {{"options", {{"filters", "pvd"}}}}).ok);
  EXPECT_FALSE(h.call("plugin:dialog|open", {{"options", 5}}).ok);
  // The page's alert() and confirm() go to the provider directly.
  auto* plugin = h.app().plugin_as<DialogPlugin>("dialog");
  ASSERT_TRUE(plugin);
  dialogs->script_confirm(true);
  bool confirmed = false, shown = false;
  plugin->ask_confirm("Discard changes?", [&](bool yes) { confirmed = yes; });
  plugin->show_message("Saved.", [&] { shown = true; });
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(shown);
  EXPECT_EQ(dialogs->shown().back(), "message:Saved.");
  // Each chooser belongs to the window whose page asked for it.
  EXPECT_EQ(h.call("plugin:dialog|save", nlohmann::json::object(), "calc-2").json, "null");
  const auto owners = dialogs->owners();
  ASSERT_EQ(owners.size(), dialogs->shown().size());
  EXPECT_EQ(owners.front(), "main");
  EXPECT_EQ(owners.back(), "calc-2");
  EXPECT_EQ(owners[owners.size() - 2], "") << "show_message without an owner";
}

// A name that does not end in the filter's extension is saved with it; the grant follows the name written.
TEST(DialogPlugin, SavedNameTakesTheFilterExtension) {
  const std::vector<DialogFilter> project = {{"Plovencade project", {"pvd"}}, {"All files", {"*"}}};
  struct Case {
    std::string picked;
    std::vector<DialogFilter> filters;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"/a/house", project, "/a/house.pvd"},
      {"/a/house.pvd", project, "/a/house.pvd"},
      {"/a/house.PVD", project, "/a/house.PVD"},
      {"/a/x.PVD", project, "/a/x.PVD"},
      {"/a/house.Pvd", project, "/a/house.Pvd"},
      {"/a/house.txt", project, "/a/house.txt.pvd"},
      {"/a/Smith Residence Rev 1.2", project, "/a/Smith Residence Rev 1.2.pvd"},
      {"/a/Job 2024.03", project, "/a/Job 2024.03.pvd"},
      {"/a/house.pvdx", project, "/a/house.pvdx.pvd"},
      {"/a/v1.2/house", project, "/a/v1.2/house.pvd"},
      {"/a/.house", project, "/a/.house.pvd"},
      {"/a/.pvd", project, "/a/.pvd.pvd"},
      {"/a/.PVD", project, "/a/.PVD.pvd"},
      {"/a/house.", project, "/a/house.pvd"},
      {"/a/pvd", project, "/a/pvd.pvd"},
      {"/a/house", {}, "/a/house"},
      {"/a/house", {{"All files", {"*"}}}, "/a/house"},
      {"/a/house", {{"Odd", {"tar.gz"}}}, "/a/house"},
      {"/a/", project, "/a/"},
  };
  for (const auto& c : cases) EXPECT_EQ(save_target_name(c.picked, c.filters), c.written) << c.picked;

  auto dialogs = std::make_shared<ScriptedDialogProvider>();
  AppBuilder builder;
  builder.plugin(std::make_unique<DialogPlugin>(dialogs));
  builder.plugin(std::make_unique<FsPlugin>());
  testing::AppHarness h(std::move(builder), grant({"plugin:dialog|save"}));
  const auto folder = std::filesystem::canonical(std::filesystem::temp_directory_path());
  dialogs->script_save((folder / "house").string());
  const nlohmann::json options = {{"filters", {{{"name", "Plovencade project"}, {"extensions", {"pvd"}}}}}};
  EXPECT_EQ(h.call("plugin:dialog|save", {{"options", options}}).json,
            nlohmann::json((folder / "house.pvd").string()).dump());
  auto scope = h.app().state().try_get<FsScope>();
  ASSERT_TRUE(scope);
  EXPECT_TRUE(scope->is_allowed(folder / "house.pvd"));
  EXPECT_FALSE(scope->is_allowed(folder / "house"));
}

// What a plugin answers a call whose arguments it cannot take: the exact texts, key by key.
TEST(PluginArguments, RefusalTexts) {
  AppBuilder builder;
  builder.plugin(std::make_unique<DialogPlugin>(std::make_shared<ScriptedDialogProvider>()));
  builder.plugin(std::make_unique<ProcessPlugin>());
  builder.plugin(std::make_unique<OpenerPlugin>([](const std::vector<std::string>&) -> std::optional<std::string> {
    return std::string("not launched in a test");
  }));
  testing::AppHarness h(std::move(builder), grant({"plugin:dialog|open", "plugin:dialog|save", "plugin:process|exit",
                                                   "plugin:opener|open_url", "plugin:opener|open_path"}));
  struct Case {
    const char* name;
    std::string command;
    nlohmann::json args;
    std::string text;  // the answer's text
  };
  using nlohmann::json;
  const auto options = [](json o) { return json{{"options", std::move(o)}}; };
  const std::vector<Case> cases = {
      {"options a string", "dialog|open", options("x"),
       "invalid args `options` for command `open`: invalid type: string, expected an object"},
      {"options a number", "dialog|open", options(5),
       "invalid args `options` for command `open`: invalid type: number, expected an object"},
      {"options an array", "dialog|open", options(json::array()),
       "invalid args `options` for command `open`: invalid type: array, expected an object"},
      {"options null", "dialog|open", options(nullptr), "null"},
      {"title a number", "dialog|open", options({{"title", 5}}), "invalid options for command `open`"},
      {"title null", "dialog|open", options({{"title", nullptr}}), "null"},
      {"defaultPath an array", "dialog|open", options({{"defaultPath", json::array()}}),
       "invalid options for command `open`"},
      {"multiple a string", "dialog|open", options({{"multiple", "yes"}}), "invalid options for command `open`"},
      {"directory a number", "dialog|open", options({{"directory", 1}}), "invalid options for command `open`"},
      {"recursive an object", "dialog|open", options({{"recursive", json::object()}}),
       "invalid options for command `open`"},
      {"filters a string", "dialog|open", options({{"filters", "pvd"}}),
       "invalid args `options` for command `open`: filters must be an array"},
      {"filters null", "dialog|open", options({{"filters", nullptr}}), "null"},
      {"filter a number", "dialog|open", options({{"filters", {5}}}),
       "invalid args `options` for command `open`: each filter needs a name and a list of "
       "extensions"},
      {"filter without extensions", "dialog|open", options({{"filters", {{{"name", "a"}}}}}),
       "invalid args `options` for command `open`: each filter needs a name and a list of "
       "extensions"},
      {"filter name a number", "dialog|open", options({{"filters", {{{"name", 1}, {"extensions", json::array()}}}}}),
       "invalid args `options` for command `open`: each filter needs a name and a list of "
       "extensions"},
      {"filter extension a number", "dialog|open",
       options({{"filters", {{{"name", "a"}, {"extensions", {"pvd", 3}}}}}}),
       "invalid args `options` for command `open`: a filter extension must be a string"},
      {"filter extension null", "dialog|open", options({{"filters", {{{"name", "a"}, {"extensions", {nullptr}}}}}}),
       "invalid args `options` for command `open`: a filter extension must be a string"},
      {"bad title before bad filters", "dialog|open", options({{"title", 5}, {"filters", "x"}}),
       "invalid options for command `open`"},
      {"save ignores multiple", "dialog|save", options({{"multiple", "yes"}}), "null"},
      {"save title a boolean", "dialog|save", options({{"title", true}}), "invalid options for command `save`"},
      {"save filters a number", "dialog|save", options({{"filters", 2}}),
       "invalid args `options` for command `save`: filters must be an array"},
      {"exit code a string",
       "process|exit",
       {{"code", "3"}},
       "invalid args `code` for command `exit`: invalid type: string, expected an integer"},
      {"exit code too large",
       "process|exit",
       {{"code", 4294967296}},
       "invalid args `code` for command `exit`: invalid type: number, expected a smaller integer"},
      {"exit code one past int",
       "process|exit",
       {{"code", 2147483648}},
       "invalid args `code` for command `exit`: invalid type: number, expected a smaller integer"},
      {"exit code too small",
       "process|exit",
       {{"code", -2147483649}},
       "invalid args `code` for command `exit`: invalid type: number, expected a larger integer"},
      {"exit code a fraction",
       "process|exit",
       {{"code", 1.5}},
       "invalid args `code` for command `exit`: invalid type: number, expected an integer"},
      {"exit code a boolean",
       "process|exit",
       {{"code", true}},
       "invalid args `code` for command `exit`: invalid type: boolean, expected an integer"},
      {"exit code an array",
       "process|exit",
       {{"code", json::array()}},
       "invalid args `code` for command `exit`: invalid type: array, expected an integer"},
      {"url missing", "opener|open_url", json::object(),
       "invalid args `url` for command `open_url`: missing required key url"},
      {"url null",
       "opener|open_url",
       {{"url", nullptr}},
       "invalid args `url` for command `open_url`: missing required key url"},
      {"url a number",
       "opener|open_url",
       {{"url", 5}},
       "invalid args `url` for command `open_url`: invalid type: number, expected a string"},
      {"with a number",
       "opener|open_url",
       {{"url", "https://x"}, {"with", 5}},
       "invalid args `with` for command `open_url`: invalid type: number, expected a string"},
      {"bad url before bad with",
       "opener|open_url",
       {{"url", 5}, {"with", 5}},
       "invalid args `url` for command `open_url`: invalid type: number, expected a string"},
      {"with a program",
       "opener|open_url",
       {{"url", "https://x"}, {"with", "p"}},
       "opening with a chosen program is not supported"},
      {"path an array",
       "opener|open_path",
       {{"path", json::array()}},
       "invalid args `path` for command `open_path`: invalid type: array, expected a string"},
      {"arguments not an object", "opener|open_path", json::array({"/a"}),
       "invalid args `path` for command `open_path`: missing required key path"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(h.call("plugin:" + c.command, c.args).text(), c.text) << c.name;
  }
  EXPECT_EQ(h.call_with_bytes("plugin:opener|open_url", {1, 2}).text(),
            "invalid args `url` for command `open_url`: the call used a bytes payload");
  EXPECT_EQ(h.call_with_bytes("plugin:dialog|save", {1, 2}).text(), "null") << "no key is required";
}

// Runs the opener's page script in Node.js against a small stand-in of the page.
TEST(OpenerPageScript, LinkClickRules) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  testing::TempDir tmp;
  const auto file = tmp.path() / "rules.js";
  std::ofstream js(file);
  js << R"JS(
const calls = [];
let clickHandler = null;
globalThis.window = {
  location: { href: "plovencade://localhost/index.html" },
  addEventListener: (type, fn) => { if (type === "click") clickHandler = fn; },
  __PLOVENCADE__: { invoke: (name, args) => { calls.push([name, args.url]); return Promise.resolve(null); } },
};
)JS" << OpenerPlugin().page_script() << R"JS(
function anchor(href, target) {
  const a = { href, target: target || "", closest: (s) => s === "a" ? a : null };
  return a;
}
function click(target, opts) {
  const e = Object.assign({ button: 0, defaultPrevented: false, metaKey: false, altKey: false,
    ctrlKey: false, shiftKey: false, target }, opts || {});
  e.preventDefault = () => { e.defaultPrevented = true; };
  clickHandler(e);
  return e.defaultPrevented;
}
const span = { closest: (s) => null };
const cases = [
  ["blank https", anchor("https://plovencade.com/a", "_blank"), {}, true],
  ["blank mailto", anchor("mailto:a@b.c", "_blank"), {}, true],
  ["blank tel", anchor("tel:+1555", "_blank"), {}, true],
  ["ctrl http", anchor("http://x.example/"), { ctrlKey: true }, true],
  ["shift https", anchor("https://x.example/"), { shiftKey: true }, true],
  ["plain https stays", anchor("https://x.example/"), {}, false],
  ["blank file stays", anchor("file:///etc/passwd", "_blank"), {}, false],
  ["blank own page stays", anchor("plovencade://localhost/help/index.html", "_blank"), {}, false],
  ["meta stays", anchor("https://x.example/", "_blank"), { metaKey: true }, false],
  ["alt stays", anchor("https://x.example/", "_blank"), { altKey: true }, false],
  ["middle button stays", anchor("https://x.example/", "_blank"), { button: 1 }, false],
  ["cancelled stays", anchor("https://x.example/", "_blank"), { defaultPrevented: true }, false],
  ["no address stays", anchor("", "_blank"), {}, false],
  ["not a link stays", span, { ctrlKey: true }, false],
];
let failed = 0;
for (const [name, target, opts, opened] of cases) {
  const before = calls.length;
  const prevented = click(target, opts);
  const handed = calls.length > before;
  if (handed !== opened || (opened && !prevented && !opts.defaultPrevented)) {
    console.log("FAIL " + name + ": handed=" + handed + " prevented=" + prevented);
    failed++;
  }
}
if (calls[0][0] !== "plugin:opener|open_url" || calls[0][1] !== "https://plovencade.com/a") {
  console.log("FAIL call shape " + JSON.stringify(calls[0]));
  failed++;
}
process.exit(failed ? 1 : 0);
)JS";
  js.close();
  const std::string command = "node " + file.string() + " 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_TRUE(out);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  EXPECT_EQ(::pclose(out), 0) << text;
}

}  // namespace
}  // namespace pv::shell::plugins
