// The page's detail-folder module (src/io/detailFolderIO, bundled for the test) in the
// real shell with the program's own assembly (run under xvfb-run -a): choose a folder,
// keep it linked, save a drawing and its manifest, see each sentence; then, after a
// restart, reach the kept folder again without choosing it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "helpers.hpp"
#include "pv/desktop/run.hpp"
#include "pv/dispatch/invoke_handler.hpp"
#include "pv/shell/gtk/testing.hpp"
#include "pv/shell/plugins/dialog.hpp"
#include "pv/test_support/home_folder.hpp"

namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using pv::project_files::test::read_file;
using pv::project_files::test::TempDir;
using pv::project_files::test::write_file;

// Runs one launch of the program whose main page runs `scenario` (a script body with
// `io` the module, `root` the folder and `report` the way out) and returns its report.
json launch(const std::string& scenario, const stdfs::path& root, std::vector<std::string> picked) {
  // The bundle is read once per launch and kept in memory, because the asset handler below answers
  // the request for detail.js from this string.
  const std::string module = read_file(PV_DETAIL_FOLDER_IO_BUNDLE);
  // Dumping the root as JSON gives a quoted and escaped JavaScript string literal. The trailing
  // catch turns an exception in the scenario into a report of the form {"thrown": "..."}, so a
  // broken script ends the run at once instead of waiting for the watchdog.
  const std::string page = "<!doctype html><meta charset=\"utf-8\"><script src=\"detail.js\"></script><script>\n"
                           "const io = detailFolderIO;\nconst root = " + json(root.string()).dump() +
                           ";\nconst report = (value) => window.__PLOVENCADE__.invoke('report', value);\n"
                           "(async () => {\n" + scenario +
                           "\n})().catch((e) => report({ thrown: String(e && e.message || e) }));\n</script>";

  auto dialogs = std::make_shared<pv::shell::plugins::ScriptedDialogProvider>();
  // With an empty `picked` no answer is scripted, which is how the second launch shows that it
  // gets by without the picker.
  if (!picked.empty()) dialogs->script_open(std::move(picked));
  pv::desktop::AssemblyOptions options;
  options.console = pv::shell::ConsoleStream::Stderr;
  options.argv = {"plovencade"};
  options.dialogs = dialogs;
  pv::shell::AppBuilder builder;
  pv::desktop::assemble(builder, options);

  json report;
  // Stays null until the app is built. The handler dereferences it, so it has to be set before the
  // event loop starts and the page can report.
  pv::shell::App* app_ptr = nullptr;
  builder.invoke_handler([&](pv::shell::CommandCall& call) {
    // Every command except `report` goes to the program's own dispatcher, so the module's calls do
    // real file work.
    if (call.name != "report") return pv::dispatch::invoke_handler(call);
    report = std::get<json>(call.payload);
    call.responder->resolve_json("null");
    // Ends the event loop with code 0, which the check after the run takes as the sign that a
    // report arrived. The report is stored first, since it is what `launch` returns.
    app_ptr->exit(0);
    return true;
  });

  auto context = pv::desktop::build_context_on_thread(pv::desktop::embedded_assets());
  auto shell_context = pv::bundle::to_shell_context(*context);
  // Replaces the asset lookup for this launch: a URI containing "/detail.js" gets the bundle and
  // any other request gets the test page.
  shell_context.asset_handler = [&](const pv::shell::SchemeRequest& request) {
    const bool script = request.uri.find("/detail.js") != std::string::npos;
    return pv::shell::SchemeResponse{
        200, {{"Content-Type", script ? "text/javascript" : "text/html; charset=utf-8"}}, script ? module : page};
  };
  auto built = pv::shell::App::build(std::move(builder), std::move(shell_context),
                                     pv::shell::gtk::test::make_ephemeral_backend());
  EXPECT_TRUE(built) << built.error();
  auto app = built ? std::move(built).value() : nullptr;
  if (!app) return json();
  app_ptr = app.get();
  // Blocks until the page reports or 60 seconds pass, so a scenario that hangs fails the test
  // instead of stalling it.
  const int code = pv::shell::gtk::test::run_with_watchdog(*app, std::chrono::seconds(60));
  EXPECT_EQ(code, 0) << "the page never reported";
  return report;
}

