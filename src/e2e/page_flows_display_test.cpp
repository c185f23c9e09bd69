// The page's own flows in the real shell (GTK + WebKitGTK, under xvfb-run): the
// program's assembly (dispatcher, plugins, hooks, embedded front end under its
// policy), with only the save dialog answered from a script. A probe injected at
// document start clicks through the page as a user would and reports what it saw.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/bundle/context.hpp"
#include "pv/desktop/run.hpp"
#include "pv/dispatch/invoke_handler.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/folders.hpp"
#include "pv/shell/gtk/testing.hpp"
#include "pv/shell/plugin.hpp"
#include "pv/shell/plugins/dialog.hpp"
#include "pv/system_info/system_info.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using pv::shell::plugins::DialogProvider;

// The whole test turns on this count. It replaces COUNT in the probe script, which clicks the save
// button that many times; ScriptedSaves answers the dialogs from a list of as many picks; the page
// then sends one JSON report by the pv_e2e_report command, whose handler stores it and ends the
// app. Only after the run does the test compare report, recorded dialogs and files on disk. Adding
// a step means changing this number, the list of picks and the expectations together.
constexpr int kSaveSteps = 7;

// Drives the page: the diagnostic report with its sample checks, then seven saves
// through the status bar's button. One report at the end, or the first failure.
constexpr const char* kProbe = R"JS(
(() => {
  if (window.__pvPageFlowProbe) return;
  window.__pvPageFlowProbe = true;
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) =>
    violations.push(e.violatedDirective + ' ' + (e.blockedURI || e.sample || '')));
  // Every fetch of the page with the type it was served as (the engine's module among them).
  const fetched = [];
  const pageFetch = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const response = await pageFetch(input, init);
    fetched.push({ path: new URL(response.url || String(input), location.href).pathname,
                   type: response.headers.get('content-type') });
    return response;
  };
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  async function until(what, test, ms = 150000) {
    const end = Date.now() + ms;
    for (;;) {
      const v = test();
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(25);
    }
  }
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  const rowsOf = (root) => Object.fromEntries([...root.querySelectorAll('[data-row]')].map(
    (r) => [r.dataset.row, r.querySelector('dd').textContent]));

  async function diagnostics() {
    (await until('the Diagnostics button', () => button('Diagnostics'))).click();
    const report = await until('the system summary', () => {
      const r = document.querySelector('[data-testid=diagnostic-report]');
      return r && r.querySelector('dl [data-row]') ? r : null;
    });
    const sections = {};
    for (const s of report.querySelectorAll('.pv-diagnostics__section')) {
      if (s.dataset.testid !== 'engine-checks') sections[s.querySelector('h3').textContent] = rowsOf(s);
    }
    (await until('the sample-check button', () => button('Run sample checks'))).click();
    const engine = await until('the sample checks', () => {
      const e = document.querySelector('[data-testid=engine-checks]');
      return e && e.querySelector('[data-row]') ? e : null;
    });
    const checks = [...engine.querySelectorAll('[data-row]')].map((r) => ({
      title: r.dataset.row, status: r.dataset.status, text: r.querySelector('dd').textContent }));
    const wasm = fetched.filter((f) => f.path.endsWith('.wasm'));
    button('Close').click();
    await until('the report to close', () => !document.querySelector('[data-testid=diagnostic-report]'));
    return { sections, checks, wasm };
  }

  async function saves(count) {
    // Enabled once the page knows the command line names no project.
    const save = await until('the save button', () => {
      const b = button('Save project\u2026');
      return b && !b.disabled ? b : null;
    });
    let finished = 0;
    new MutationObserver(() => { if (!save.disabled) finished++; })
      .observe(save, { attributes: true, attributeFilter: ['disabled'] });
    const out = [];
    for (let i = 0; i < count; i++) {
      const before = finished;
      save.click();
      await until('save ' + (i + 1) + ' to finish', () => finished > before);
      const m = document.querySelector('[data-testid=save-message]');
      out.push(m ? { tone: m.dataset.tone, parts: [...m.children].map((c) => c.textContent) } : null);
    }
    return out;
  }

  window.addEventListener('load', async () => {
    const result = { violations };
    try {
      await until('the application', () => document.querySelector('.pv-statusbar'));
      result.diagnostics = await diagnostics();
      result.saves = await saves(COUNT);
    } catch (e) {
      result.error = String(e && e.stack || e);
    }
    await window.__PLOVENCADE__.invoke('pv_e2e_report', result);
  });
})();
)JS";

