// The open project in the real program on a display of its own (with its window
// manager): the program's assembly with the native GTK dialogs, the page driven through
// the window system with xdotool (clicks, keys, and files dragged in from another
// program's window). A probe injected at document start only watches the page and
// reports what it shows; it clicks nothing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/bundle/context.hpp"
#include "pv/desktop/run.hpp"
#include "pv/dispatch/invoke_handler.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/gtk/gtk_dialogs.hpp"
#include "pv/shell/gtk/testing.hpp"
#include "pv/shell/plugin.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/webview.hpp"
#include "pv/shell/window.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reports the page's state whenever it changes: the project named in the title bar,
// the status line (and every one shown so far), the drop feedback seen and the save
// button's place. The program adds whether the page listens for drops.
constexpr const char* kProbe = R"JS(
(() => {
  // The main page only: the help window's pages run the probe too.
  if (window.__pvOpenProbe || !['/', '/index.html'].includes(location.pathname)) return;
  window.__pvOpenProbe = true;
  const bridge = window.__PLOVENCADE__;
  if (!bridge) return;
  const messages = [];
  const feedback = [];
  let last = '';
  // Presses on the workspace: the test's marker that every input before it was handled.
  let marks = 0;
  document.addEventListener('mousedown', (e) => {
    if (e.target instanceof Element && e.target.closest('[data-testid=workspace]')) {
      marks += 1;
      send();
    }
  }, true);
  const place = (b) => {
    const r = b ? b.getBoundingClientRect() : null;
    return r ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null;
  };
  function snapshot() {
    const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
    const save = button('Save project\u2026');
    const open = button('Open project\u2026');
    const diagnostics = button('Diagnostics');
    const m = document.querySelector('[data-testid=save-message]');
    const message = m ? { tone: m.dataset.tone, parts: [...m.children].map((c) => c.textContent) } : null;
    if (message && JSON.stringify(messages.at(-1)) !== JSON.stringify(message)) messages.push(message);
    const d = document.querySelector('[data-testid=drop-feedback]');
    if (d) {
      const seen = { kind: d.dataset.kind, text: d.textContent };
      if (JSON.stringify(feedback.at(-1)) !== JSON.stringify(seen)) feedback.push(seen);
    }
    const name = document.querySelector('[data-testid=project-name]');
    return {
      ready: !!save && !!open,
      busy: save ? save.disabled : false,
      openBusy: open ? open.disabled : false,
      project: name ? name.textContent : null,
      message, messages, feedback, marks,
      messageTitle: m ? m.title : null,
      save: place(save),
      open: place(open),
      diagnostics: place(diagnostics),
      panel: document.querySelector('[aria-modal="true"]') !== null,
      viewport: { w: innerWidth, h: innerHeight },
    };
  }
  // The answer says whether the shell offers drops to this page yet; until it does, the
  // state goes again with the next frame.
  function send(again) {
    const s = snapshot();
    const text = JSON.stringify(s);
    if (text === last && !again) return;
    last = text;
    bridge.invoke('pv_e2e_state', s).then((heard) => {
      if (!heard) requestAnimationFrame(() => send(true));
    }, () => {});
  }
  new MutationObserver(send).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();
)JS";

class ProbePlugin : public pv::shell::Plugin {
 public:
  std::string_view name() const override { return "open-project-probe"; }
  std::string page_script() const override { return kProbe; }
};

// Holds the page's reads of project files until the driver lets each go, so a read is
// under way for as long as a test needs. Registered before the program's file plugin and
// found first under its name; every call is then handed to that plugin unchanged.
class HeldReads : public pv::shell::Plugin {
 public:
  std::string_view name() const override { return found_ ? "fs" : "fs-held"; }

  pv::value::Result<void> initialize(pv::shell::App& app) override {
    app_ = &app;
    files_ = app.plugin_as<pv::shell::plugins::FsPlugin>("fs");
    if (files_ == nullptr) return pv::value::Error{"the file plugin is not registered"};
    found_ = true;
    return {};
  }

  bool handle(std::string_view command, pv::shell::CommandCall& call) override {
    const auto* args = std::get_if<json>(&call.payload);
    const bool project = args != nullptr && args->contains("path") && (*args)["path"].is_string() &&
                         (*args)["path"].get<std::string>().ends_with(".pvd");
    if (command != "read_text_file" || !project) return files_->handle(command, call);
    {
      std::lock_guard lock(mutex_);
      held_.push_back(std::move(call));
      ++count_;
    }
    changed_.notify_all();
    return true;
  }

  // Waits until `n` reads have been held in all, and answers the path of the last.
  std::string wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= n; });
    return std::get<json>(held_.back().payload)["path"].get<std::string>();
  }

  // Lets every held read go on to the file plugin (on the loop, where commands run).
  void release() {
    std::vector<pv::shell::CommandCall> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(held_);
    }
    auto shared = std::make_shared<std::vector<pv::shell::CommandCall>>(std::move(calls));
    app_->post([this, shared] {
      for (auto& call : *shared) files_->handle("read_text_file", call);
    });
  }

 private:
  pv::shell::App* app_ = nullptr;
  pv::shell::plugins::FsPlugin* files_ = nullptr;
  bool found_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<pv::shell::CommandCall> held_;
  std::size_t count_ = 0;
};

// The native dialogs, each noted with the folder or file it was opened at.
class NotedDialogs final : public pv::shell::plugins::DialogProvider {
 public:
  explicit NotedDialogs(std::shared_ptr<pv::shell::plugins::DialogProvider> real) : real_(std::move(real)) {}