TEST(DetailFolderPage, ChooseKeepSaveAndReachItAgainAfterARestart) {
  if (!pv::shell::gtk::test::has_display()) GTEST_SKIP() << "needs a display; run under xvfb-run -a";
  TempDir dir;
  // The path is made canonical because later checks compare folder strings exactly. The variables
  // are set before the first launch so that the program resolves its folders under this temporary
  // home.
  const auto home = pv::test_support::make_home(stdfs::canonical(dir.path()));
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
  const auto lib = home / "libraries" / "lib";
  stdfs::create_directories(lib);
  write_file(lib / "manifest.json", "{}");
  write_file(lib / "A-1.dxf", "old");
  // The file that carries the link across the restart. Both launches work on the same one.
  const auto list_file = home / ".local" / "share" / "com.plovencade.desktop" / "linked-detail-folders.json";

  // The four saves build on each other. The first leaves the drawing as "new" and the manifest as
  // {"a":1}. `stale` then still expects {}, while `taken` and `escape` expect the current
  // manifest, so each is refused for its own reason.
  json first = launch(R"(
    const out = {};
    out.chosen = await io.chooseDetailFolder();
    out.keptBefore = await io.detailFoldersKeptLinked([root]);
    out.keep = await io.keepDetailFolderLinked(out.chosen);
    const texts = await io.readDetailTexts(out.chosen, 'A-1.dxf');
    out.texts = texts;
    out.save = await io.saveDetailSource({ rootPath: out.chosen, relativePath: 'A-1.dxf',
      expectedDxf: texts.value.drawing, contents: 'new', expectedManifest: texts.value.manifest, manifest: '{"a":1}' });
    out.stale = await io.saveDetailSource({ rootPath: out.chosen, relativePath: 'A-1.dxf',
      expectedDxf: 'old', contents: 'newer', expectedManifest: '{}', manifest: '{"a":2}' });
    out.taken = await io.saveDetailSource({ rootPath: out.chosen, relativePath: 'A-1.dxf',
      contents: 'x', expectedManifest: '{"a":1}', manifest: '{"a":3}' });
    out.escape = await io.saveDetailSource({ rootPath: out.chosen, relativePath: '../B.dxf',
      contents: 'x', expectedManifest: '{"a":1}', manifest: '{"a":3}' });
    await report(out);
  )", lib, {lib.string()});
  EXPECT_EQ(first.value("chosen", json()), lib.string()) << first.dump();
  EXPECT_EQ(first["keptBefore"], json({false})) << first.dump();
  EXPECT_EQ(first["keep"], json({{"ok", true}, {"value", true}})) << first.dump();
  EXPECT_EQ(first["texts"]["value"], json({{"manifest", "{}"}, {"drawing", "old"}})) << first.dump();
  EXPECT_EQ(first["save"], json({{"ok", true}, {"value", nullptr}})) << first.dump();
  // Both expectations of this save are out of date, the drawing's and the manifest's; the
  // manifest's message is the one reported.
  EXPECT_EQ(first["stale"]["message"],
            "The folder manifest changed outside Plovencade. Reopen the folder before saving.");
  // Without expectedDxf the save asks for a new drawing, and A-1.dxf already exists.
  EXPECT_EQ(first["taken"]["message"], "That DXF filename already exists. Choose another detail ID.");
  EXPECT_EQ(first["escape"]["message"], "The drawing path is not a relative path inside the selected folder.");
  EXPECT_EQ(read_file(lib / "A-1.dxf"), "new");
  // The backup holds the text from before the one successful save; the three refused saves changed
  // neither it nor the drawing.
  EXPECT_EQ(read_file(lib / "A-1.dxf.plovencade-backup"), "old");
  EXPECT_EQ(read_file(list_file), "[\n  \"" + lib.string() + "\"\n]");

  // A restart: the folder is granted again at start, without the picker.
  json second = launch(R"(
    const out = {};
    out.kept = await io.detailFoldersKeptLinked([root]);
    const texts = await io.readDetailTexts(root, 'A-1.dxf');
    out.texts = texts;
    out.save = await io.saveDetailSource({ rootPath: root, relativePath: 'sub-less.dxf',
      contents: 'fresh', expectedManifest: texts.value.manifest, manifest: '{"a":4}' });
    out.forget = await io.forgetLinkedDetailFolder(root);
    out.keptAfter = await io.detailFoldersKeptLinked([root]);
    await report(out);
  )", lib, {});
  EXPECT_EQ(second["kept"], json({true})) << second.dump();
  // The first run's saved state is read back through the root path alone, with no folder chosen in
  // this launch.
  EXPECT_EQ(second["texts"]["value"], json({{"manifest", "{\"a\":1}"}, {"drawing", "new"}})) << second.dump();
  // Like `taken`, this save gives no expectedDxf, but here the name is free, so the file is
  // created.
  EXPECT_EQ(second["save"], json({{"ok", true}, {"value", nullptr}})) << second.dump();
  EXPECT_EQ(second["forget"], json({{"ok", true}, {"value", nullptr}})) << second.dump();
  EXPECT_EQ(second["keptAfter"], json({false})) << second.dump();
  EXPECT_EQ(read_file(lib / "sub-less.dxf"), "fresh");
  // Forgetting the last folder leaves an empty array in the file rather than removing the file.
  EXPECT_EQ(read_file(list_file), "[]");
}

}  // namespace