// Carries the probe into the page. The script wraps fetch and listens for policy violations before
// the load event, so the engine's module is recorded when the sample checks request it. It counts
// a save as finished when the button's disabled attribute changes and the button is enabled again,
// which also covers cancelled and failed saves.
class ProbePlugin : public pv::shell::Plugin {
 public:
  std::string_view name() const override { return "page-flow-probe"; }
  std::string page_script() const override {
    std::string script = kProbe;
    // Replaces the first COUNT only, giving saves(7); the lower-case count in the script does not
    // match. The marker must stay in the script: without it find returns npos and replace throws
    // std::out_of_range.
    script.replace(script.find("COUNT"), 5, std::to_string(kSaveSteps));
    return script;
  }
};

// The user's picks, in order; records what each save dialog was opened with.
class ScriptedSaves final : public DialogProvider {
 public:
  explicit ScriptedSaves(std::deque<std::optional<std::string>> picks) : picks_(std::move(picks)) {}

  void open(const pv::shell::plugins::OpenDialogOptions&,
            std::function<void(std::vector<std::string>)> done) override {
    // An empty list stands for a dialog closed without a choice. The answer comes before open
    // returns, as it does for every dialog here.
    done({});
  }
  void save(const pv::shell::plugins::SaveDialogOptions& options,
            std::function<void(std::optional<std::string>)> done) override {
    // Stays empty when the script has run out, so a dialog beyond the last pick acts like a
    // cancelled one instead of blocking the page.
    std::optional<std::string> pick;
    {
      std::lock_guard lock(mutex_);
      // Recorded before the pick is looked at, so cancelled and failing saves count among the
      // shown dialogs too.
      shown_.push_back(options);
      if (!picks_.empty()) {
        pick = picks_.front();
        picks_.pop_front();
      }
    }
    // Called after the lock's scope has closed: the callback may open another dialog or call
    // shown(), and the mutex is not recursive.
    done(pick);
  }
  void message(const pv::shell::plugins::MessageDialogOptions&, std::function<void()> done) override { done(); }
  void confirm(const pv::shell::plugins::MessageDialogOptions&, std::function<void(bool)> done) override {
    // Every question is answered with no.
    done(false);
  }

  // Returns a copy made under the lock, so the caller can walk the list without holding the mutex.
  std::vector<pv::shell::plugins::SaveDialogOptions> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  // Guards both the picks and the record; mutable because shown() is const and still has to lock.
  mutable std::mutex mutex_;
  std::deque<std::optional<std::string>> picks_;
  std::vector<pv::shell::plugins::SaveDialogOptions> shown_;
};

// A home of its own: Documents is a save root, nothing else exists.
struct Home {
  fs::path root;
  fs::path documents;

  // Builds the folder tree first and points the environment at it last, so HOME never names a
  // half-made home.
  Home() {
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string of its
    // own, not a temporary or a literal.
    std::string pattern = (fs::temp_directory_path() / "pv-page-flows-XXXXXX").string();
    root = fs::path(mkdtemp(pattern.data()));
    documents = root / "Documents";
    fs::create_directories(documents);
    fs::create_directories(root / ".config");
    // $HOME stays literal in the file, for its reader to expand. The temporary stream is flushed
    // and closed at the end of this statement, so the file is complete before HOME changes.
    std::ofstream(root / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    setenv("HOME", root.c_str(), 1);
    // A value inherited from the caller's session would win over HOME. With these unset the
    // defaults apply: configuration in .config, where the file above lies, and data in
    // .local/share, which the log and data folder checks below expect.
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) unsetenv(v);
  }
  ~Home() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

// Opens at the end so that tellg gives the size, then goes back to read everything at once. A file
// that cannot be opened yields "<missing>", which makes a failed comparison readable.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "<missing>";
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted by byte: "Plan (Backup 1).pvd" comes
  // before "Plan.pvd" because a space is less than a dot. Folders are listed too, but not what
  // they contain.
  std::sort(names.begin(), names.end());
  return names;
}