  void open(const pv::shell::plugins::OpenDialogOptions& options,
            std::function<void(std::vector<std::string>)> done) override {
    note("open " + options.default_path.value_or("<none>"));
    real_->open(options, std::move(done));
  }
  void save(const pv::shell::plugins::SaveDialogOptions& options,
            std::function<void(std::optional<std::string>)> done) override {
    note("save " + options.default_path.value_or("<none>"));
    real_->save(options, std::move(done));
  }
  void message(const pv::shell::plugins::MessageDialogOptions& options, std::function<void()> done) override {
    real_->message(options, std::move(done));
  }
  void confirm(const pv::shell::plugins::MessageDialogOptions& options, std::function<void(bool)> done) override {
    real_->confirm(options, std::move(done));
  }

  std::vector<std::string> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  void note(std::string what) {
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(what));
  }
  std::shared_ptr<pv::shell::plugins::DialogProvider> real_;
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

// The latest state the page reported; the driver waits for the one it needs.
class PageState {
 public:
  void set(json state) {
    {
      std::lock_guard lock(mutex_);
      state_ = std::move(state);
    }
    changed_.notify_all();
  }
  void end() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  // The first reported state that passes; throws when the program ended first.
  json wait(const std::string& what, const std::function<bool(const json&)>& test) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_ || (!state_.is_null() && test(state_)); });
    if (!state_.is_null() && test(state_)) return state_;
    throw std::runtime_error("the program ended before " + what + "; last state: " + state_.dump());
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  json state_;
  bool ended_ = false;
};

// A home of its own, as a desktop account has it: Documents (a save root) and the local
// data folder, without the program's folders.
struct Home {
  fs::path root;
  fs::path documents;

