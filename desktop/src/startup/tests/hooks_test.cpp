#include "pv/desktop/hooks.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "pv/automation/automation.hpp"
#include "pv/files/fault.hpp"
#include "pv/shell/headless/headless_backend.hpp"

namespace fs = std::filesystem;
using namespace pv::desktop;

namespace {

TEST(ProjectExtension, Rule) {
  struct Case {
    const char* path;
    bool ok;
  };
  const Case cases[] = {{"a.pvd", true},     {"a.PVD", true},      {"x.tar.pvd", true},
                        {".b.pvd", true},    {"/d/e/A.PvD", true}, {"a.pvdx", false},
                        {"a.pv", false},     {"a.pvd.", false},    {".pvd", false},
                        {"a.pvd/..", false}, {"", false},          {"a.p\xc3\xa9", false}};
  for (const auto& c : cases) EXPECT_EQ(has_project_extension(c.path), c.ok) << c.path;
}

class CliProjectFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::canonical(fs::temp_directory_path()) / ("pv-cli-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "old.pvd");
    for (const char* name : {"b.pvd", "c.pvd", "notes.txt", "a.pvdx", ".pvd", "y.bak", "y.pvd"})
      std::ofstream(dir_ / name) << "x";
    fs::create_symlink(dir_ / "y.bak", dir_ / "x.pvd");
    fs::create_symlink(dir_ / "y.pvd", dir_ / "z.pvd");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::optional<fs::path> find(std::vector<std::string> names) {
    std::vector<std::string> argv{"plovencade"};
    for (auto& n : names) argv.push_back(n.empty() || n[0] == '-' ? n : (dir_ / n).string());
    return find_cli_project_file(argv);
  }
  fs::path dir_;
};

TEST_F(CliProjectFile, FirstQualifyingArgumentWins) {
  EXPECT_EQ(find({}), std::nullopt);
  EXPECT_EQ(find({"a.pvd", "b.pvd"}), dir_ / "b.pvd") << "a missing file is skipped";
  EXPECT_EQ(find({"b.pvd", "c.pvd"}), dir_ / "b.pvd");
  EXPECT_EQ(find({"old.pvd", "notes.txt", "a.pvdx", ".pvd"}), std::nullopt);
  EXPECT_EQ(find({"x.pvd"}), std::nullopt) << "a link whose target lacks the extension";
  EXPECT_EQ(find({"z.pvd"}), dir_ / "y.pvd") << "a link is taken under its target's path";
  EXPECT_EQ(find({"--agent-qa-stdio", "c.pvd"}), dir_ / "c.pvd");
}

// Every argument not opened says why, in order, beside the one that is.
TEST_F(CliProjectFile, EveryArgumentNotOpenedSaysWhy) {
  ASSERT_EQ(::mkfifo((dir_ / "f.pvd").c_str(), 0600), 0);
  fs::create_directories(dir_ / "plans");
  fs::create_symlink(dir_ / "gone.pvd", dir_ / "dangling.pvd");
  struct Case {
    std::vector<std::string> names;
    std::string chosen;  // empty: none
    std::vector<std::pair<std::string, std::string>> problems;  // argument, reason
  };
  const std::vector<Case> cases = {
      {{}, "", {}},
      {{"notes.txt", "a.pvdx"}, "", {{"notes.txt", "notProject"}, {"a.pvdx", "notProject"}}},
      {{"a.pvd"}, "", {{"a.pvd", "missing"}}},
      {{"nowhere/a.pvd"}, "", {{"nowhere/a.pvd", "missing"}}},
      {{"b.pvd/a.pvd"}, "", {{"b.pvd/a.pvd", "missing"}}},
      {{"plans"}, "", {{"plans", "folder"}}},
      {{"old.pvd"}, "", {{"old.pvd", "folder"}}},
      {{"f.pvd"}, "", {{"f.pvd", "pipe"}}},
      {{"x.pvd"}, "", {{"x.pvd", "notProject"}}},
      {{"dangling.pvd"}, "", {{"dangling.pvd", "brokenLink"}}},
      {{".pvd"}, "", {{".pvd", "notProject"}}},
      {{"notes.txt", "old.pvd", "a.pvd"}, "", {{"notes.txt", "notProject"}, {"old.pvd", "folder"}, {"a.pvd", "missing"}}},
      {{"a.pvd", "b.pvd"}, "b.pvd", {{"a.pvd", "missing"}}},
      {{"b.pvd", "plans", "c.pvd"}, "b.pvd", {{"plans", "folder"}, {"c.pvd", "another"}}},
      {{"z.pvd"}, "y.pvd", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{"plovencade", "--agent-qa-stdio"};
    for (const auto& n : c.names) argv.push_back((dir_ / n).string());
    const auto choice = choose_cli_project_file(argv);
    const std::string name = testing::PrintToString(c.names);
    EXPECT_EQ(choice.chosen, c.chosen.empty() ? std::nullopt : std::optional(dir_ / c.chosen)) << name;
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& p : choice.problems) {
      got.emplace_back(fs::path(p.path).lexically_relative(dir_).string(), p.reason);
      EXPECT_EQ(p.detail, "") << name;
    }
    EXPECT_EQ(got, c.problems) << name;
  }
  // A device is no project, and is never opened.
  const auto device = choose_cli_project_file({"plovencade", "/dev/null"});
  ASSERT_EQ(device.problems.size(), 1u);
  EXPECT_EQ(device.problems[0].reason, "device");
  // Bytes that are not UTF-8 are named with U+FFFD.
  const auto odd = choose_cli_project_file({"plovencade", (dir_ / "caf\xe9.pvd").string()});
  ASSERT_EQ(odd.problems.size(), 1u);
  EXPECT_EQ(odd.problems[0].path, (dir_ / "caf\xef\xbf\xbd.pvd").string());
  EXPECT_EQ(odd.problems[0].reason, "missing");
}

// A path that cannot be followed (a link to itself) is no missing file: the system says why.
TEST_F(CliProjectFile, APathThatCannotBeFollowedIsUnreadable) {
  fs::create_symlink(dir_ / "loop.pvd", dir_ / "loop.pvd");
  const auto choice = choose_cli_project_file({"plovencade", (dir_ / "loop.pvd").string()});
  ASSERT_EQ(choice.problems.size(), 1u);
  EXPECT_EQ(choice.problems[0].reason, "unreadable");
  EXPECT_EQ(choice.problems[0].detail, std::error_code(ELOOP, std::generic_category()).message());
}

// A project the program may not read is said at start, not left to an empty window; the
// next project on the line is taken instead. (Root reads any file, so the seam refuses it.)
TEST_F(CliProjectFile, AProjectThatMayNotBeReadIsForbidden) {
  struct Case {
    int error;
    const char* reason;
    const char* detail;
  };
  const Case cases[] = {{EACCES, "forbidden", ""}, {EPERM, "forbidden", ""}, {EIO, "unreadable", nullptr}};
  for (const auto& c : cases) {
    pv::files::fault::Guard guard;
    pv::files::fault::fail_nth(pv::files::fault::Op::Open, 1, c.error);
    const auto choice = choose_cli_project_file({"plovencade", (dir_ / "b.pvd").string(), (dir_ / "c.pvd").string()});
    EXPECT_EQ(choice.chosen, dir_ / "c.pvd") << c.reason;
    ASSERT_EQ(choice.problems.size(), 1u) << c.reason;
    EXPECT_EQ(choice.problems[0].path, (dir_ / "b.pvd").string());
    EXPECT_EQ(choice.problems[0].reason, c.reason);
    EXPECT_EQ(choice.problems[0].detail,
              c.detail != nullptr ? c.detail : std::error_code(c.error, std::generic_category()).message());
  }
}

TEST(DependentWindows, Labels) {
  struct Case {
    const char* label;
    bool dependent;
  };
  const Case cases[] = {{"telvorin", true},  {"calc-1", true},      {"help-topics", true},
                        {"calc-", true},     {"calc-studio", false}, {"calc", false},
                        {"report", false},   {"help", false},       {"helpdesk", false},
                        {"Calc-1", false},   {"HELP-x", false},     {"main", false}};
  for (const auto& c : cases) EXPECT_EQ(is_dependent_window(c.label), c.dependent) << c.label;
}

TEST(DependentWindows, DestroyingMainDestroysExactlyTheDependentOnes) {
  pv::shell::AppBuilder builder;
  builder.on_window_event(on_window_event_handler);
  builder.state().manage(pv::automation::create_automation_state(false));
  pv::shell::ShellContext context;
  context.windows.push_back(pv::shell::WindowConfig{.label = "main"});
  auto backend = std::make_unique<pv::shell::headless::HeadlessBackend>();
  auto* headless = backend.get();
  auto built = pv::shell::App::build(std::move(builder), std::move(context), std::move(backend));
  ASSERT_TRUE(built) << built.error();
  auto app = std::move(built).value();
  std::vector<std::string> left;
  headless->post([&] {
    for (const char* label : {"telvorin", "calc-1", "help-topics", "calc-studio", "calc", "report"})
      ASSERT_TRUE(headless->webview_for(*app, label));
    (void)app->window("main")->destroy();
    for (const auto& [label, window] : app->windows()) left.push_back(label);
    app->exit(0);
  });
  app->run();
  EXPECT_EQ(left, (std::vector<std::string>{"calc", "calc-studio", "report"}));
}

// Only the start of a page load of `main` and the destruction of `main` reach the
// host; every other event of every window passes through untouched.
TEST(LifecycleHooks, OnlyMainsLoadStartAndDestructionDetachTheHost) {
  auto state = pv::automation::create_automation_state(true);
  pv::shell::AppBuilder builder;
  builder.on_window_event(on_window_event_handler);
  builder.state().manage(state);
  pv::shell::ShellContext context;
  context.windows.push_back(pv::shell::WindowConfig{.label = "main"});
  auto backend = std::make_unique<pv::shell::headless::HeadlessBackend>();
  auto* headless = backend.get();
  auto built = pv::shell::App::build(std::move(builder), std::move(context), std::move(backend));
  ASSERT_TRUE(built) << built.error();
  auto app = std::move(built).value();

  // The host's channel: the retire message names the lifecycle event.
  std::vector<std::string> reasons;
  headless->set_channel_sink([&](const std::string&, const std::string& text) {
    reasons.push_back(nlohmann::json::parse(text).value("reason", "?"));
  });
  auto register_host = [&](pv::shell::Webview& host, const char* id) {
    auto transport = state->lock();
    transport->core.registrationId = id;
    transport->hostChannel = host.resolve_channel({{"$channel", "host"}});
  };
  auto registered = [&] { return state->lock()->core.registrationId.has_value(); };

  headless->post([&] {
    auto main = headless->webview_for(*app, "main");
    auto calc = headless->webview_for(*app, "calc-1");
    ASSERT_TRUE(main && calc && headless->webview_for(*app, "telvorin"));
    register_host(*main, "r-1");
    on_page_load_handler(*main, pv::shell::PageLoadEvent::Finished);
    on_page_load_handler(*calc, pv::shell::PageLoadEvent::Started);
    for (auto event : {pv::shell::WindowEvent::CloseRequested, pv::shell::WindowEvent::Focused,
                       pv::shell::WindowEvent::Resized})
      on_window_event_handler(*app->window("main"), event);
    on_window_event_handler(*app->window("calc-1"), pv::shell::WindowEvent::Destroyed);
    EXPECT_TRUE(registered()) << "an event other than the two detached the host";
    EXPECT_TRUE(app->window("telvorin")) << "an event other than main's destruction closed a window";

    on_page_load_handler(*main, pv::shell::PageLoadEvent::Started);
    EXPECT_FALSE(registered());
    EXPECT_EQ(reasons, std::vector<std::string>{"HOST_RELOADED"});

    // The shell gave up on main's page: the host is gone for good; another window's is not.
    register_host(*main, "r-g");
    on_page_load_handler(*calc, pv::shell::PageLoadEvent::Abandoned);
    EXPECT_TRUE(registered());
    on_page_load_handler(*main, pv::shell::PageLoadEvent::Abandoned);
    EXPECT_FALSE(registered());
    EXPECT_TRUE(state->lock()->core.hostGone);
    EXPECT_EQ(reasons, (std::vector<std::string>{"HOST_RELOADED", "HOST_GONE"}));

    // A channel of a window that outlives `main`, so that the retire message arrives.
    register_host(*headless->webview_for(*app, "calc-studio"), "r-2");
    (void)app->window("main")->destroy();
    EXPECT_FALSE(registered());
    EXPECT_FALSE(app->window("telvorin"));
    app->exit(0);
  });
  app->run();
  EXPECT_EQ(reasons, (std::vector<std::string>{"HOST_RELOADED", "HOST_GONE", "WINDOW_DESTROYED"}));
}

}  // namespace