// Mirrors how the page words an empty value. Callers pass JSON members, which convert implicitly
// and throw if they are not strings.
std::string or_not_reported(const std::string& value) { return value.empty() ? "Not reported" : value; }

TEST(PageFlows, DiagnosticsEngineChecksAndSavesInTheRealShell) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display; run under xvfb-run -a";
  // Being the first local it is also destroyed last, after the app and everything else that may
  // still use the folder.
  Home home;  // before anything reads the known folders

  auto context = pv::desktop::build_context_on_thread(pv::desktop::embedded_assets());
  const std::string version = context->configuration.identity.version;
  auto shell_context = pv::bundle::to_shell_context(*context);
  if (!shell_context.asset_handler) GTEST_SKIP() << "this build carries no front end";

  const fs::path plan = home.documents / "Plan.pvd";
  const fs::path walls = home.documents / "Walls.pvd";
  // A folder at a copy's name: the copies pass over it, and the status says so.
  fs::create_directories(home.documents / "Walls (Backup 5).pvd");
  // The file inside lets the end of the test show that the folder was neither replaced nor
  // emptied.
  std::ofstream(home.documents / "Walls (Backup 5).pvd" / "keep.txt") << "kept";

  // Pick i answers save i and is judged by shown(i) below. Naming the same path twice makes the
  // second save replace an existing file, which is what produces a backup. The pointer is shared
  // because the assembly uses the dialogs during the run and the test reads their record
  // afterwards.
  auto dialogs = std::make_shared<ScriptedSaves>(std::deque<std::optional<std::string>>{
      plan.string(),                                          // new project: saved, copy 1
      plan.string(),                                          // again: copies 1 and 2
      std::nullopt,                                           // cancelled
      (home.documents / "Plan.txt").string(),                 // takes the extension: "Plan.txt.pvd"
      (home.documents / "missing" / "Plan.pvd").string(),     // no such folder
      walls.string(),                                         // new project: nothing to copy yet
      walls.string(),                                         // saved, but the copies fail
  });

  pv::desktop::AssemblyOptions options;
  options.console = pv::shell::ConsoleStream::Stderr;
  options.argv = {"plovencade"};
  options.dialogs = dialogs;
  pv::shell::AppBuilder builder;
  pv::desktop::assemble(builder, options);
  builder.plugin(std::make_unique<ProbePlugin>());

  std::optional<json> report;
  // Filled in once the app is built. The handler captures it by reference and needs it only when
  // the page reports, which happens during the run; both locals are declared before the app and so
  // outlive it.
  pv::shell::App* app_ptr = nullptr;
  builder.invoke_handler([&](pv::shell::CommandCall& call) {
    // Every other command goes to the program's own dispatcher, so the diagnostics and the saves
    // get real answers.
    if (call.name != "pv_e2e_report") return pv::dispatch::invoke_handler(call);
    report = std::get<json>(call.payload);
    call.responder->resolve_json("null");
    // This code is what the run returns, so 0 means that the report arrived.
    app_ptr->exit(0);
    return true;
  });

  auto built = pv::shell::App::build(std::move(builder), std::move(shell_context),
                                     pv::shell::gtk::test::make_ephemeral_backend());
  ASSERT_TRUE(built) << built.error();
  auto app = std::move(built).value();
  app_ptr = app.get();
  // A single wait in the probe gives up after 150000 ms, or 150 s, and is reported as an error.
  // One stalled step therefore normally shows up in the report, naming what was awaited, before
  // these 400 s are over.
  const int code = pv::shell::gtk::test::run_with_watchdog(*app, std::chrono::seconds(400));
  ASSERT_EQ(code, 0) << "the page never reported";
  ASSERT_TRUE(report.has_value());
  const json& r = *report;
  // Adds the whole report to every failure from here to the end of the test.
  SCOPED_TRACE(r.dump(2));
  // Fatal, because after an error the diagnostics or saves may be absent, and reading an absent
  // key of a const json is undefined. The streamed r["error"] is evaluated only on failure, when
  // the key exists.
  ASSERT_FALSE(r.contains("error")) << r["error"].get<std::string>();
  EXPECT_EQ(r["violations"], json::array()) << "the policy refused something the flows needed";

  // The report shows what the native side answers for this machine.
  const json info = json::parse(pv::system_info::get_system_info());
  const json& sections = r["diagnostics"]["sections"];
  EXPECT_EQ(sections["Processor and memory"]["Processor"], or_not_reported(info["cpuBrand"]));
  const std::string cores = sections["Processor and memory"]["Cores"];
  // Looks for a part of the row, such as "8 logical" for 8 logical cores, since the row may say
  // more.
  EXPECT_NE(cores.find(std::to_string(info["cpuLogicalCores"].get<unsigned>()) + " logical"), std::string::npos) << cores;
  EXPECT_EQ(sections["Operating system"]["Kernel"], or_not_reported(info["kernelVersion"]));
  EXPECT_EQ(sections["Operating system"]["System"], or_not_reported(info["osLongVersion"]))
      << "the long version names the point release, and the build with it";
  EXPECT_EQ(sections["Operating system"].size(), 2u) << "the system is said once, beside the kernel";
  if (info["osBuild"] != "") {
    EXPECT_NE(info["osLongVersion"].get<std::string>().find(info["osBuild"].get<std::string>()), std::string::npos);
  }
  // The text depends on the machine, so only its being there as text is checked.
  EXPECT_EQ(sections["Firmware"]["BIOS"].is_string(), true);
  if (info["gpus"].empty()) {
    EXPECT_EQ(sections["Display adapters"]["Adapters"], "None reported");
  } else {
    // The probe collects rows into an object keyed by data-row, so the sizes agree only if each
    // adapter's row has a name of its own.
    EXPECT_EQ(sections["Display adapters"].size(), info["gpus"].size());
  }
  // Matches MiB and GiB alike, whatever the size of the machine's memory.
  EXPECT_NE(sections["Processor and memory"]["Memory"].get<std::string>().find("iB"), std::string::npos);
  // Where a user finds the log file: the folder the log plugin writes to.
  ASSERT_TRUE(pv::shell::known_folders().app_log.has_value());
  EXPECT_EQ(sections["Program"]["Log folder"], pv::shell::known_folders().app_log->string());
  EXPECT_EQ(sections["Program"]["Version"], "Plovencade " + version) << "the report names the program's version";
  // Shows that the known folders were resolved from the temporary home and not from the user's
  // real one.
  EXPECT_EQ(pv::shell::known_folders().app_log->string(),
            (home.root / ".local" / "share" / "com.plovencade.desktop" / "logs").string());

  // Both checks ran in the page through the WebAssembly module, fetched as a hashed asset.
  const json& checks = r["diagnostics"]["checks"];
  // Fatal, since the lines below index both entries.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0]["title"], "Wood bending, NDS 2018");
  EXPECT_EQ(checks[0]["status"], "OK");
  // rfind with position 0 tests for a prefix: any unity below 1 passes, such as "OK, unity 0.83".
  EXPECT_EQ(checks[0]["text"].get<std::string>().rfind("OK, unity 0.", 0), 0u);
  // The bytes C2 A7 are the section sign in UTF-8. The literal is split after them because a hex
  // escape takes every hex digit that follows, and would swallow the 3.
  EXPECT_NE(checks[0]["text"].get<std::string>().find("(NDS 2018 \xC2\xA7" "3.3"), std::string::npos);
  EXPECT_EQ(checks[1]["title"], "Eccentric soil bearing, IBC 2021");
  EXPECT_EQ(checks[1]["status"], "OK");
  EXPECT_EQ(checks[1]["text"], "OK, unity 0.83 (IBC 2021 \xC2\xA7" "1806.1)");
  // Exactly one fetch ended in .wasm, so both checks shared one load of the module.
  ASSERT_EQ(r["diagnostics"]["wasm"].size(), 1u);
  const std::string wasm = r["diagnostics"]["wasm"][0]["path"];
  // Only the prefix is fixed; the rest of the name changes with the hash.
  EXPECT_EQ(wasm.rfind("/assets/calc_engine_bg-", 0), 0u) << wasm;
  // Browsers compile a module while it streams in only if it is served with this type.
  EXPECT_EQ(r["diagnostics"]["wasm"][0]["type"], "application/wasm");

  // What the status bar said after each save, in order.
  const json& saves = r["saves"];
  ASSERT_EQ(saves.size(), static_cast<std::size_t>(kSaveSteps));
  auto shown = [&](int i) { return saves[static_cast<std::size_t>(i)]; };
  // Each entry of parts is the text of one child element of the message, so a plain success has a
  // single part.
  const json saved_plan = {{"tone", "success"}, {"parts", {"Saved to " + plan.string() + "."}}};
  EXPECT_EQ(shown(0), saved_plan);
  EXPECT_EQ(shown(1), saved_plan);
  // The message of the save before is still standing, so the same value is expected a third time.
  EXPECT_EQ(shown(2), saved_plan) << "a cancelled dialog changes nothing";
  // The parentheses around the json are needed: the preprocessor does not group by braces and
  // would split the macro's arguments at the commas.
  EXPECT_EQ(shown(3), (json{{"tone", "success"}, {"parts", {"Saved to " + (home.documents / "Plan.txt.pvd").string() + "."}}}))
      << "a name that does not end in .pvd is given it";
  // The first part says what happened, the second why. The missing folder is not created for the
  // user, as the listing of Documents below confirms.
  EXPECT_EQ(shown(4), (json{{"tone", "danger"},
                            {"parts",
                             {"The project was not saved.",
                              "Save directory is not accessible: No such file or directory (os error 2)"}}}));
  EXPECT_EQ(shown(5), (json{{"tone", "success"}, {"parts", {"Saved to " + walls.string() + "."}}}));
  // A warning and not a danger, because the project itself was written. Walls (Backup 1).pvd is on
  // disk as well, so the notice is about the blocked number 5 only.
  EXPECT_EQ(shown(6), (json{{"tone", "warning"},
                            {"parts",
                             {"Saved to " + walls.string() + ".",
                              "Walls (Backup 5).pvd is a folder; move it away to keep numbered copies."}}}))
      << "the native notice is shown beside the save";

  // Every dialog asked for a project file; the first one started in the data folder (made
  // for it), the second at the first pick.
  const auto dialogs_shown = dialogs->shown();
  ASSERT_EQ(dialogs_shown.size(), static_cast<std::size_t>(kSaveSteps));
  for (const auto& d : dialogs_shown) {
    EXPECT_EQ(d.title.value_or(""), "Save project");
    ASSERT_EQ(d.filters.size(), 1u);
    EXPECT_EQ(d.filters[0].extensions, std::vector<std::string>{"pvd"});
  }
  // The page had no project path yet, so the dialog got a folder; after the first save it gets the
  // full path of the saved file.
  EXPECT_EQ(dialogs_shown[0].default_path.value_or(""), (home.root / ".local" / "share" / "Plovencade").string());
  EXPECT_TRUE(fs::is_directory(home.root / ".local" / "share" / "Plovencade"));
  EXPECT_EQ(dialogs_shown[1].default_path.value_or(""), plan.string());

  // On disk: each project with its copy of the version its second save replaced (the first
  // save had nothing to copy), the untouched folder; nothing half-written.
  EXPECT_EQ(names_in(home.documents),
            (std::vector<std::string>{"Plan (Backup 1).pvd", "Plan.pvd", "Plan.txt.pvd", "Walls (Backup 1).pvd",
                                      "Walls (Backup 5).pvd", "Walls.pvd"}));
  // The project and its copy hold the same text, as nothing was edited between the saves; only the
  // names listed above show that a copy was made.
  EXPECT_EQ(read_file(plan), "{}\n");
  EXPECT_EQ(read_file(home.documents / "Plan (Backup 1).pvd"), "{}\n");
  EXPECT_EQ(read_file(walls), "{}\n");
  EXPECT_EQ(read_file(home.documents / "Walls (Backup 1).pvd"), "{}\n");
  EXPECT_EQ(read_file(home.documents / "Walls (Backup 5).pvd" / "keep.txt"), "kept");
}

}  // namespace