  Home() {
    std::string pattern = (fs::temp_directory_path() / "pv-open-project-XXXXXX").string();
    root = fs::canonical(fs::path(mkdtemp(pattern.data())));
    documents = root / "Documents";
    fs::create_directories(documents);
    fs::create_directories(root / ".local" / "share");
    fs::create_directories(root / ".config");
    std::ofstream(root / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    setenv("HOME", root.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) unsetenv(v);
  }
  ~Home() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "<missing>";
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- The window system, through xdotool ----

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void xdo(const std::string& arguments) {
  if (std::system(("xdotool " + arguments + " > /dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("xdotool " + arguments + " failed");
}

// The visible window with exactly this title, once it is shown.
std::string window_named(const std::string& title) {
  const std::string ids = output_of("xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null");
  return ids.substr(0, ids.find('\n'));
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

Rect geometry(const std::string& window) {
  Rect r;
  const std::string shell = output_of("xdotool getwindowgeometry --shell " + window);
  auto value = [&](const std::string& key) {
    const auto at = shell.find(key + "=");
    return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
  };
  r.x = value("X"), r.y = value("Y"), r.w = value("WIDTH"), r.h = value("HEIGHT");
  return r;
}

void click_at(int x, int y) { xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }

// xdotool's --sync gives up after its own fixed wait, which a busy machine can outlast; the
// window is still there, so asking again is the same wait, only longer.
void activate(const std::string& window) {
  for (int attempt = 1;; ++attempt) {
    if (std::system(("xdotool windowactivate --sync " + window + " > /dev/null 2>&1").c_str()) == 0) return;
    if (attempt == 20) throw std::runtime_error("xdotool windowactivate --sync " + window + " failed 20 times");
  }
}

// Keys to the dialog with this title once it is shown and active.
void keys_to(const std::string& title, const std::string& keys) {
  const std::string window = window_named(title);
  activate(window);
  xdo("key --clearmodifiers " + keys);
}

void type_into(const std::string& title, const std::string& text) {
  const std::string window = window_named(title);
  activate(window);
  xdo("key --clearmodifiers ctrl+a");
  xdo("type --clearmodifiers '" + text + "'");
}

// Drags `file` from another program's window to (x, y) and lets go, as a user would.
void drag_file(const fs::path& file, int x, int y) {
  const std::string command = std::string(PV_DRAG_SOURCE) + " 1380 780 file://" + file.string();
  FILE* source = ::popen(command.c_str(), "r");
  if (source == nullptr) throw std::runtime_error("the drag source did not start");
  char line[64] = {};
  const bool ready = std::fgets(line, sizeof line, source) != nullptr && std::string(line) == "ready\n";
  if (ready) {
    const Rect from = geometry(window_named("pv-drag-source"));
    const int sx = from.x + from.w / 2, sy = from.y + from.h / 2;
    auto move = [](int mx, int my) { xdo("mousemove --sync " + std::to_string(mx) + " " + std::to_string(my)); };
    move(sx, sy);
    xdo("mousedown 1");
    for (int step = 1; step <= 30; ++step) move(sx + (x - sx) * step / 30 + 1, sy + (y - sy) * step / 30 + 1);
    move(x, y);
    xdo("mouseup 1");
  }
  ::pclose(source);  // the source ends with its drag
  if (!ready) throw std::runtime_error("the drag source did not start");
}

// ---- The program ----

// Each test runs in a process of its own (as CTest runs them): the known folders are read
// once per process, from the home the test made.
struct Program {
  Home& home;
  std::vector<std::string> argv;
  bool hold_reads = false;
  PageState page;
  std::unique_ptr<pv::shell::App> app;
  std::shared_ptr<NotedDialogs> dialogs;
  HeldReads* held = nullptr;

  // Runs `driver` beside the program's loop; the loop ends when the driver returns.
  void run(const std::function<void(Program&)>& driver) {
    auto context = pv::desktop::build_context_on_thread(pv::desktop::embedded_assets());
    auto shell_context = pv::bundle::to_shell_context(*context);
    ASSERT_TRUE(shell_context.asset_handler) << "this build carries no front end";

    pv::desktop::AssemblyOptions options;
    options.console = pv::shell::ConsoleStream::Stderr;
    options.argv = argv;
    dialogs = std::make_shared<NotedDialogs>(pv::shell::plugins::gtk_dialog_provider());
    options.dialogs = dialogs;
    pv::shell::AppBuilder builder;
    if (hold_reads) {
      auto holder = std::make_unique<HeldReads>();
      held = holder.get();
      builder.plugin(std::move(holder));
    }
    pv::desktop::assemble(builder, options);
    builder.plugin(std::make_unique<ProbePlugin>());
    builder.invoke_handler([this](pv::shell::CommandCall& call) {
      if (call.name != "pv_e2e_state") return pv::dispatch::invoke_handler(call);
      json state = std::get<json>(call.payload);
      const bool heard = app->webview_listens("main", "drag-drop");
      state["dropsHeard"] = heard;
      page.set(std::move(state));
      call.responder->resolve_json(heard ? "true" : "false");
      return true;
    });
    auto built = pv::shell::App::build(std::move(builder), std::move(shell_context),
                                       pv::shell::gtk::test::make_ephemeral_backend());
    ASSERT_TRUE(built) << built.error();
    app = std::move(built).value();

    std::string failure;
    std::thread driving([&] {
      try {
        driver(*this);
      } catch (const std::exception& e) {
        failure = e.what();
      }
      if (held != nullptr) held->release();  // nothing left unanswered
      app->exit(failure.empty() ? 0 : 1);
    });
    const int code = pv::shell::gtk::test::run_with_watchdog(*app, std::chrono::seconds(900));
    page.end();
    driving.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(code, 0) << "the driver did not finish";
  }

  // Runs `task` on the main loop and returns its answer.
  template <class T>
  T on_main(std::function<T()> task) {
    auto promise = std::make_shared<std::promise<T>>();
    auto answer = promise->get_future();
    app->post([promise, task = std::move(task)] { promise->set_value(task()); });
    return answer.get();
  }

  // The main window stays maximised: its place is read once, before other windows come.
  std::optional<Rect> main_rect;
  Rect main_window() {
    if (!main_rect) main_rect = geometry(window_named("Plovencade"));
    return *main_rect;
  }

  json ready() {
    return page.wait("the page listens for drops",
                     [](const json& s) { return s["ready"].get<bool>() && s["dropsHeard"].get<bool>(); });
  }

  // Clicks "Save project…" and returns once the save dialog is shown.
  void click_save() {
    const json s = page.wait("the save button", [](const json& st) { return st["ready"] && !st["busy"].get<bool>(); });
    click_button(s["save"]);
    window_named("Save project");
  }

  void click_button(const json& place) {
    const Rect w = main_window();
    click_at(w.x + static_cast<int>(place["x"].get<double>()), w.y + static_cast<int>(place["y"].get<double>()));
  }

  // Clicks "Open project…" and returns once the open dialog is shown.
  void click_open() {
    const json s = page.wait("the open button", [](const json& st) { return st["ready"] && !st["openBusy"].get<bool>(); });
    click_button(s["open"]);
    window_named("Open project");
  }

  // Clicks the workspace and waits until the page has seen it: every input before it has
  // been handled, and every command it caused has reached the program.
  json mark() {
    const json before = page.wait("the page", [](const json& st) { return st["ready"].get<bool>(); });
    const int marks = before["marks"].get<int>();
    const Rect w = main_window();
    click_at(w.x + before["viewport"]["w"].get<int>() / 3, w.y + before["viewport"]["h"].get<int>() / 2);
    return page.wait("the marker click", [&](const json& st) { return st["marks"].get<int>() > marks; });
  }

  json saved_message() {
    return page.wait("the save to finish", [](const json& s) { return !s["busy"].get<bool>() && s["message"].is_object(); });
  }

  // The replace question shown now, its main text; empty when none is shown.
  std::string replace_question() {
    window_named("Replace file");
    return on_main<std::string>([] {
      std::string text;
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w != nullptr; w = w->next) {
        if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
        gchar* value = nullptr;
        g_object_get(w->data, "text", &value, nullptr);
        text = value != nullptr ? value : "";
        g_free(value);
      }
      g_list_free(windows);
      return text;
    });
  }
};

const std::string kHouse = "{\"version\":1,\"beams\":[{\"id\":\"B1\",\"span\":4.2}],\"name\":\"House\"}\n";

json said(const std::string& tone, const std::string& text) { return {{"tone", tone}, {"parts", {text}}}; }

// The messages shown, without the passing "Reading …" lines (seen or not, as fast as a read goes).
json outcomes(const json& messages) {
  json out = json::array();
  for (const auto& m : messages)
    if (m["tone"] != "info") out.push_back(m);
  return out;
}

bool needs_tools(std::string& why) {
  if (std::getenv("DISPLAY") == nullptr) why = "needs a display; run under scripts/with-display --wm";
  else if (std::system("command -v xdotool > /dev/null 2>&1") != 0) why = "xdotool is needed to drive the window";
  return !why.empty();
}

TEST(OpenProject, TheCommandLineProjectIsSavedBackUnchangedWithItsBackup) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path house = home.documents / "house.pvd";
  write_file(house, kHouse);

  Program program{home, {"plovencade", house.string()}};
  std::string question;
  json shown;
  program.run([&](Program& p) {
    p.page.wait("the project's name in the title bar", [](const json& s) { return s["project"] == "house.pvd"; });
    p.click_save();
    keys_to("Save project", "Return");  // the dialog proposes the open project's path
    question = p.replace_question();
    keys_to("Replace file", "alt+r");
    shown = p.saved_message();
  });
  EXPECT_EQ(question, "A file named \xE2\x80\x9Chouse.pvd\xE2\x80\x9D already exists.  Do you want to replace it?");
  EXPECT_EQ(shown["message"], (json{{"tone", "success"}, {"parts", {"Saved to " + house.string() + "."}}}));
  EXPECT_EQ(names_in(home.documents), (std::vector<std::string>{"house (Backup 1).pvd", "house.pvd"}));
  EXPECT_EQ(read_file(house), kHouse) << "the project the page read is what it wrote back";
  EXPECT_EQ(read_file(home.documents / "house (Backup 1).pvd"), kHouse) << "copy 1 is the version replaced";
}

TEST(OpenProject, ATypedNameIsSavedWithTheExtensionFromTheDataFolder) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path data = home.root / ".local" / "share" / "Plovencade";
  const fs::path plan = data / "plan.pvd";

  Program program{home, {"plovencade"}};
  std::vector<json> shown;
  std::vector<std::string> questions;
  bool folder_made_by_then = false;
  program.run([&](Program& p) {
    p.ready();
    EXPECT_FALSE(fs::exists(data));
    p.click_save();
    folder_made_by_then = fs::is_directory(data);
    type_into("Save project", "plan");  // where the dialog starts, with no extension
    keys_to("Save project", "Return");
    shown.push_back(p.saved_message());

    // The same name again: the question names the file written, and "no" goes back to the dialog.
    p.click_save();
    type_into("Save project", "plan");
    keys_to("Save project", "Return");
    questions.push_back(p.replace_question());
    keys_to("Replace file", "Escape");
    keys_to("Save project", "Return");
    questions.push_back(p.replace_question());
    keys_to("Replace file", "alt+r");
    shown.push_back(p.saved_message());
  });
  EXPECT_TRUE(folder_made_by_then) << "the data folder is made before the dialog opens";
  ASSERT_EQ(shown.size(), 2u);
  const json saved = {{"tone", "success"}, {"parts", {"Saved to " + plan.string() + "."}}};
  EXPECT_EQ(shown[0]["message"], saved);
  EXPECT_EQ(shown[1]["message"], saved);
  const std::string asked = "A file named \xE2\x80\x9Cplan.pvd\xE2\x80\x9D already exists.  Do you want to replace it?";
  EXPECT_EQ(questions, (std::vector<std::string>{asked, asked}));
  EXPECT_EQ(names_in(data), (std::vector<std::string>{"plan (Backup 1).pvd", "plan.pvd"}));
  EXPECT_EQ(read_file(plan), "{}\n");
}

// A name with a dot of its own ("Rev 1.2") still takes the extension; one ending in it in
// another letter case keeps its own.
TEST(OpenProject, DottedNamesAreSavedWithTheExtension) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path data = home.root / ".local" / "share" / "Plovencade";

  Program program{home, {"plovencade"}};
  std::vector<json> shown;
  program.run([&](Program& p) {
    p.ready();
    for (const char* typed : {"Smith Residence Rev 1.2", "Job 2024.03", "x.PVD"}) {
      p.click_save();
      type_into("Save project", typed);
      keys_to("Save project", "Return");
      shown.push_back(p.saved_message());
    }
  });
  const std::vector<std::string> written = {"Smith Residence Rev 1.2.pvd", "Job 2024.03.pvd", "x.PVD"};
  ASSERT_EQ(shown.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(shown[i]["message"], (json{{"tone", "success"}, {"parts", {"Saved to " + (data / written[i]).string() + "."}}}))
        << written[i];
  }
  EXPECT_EQ(names_in(data), (std::vector<std::string>{"Job 2024.03.pvd", "Smith Residence Rev 1.2.pvd", "x.PVD"}));
}

// The keys the help's shortcut page lists, each pressed in the window: the page lists
// exactly these.
std::vector<std::string> listed_shortcuts() {
  std::ifstream in(PV_HELP_SHORTCUTS);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("- **")) continue;
    const auto end = line.find("**", 4);
    if (end != std::string::npos) keys.push_back(line.substr(4, end - 4));
  }
  return keys;
}

TEST(OpenProject, TheShortcutsTheHelpListsWorkInTheWindow) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path house = home.documents / "house.pvd";
  write_file(house, kHouse);
  const std::string data = (home.root / ".local/share/Plovencade").string();

  Program program{home, {"plovencade"}};
  std::vector<std::string> pressed;
  std::vector<std::string> dialogs_after_escape, dialogs_under_panel;
  json opened, shown, after_panel;
  std::string help_url;
  program.run([&](Program& p) {
    p.ready();
    p.mark();  // the page has the focus
    xdo("key --clearmodifiers ctrl+o");
    pressed.push_back("Ctrl+O");
    window_named("Open project");
    keys_to("Open project", "Escape");
    pressed.push_back("Esc");
    p.page.wait("the open dialog to close", [](const json& s) { return !s["openBusy"].get<bool>(); });
    dialogs_after_escape = p.dialogs->shown();

    p.mark();
    xdo("key --clearmodifiers ctrl+o");
    type_into("Open project", house.string());
    keys_to("Open project", "Return");
    opened = p.page.wait("the picked project", [](const json& s) { return s["project"] == "house.pvd"; });

    p.mark();
    xdo("key --clearmodifiers ctrl+s");
    pressed.push_back("Ctrl+S");
    keys_to("Save project", "Return");
    p.replace_question();
    keys_to("Replace file", "alt+r");
    shown = p.saved_message();

    // Under the Diagnostics panel the keys wait; Esc closes it.
    const json s = p.page.wait("the Diagnostics button", [](const json& st) { return st["diagnostics"].is_object(); });
    p.click_button(s["diagnostics"]);
    p.page.wait("the Diagnostics panel", [](const json& st) { return st["panel"].get<bool>(); });
    xdo("key --clearmodifiers ctrl+s");
    xdo("key --clearmodifiers ctrl+o");
    xdo("key --clearmodifiers Escape");
    after_panel = p.page.wait("the panel to close", [](const json& st) { return !st["panel"].get<bool>(); });
    p.mark();
    dialogs_under_panel = p.dialogs->shown();

    xdo("key --clearmodifiers F1");
    pressed.push_back("F1");
    window_named("Plovencade Help");
    help_url = p.on_main<std::string>([&] {
      auto window = p.app->window("help-index");
      auto view = window ? window->webview() : nullptr;
      return view ? view->url() : std::string("<gone>");
    });
  });
  std::sort(pressed.begin(), pressed.end());
  std::vector<std::string> listed = listed_shortcuts();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, pressed) << "the help lists exactly the keys that work";
  EXPECT_EQ(dialogs_after_escape, std::vector<std::string>{"open " + data});
  EXPECT_EQ(opened["message"], said("success", "Opened " + house.string() + "."));
  EXPECT_EQ(shown["message"], said("success", "Saved to " + house.string() + "."));
  EXPECT_EQ(read_file(home.documents / "house (Backup 1).pvd"), kHouse);
  EXPECT_EQ(dialogs_under_panel, (std::vector<std::string>{"open " + data, "open " + data, "save " + house.string()}))
      << "no dialog while the Diagnostics panel was open";
  EXPECT_FALSE(after_panel["busy"].get<bool>());
  EXPECT_EQ(help_url, "plovencade://localhost/help/program_help/index.html");
}

TEST(OpenProject, ADroppedProjectOpensAndSavesBackAndTheHelpWindowTakesNoDrop) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path house = home.documents / "house.pvd";
  const fs::path other = home.documents / "other.pvd";
  const fs::path notes = home.documents / "notes.txt";
  write_file(house, kHouse);
  write_file(other, "{\"name\":\"Other\"}\n");
  write_file(notes, "not a project\n");

  Program program{home, {"plovencade"}};
  json after_help, shown;
  bool other_granted = true;
  std::string help_url;
  program.run([&](Program& p) {
    const json ready = p.ready();
    const Rect main = p.main_window();
    // Onto the workspace's middle, clear of the drag source's corner.
    const int mx = main.x + ready["viewport"]["w"].get<int>() / 3, my = main.y + ready["viewport"]["h"].get<int>() / 2;

    drag_file(notes, mx, my);
    p.page.wait("the not-a-project message", [](const json& s) {
      return s["message"] == json{{"tone", "warning"}, {"parts", {"notes.txt is not a Plovencade project."}}};
    });
    drag_file(house, mx, my);
    p.page.wait("the dropped project", [](const json& s) { return s["project"] == "house.pvd"; });

    // F1 on the page opens the help window; a project dropped there changes nothing.
    click_at(mx, my);
    xdo("key F1");
    const std::string help = window_named("Plovencade Help");
    const Rect h = geometry(help);
    drag_file(other, h.x + h.w / 2, h.y + h.h / 2);
    other_granted = p.on_main<bool>([&] { return p.app->state().get<pv::shell::plugins::FsScope>().is_allowed(other); });
    help_url = p.on_main<std::string>([&] {
      auto window = p.app->window("help-index");
      auto view = window ? window->webview() : nullptr;
      return view ? view->url() : std::string("<gone>");
    });
    // The help window out of the way, a last drop on the main window shows the page heard
    // nothing in between.
    xdo("windowminimize --sync " + help);
    drag_file(notes, mx, my);
    after_help = p.page.wait("the second not-a-project message",
                             [](const json& s) { return outcomes(s["messages"]).size() >= 3; });

    p.click_save();
    keys_to("Save project", "Return");
    p.replace_question();
    keys_to("Replace file", "alt+r");
    shown = p.saved_message();
  });
  // Feedback while each file was over the main window; the file carried to the help window
  // may cross it on the way.
  json feedback = json::array();
  for (const auto& f : after_help["feedback"])
    if (f["text"] != "Drop to open other.pvd") feedback.push_back(f);
  EXPECT_EQ(feedback, (json::array({{{"kind", "notProject"}, {"text", "Not a Plovencade project"}},
                                    {{"kind", "project"}, {"text", "Drop to open house.pvd"}},
                                    {{"kind", "notProject"}, {"text", "Not a Plovencade project"}}})))
      << after_help["feedback"].dump();
  EXPECT_EQ(outcomes(after_help["messages"]),
            (json::array({{{"tone", "warning"}, {"parts", {"notes.txt is not a Plovencade project."}}},
                          {{"tone", "success"}, {"parts", {"Opened " + house.string() + "."}}},
                          {{"tone", "warning"}, {"parts", {"notes.txt is not a Plovencade project."}}}})));
  EXPECT_EQ(after_help["project"], "house.pvd");
  EXPECT_FALSE(other_granted) << "a drop on the help window grants nothing";
  EXPECT_EQ(help_url, "plovencade://localhost/help/program_help/index.html");
  EXPECT_EQ(shown["message"], (json{{"tone", "success"}, {"parts", {"Saved to " + house.string() + "."}}}));
  EXPECT_EQ(read_file(house), kHouse);
  EXPECT_EQ(read_file(home.documents / "house (Backup 1).pvd"), kHouse);
  EXPECT_EQ(read_file(other), "{\"name\":\"Other\"}\n");
  EXPECT_EQ(names_in(home.documents),
            (std::vector<std::string>{"house (Backup 1).pvd", "house.pvd", "notes.txt", "other.pvd"}));
}



// Save waits while a project is being read, and says so; a click on it or Ctrl+S meanwhile
// does nothing. The read is held at the file plugin until the test lets it go.
TEST(OpenProject, SaveWaitsWhileAProjectIsBeingRead) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path house = home.documents / "house.pvd";
  const fs::path other = home.documents / "other.pvd";
  const std::string kOther = "{\"name\":\"Other\"}\n";
  write_file(house, kHouse);
  write_file(other, kOther);

  Program program{home, {"plovencade", house.string()}, true};
  json reading_house, reading_other, after_release, shown;
  std::vector<std::string> dialogs_while_reading;
  std::string held_first, held_second;
  program.run([&](Program& p) {
    held_first = p.held->wait_for(1);
    reading_house = p.page.wait("the reading state", [](const json& s) {
      return s["ready"].get<bool>() && s["message"] == said("info", "Reading house.pvd\u2026");
    });
    p.click_button(reading_house["save"]);
    xdo("key --clearmodifiers ctrl+s");
    p.mark();
    dialogs_while_reading = p.dialogs->shown();
    p.held->release();
    after_release = p.page.wait("the project's name in the title bar", [](const json& s) {
      return s["project"] == "house.pvd" && !s["busy"].get<bool>();
    });

    // A dropped project is read the same way.
    const Rect main = p.main_window();
    drag_file(other, main.x + after_release["viewport"]["w"].get<int>() / 3,
              main.y + after_release["viewport"]["h"].get<int>() / 2);
    held_second = p.held->wait_for(2);
    reading_other = p.page.wait("the second reading state", [](const json& s) {
      return s["message"] == said("info", "Reading other.pvd\u2026");
    });
    p.click_button(reading_other["save"]);
    xdo("key --clearmodifiers ctrl+s");
    p.mark();
    const auto shown_then = p.dialogs->shown();
    dialogs_while_reading.insert(dialogs_while_reading.end(), shown_then.begin(), shown_then.end());
    p.held->release();
    p.page.wait("the dropped project", [](const json& s) { return s["project"] == "other.pvd"; });

    p.click_save();
    keys_to("Save project", "Return");
    p.replace_question();
    keys_to("Replace file", "alt+r");
    shown = p.saved_message();
  });
  EXPECT_EQ(held_first, house.string());
  EXPECT_EQ(held_second, other.string());
  EXPECT_TRUE(reading_house["busy"].get<bool>()) << "Save is disabled while the project is read";
  EXPECT_EQ(reading_house["project"], nullptr);
  EXPECT_TRUE(reading_other["busy"].get<bool>());
  EXPECT_EQ(reading_other["project"], "house.pvd") << "the open project stays until the next one is read";
  EXPECT_EQ(dialogs_while_reading, std::vector<std::string>{}) << "no save dialog while a project was being read";
  EXPECT_EQ(after_release["message"], nullptr);
  EXPECT_EQ(shown["messages"], (json::array({said("info", "Reading house.pvd\u2026"), said("info", "Reading other.pvd\u2026"),
                                                said("success", "Opened " + other.string() + "."),
                                                said("success", "Saved to " + other.string() + ".")})));
  EXPECT_EQ(read_file(house), kHouse);
  EXPECT_EQ(read_file(other), kOther) << "the project saved is the text read";
  EXPECT_EQ(names_in(home.documents), (std::vector<std::string>{"house.pvd", "other (Backup 1).pvd", "other.pvd"}));
}

// Lowers the reading of every file regardless of its mode for the calling thread (the
// program's main loop, where the command line is examined), so that a file without read
// permission is one for root too; raised again when it ends.
class NoReadOverride {
 public:
  NoReadOverride() {
    if (get_caps(&header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    lowered_ = set_caps(&header_, lowered) == 0;
  }
  ~NoReadOverride() {
    if (lowered_) (void)set_caps(&header_, saved_);
  }
  NoReadOverride(const NoReadOverride&) = delete;
  NoReadOverride& operator=(const NoReadOverride&) = delete;

 private:
  static int get_caps(__user_cap_header_struct* h, __user_cap_data_struct* d) {
    return static_cast<int>(::syscall(SYS_capget, h, d));
  }
  static int set_caps(__user_cap_header_struct* h, __user_cap_data_struct* d) {
    return static_cast<int>(::syscall(SYS_capset, h, d));
  }
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// The lines of the program's log that name an argument of its command line.
std::vector<std::string> command_line_warnings(const Home& home) {
  std::vector<std::string> lines;
  std::istringstream log(read_file(home.root / ".local/share/com.plovencade.desktop/logs/plovencade.log"));
  for (std::string line; std::getline(log, line);)
    if (line.find("passed on the command line") != std::string::npos) lines.push_back(line.substr(line.find("[app_lib]")));
  return lines;
}

// An argument on the command line that is no project: one sentence, no project open, and
// Save proposes the data folder; the file itself is never touched. Arguments the program
// cannot open are also a warning line in the log; files it opened and found no project
// are the page's to say.
struct RefusedCase {
  const char* name;
  const char* file;  // in Documents; an absolute path is passed as it is
  std::function<void(const fs::path&)> make;  // nothing: the file does not exist
  const char* sentence;
  const char* logged = nullptr;  // the log's reason, or nothing when the page refused it
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CommandLineRefusal : public testing::TestWithParam<RefusedCase> {};

TEST_P(CommandLineRefusal, SaysWhyAndOpensNothing) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  const RefusedCase& c = GetParam();
  Home home;
  const fs::path target = fs::path(c.file).is_absolute() ? fs::path(c.file) : home.documents / c.file;
  if (c.make) c.make(target);
  const bool regular = fs::is_regular_file(target) && !fs::path(c.file).is_absolute();
  const std::string before = regular ? read_file(target) : "";

  Program program{home, {"plovencade", target.string()}};
  json refused;
  std::vector<std::string> dialogs;
  {
    std::optional<NoReadOverride> unreadable;
    if (std::string(c.name) == "Unreadable") unreadable.emplace();
    program.run([&](Program& p) {
      refused = p.page.wait("the refusal", [](const json& s) {
        return s["ready"].get<bool>() && s["message"].is_object() && s["message"]["tone"] != "info";
      });
      p.click_save();
      dialogs = p.dialogs->shown();
      keys_to("Save project", "Escape");
      p.page.wait("the dialog to close", [](const json& s) { return !s["busy"].get<bool>(); });
    });
  }
  EXPECT_EQ(refused["message"], said("danger", c.sentence));
  EXPECT_EQ(outcomes(refused["messages"]), json::array({said("danger", c.sentence)}));
  EXPECT_EQ(refused["project"], nullptr);
  EXPECT_EQ(refused["messageTitle"], c.sentence) << "the whole sentence is the message's tooltip";
  EXPECT_EQ(dialogs, std::vector<std::string>{"save " + (home.root / ".local/share/Plovencade").string()});
  if (regular) {
    EXPECT_EQ(read_file(target), before) << "the refused file is left as it was";
  }
  EXPECT_FALSE(fs::exists(home.documents / (fs::path(c.file).stem().string() + " (Backup 1).pvd")));
  const auto warnings = command_line_warnings(home);
  if (c.logged == nullptr) {
    EXPECT_EQ(warnings, std::vector<std::string>{});
  } else {
    EXPECT_EQ(warnings, std::vector<std::string>{"[app_lib][WARN] could not open " + target.string() +
                                                 ", passed on the command line: " + c.logged});
  }
}

INSTANTIATE_TEST_SUITE_P(
    OpenProject, CommandLineRefusal,
    testing::Values(
        RefusedCase{"Missing", "house.pvd", nullptr, "house.pvd could not be opened: it does not exist.",
                    "it does not exist"},
        RefusedCase{"Folder", "house.pvd", [](const fs::path& p) { fs::create_directories(p); },
                    "house.pvd is a folder, not a Plovencade project.", "it is a folder"},
        RefusedCase{"FolderWithoutExtension", "plans", [](const fs::path& p) { fs::create_directories(p); },
                    "plans is a folder, not a Plovencade project.", "it is a folder"},
        RefusedCase{"Device", "/dev/null", nullptr, "null is a device, not a Plovencade project.", "it is a device"},
        RefusedCase{"Fifo", "house.pvd", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                    "house.pvd is a named pipe, not a Plovencade project.", "it is a named pipe"},
        RefusedCase{"LinkToNothing", "house.pvd",
                    [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone.pvd", p); },
                    "house.pvd could not be opened: it is a link to a file that does not exist.",
                    "it is a link to a file that does not exist"},
        RefusedCase{"Unreadable", "house.pvd",
                    [](const fs::path& p) {
                      write_file(p, "{}\n");
                      fs::permissions(p, fs::perms::none);
                    },
                    "house.pvd could not be opened: Plovencade is not allowed to read it.", "it may not be read"},
        RefusedCase{"AnotherExtension", "notes.txt", [](const fs::path& p) { write_file(p, "{}\n"); },
                    "notes.txt is not a Plovencade project.", "it is not a .pvd project file"},
        RefusedCase{"Empty", "house.pvd", [](const fs::path& p) { write_file(p, ""); },
                    "house.pvd is not a Plovencade project."},
        RefusedCase{"NotJson", "house.pvd", [](const fs::path& p) { write_file(p, "beams: 4\n"); },
                    "house.pvd is not a Plovencade project."},
        RefusedCase{"NotUtf8", "cafe.pvd", [](const fs::path& p) { write_file(p, "{\"name\":\"Caf\xE9\"}\n"); },
                    "cafe.pvd is not a Plovencade project: it is not UTF-8 text."},
        RefusedCase{"Binary", "cafe.pvd",
                    [](const fs::path& p) {
                      std::string bytes(1024, '\0');
                      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 151 + 7) & 0xFF);
                      write_file(p, bytes);
                    },
                    "cafe.pvd is not a Plovencade project: it is not UTF-8 text."}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// Dropped and picked files are read as the command line's is; "Open project…" is the open
// dialog in the data folder, then in the open project's folder.
TEST(OpenProject, DroppedAndPickedFilesAreOpenedOrRefusedAlike) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path house = home.documents / "house.pvd";
  const fs::path cafe = home.documents / "cafe.pvd";
  const fs::path empty = home.documents / "empty.pvd";
  const fs::path folder = home.documents / "old.pvd";
  const std::string kCafe = "{\"name\":\"Caf\xE9\"}\n";
  write_file(house, kHouse);
  write_file(cafe, kCafe);
  write_file(empty, "");
  fs::create_directories(folder);

  Program program{home, {"plovencade"}};
  json after_drops, after_open, after_refused_pick, shown;
  std::string help_url;
  program.run([&](Program& p) {
    const json ready = p.ready();
    const Rect main = p.main_window();
    const int mx = main.x + ready["viewport"]["w"].get<int>() / 3, my = main.y + ready["viewport"]["h"].get<int>() / 2;
    auto refusal = [&](const std::string& sentence) {
      return p.page.wait(sentence, [&](const json& s) { return s["message"] == said("danger", sentence); });
    };
    drag_file(cafe, mx, my);
    refusal("cafe.pvd is not a Plovencade project: it is not UTF-8 text.");
    drag_file(empty, mx, my);
    refusal("empty.pvd is not a Plovencade project.");
    drag_file(folder, mx, my);
    after_drops = refusal("old.pvd is not a Plovencade project.");

    p.click_open();
    type_into("Open project", house.string());
    keys_to("Open project", "Return");
    after_open = p.page.wait("the picked project", [](const json& s) { return s["project"] == "house.pvd"; });

    // F1 goes on working on the page, and the next dialog starts beside the open project.
    click_at(mx, my);
    xdo("key F1");
    const std::string help = window_named("Plovencade Help");
    help_url = p.on_main<std::string>([&] {
      auto window = p.app->window("help-index");
      auto view = window ? window->webview() : nullptr;
      return view ? view->url() : std::string("<gone>");
    });
    xdo("windowminimize --sync " + help);
    p.click_open();
    type_into("Open project", cafe.string());
    keys_to("Open project", "Return");
    after_refused_pick = p.page.wait("the picked file's refusal", [](const json& s) {
      return s["message"] == said("danger", "cafe.pvd is not a Plovencade project: it is not UTF-8 text.") &&
             !s["busy"].get<bool>();
    });

    p.click_save();
    keys_to("Save project", "Return");
    p.replace_question();
    keys_to("Replace file", "alt+r");
    shown = p.saved_message();
  });
  const json not_utf8 = said("danger", "cafe.pvd is not a Plovencade project: it is not UTF-8 text.");
  EXPECT_EQ(outcomes(after_drops["messages"]),
            (json::array({not_utf8, said("danger", "empty.pvd is not a Plovencade project."),
                          said("danger", "old.pvd is not a Plovencade project.")})))
      << after_drops["messages"].dump();
  EXPECT_EQ(after_drops["project"], nullptr);
  EXPECT_EQ(after_open["message"], said("success", "Opened " + house.string() + "."));
  EXPECT_EQ(help_url, "plovencade://localhost/help/program_help/index.html");
  EXPECT_EQ(after_refused_pick["project"], "house.pvd") << "a refused file leaves the open project open";
  const std::string data = (home.root / ".local/share/Plovencade").string();
  EXPECT_EQ(program.dialogs->shown(), (std::vector<std::string>{"open " + data, "open " + home.documents.string(),
                                                          "save " + house.string()}));
  EXPECT_EQ(shown["message"], said("success", "Saved to " + house.string() + "."));
  EXPECT_EQ(read_file(house), kHouse);
  EXPECT_EQ(read_file(cafe), kCafe) << "the file that is not UTF-8 is never written";
  EXPECT_EQ(read_file(empty), "");
  EXPECT_EQ(names_in(home.documents),
            (std::vector<std::string>{"cafe.pvd", "empty.pvd", "house (Backup 1).pvd", "house.pvd", "old.pvd"}));
}

// A read-only project is never saved over: the sentence that names it, in red; no copy is
// taken and the file keeps its bytes and its mode.
TEST(OpenProject, AReadOnlyProjectIsNotSavedOver) {
  std::string why;
  if (needs_tools(why)) GTEST_SKIP() << why;
  Home home;
  const fs::path house = home.documents / "house.pvd";
  write_file(house, kHouse);
  fs::permissions(house, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  Program program{home, {"plovencade", house.string()}};
  json shown;
  program.run([&](Program& p) {
    p.page.wait("the project's name in the title bar", [](const json& s) { return s["project"] == "house.pvd"; });
    p.click_save();
    keys_to("Save project", "Return");
    p.replace_question();
    keys_to("Replace file", "alt+r");
    shown = p.saved_message();
  });
  EXPECT_EQ(shown["message"], (json{{"tone", "danger"},
                                    {"parts", {"The project was not saved.", "house.pvd is read-only. Save it under another name."}}}));
  EXPECT_EQ(shown["project"], "house.pvd");
  EXPECT_EQ(read_file(house), kHouse);
  EXPECT_EQ(fs::status(house).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(names_in(home.documents), std::vector<std::string>{"house.pvd"}) << "no copy was taken";
}

}  // namespace
