#include "pv/shell/app.hpp"

#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <tuple>

#include "pv/shell/headless/headless_backend.hpp"

namespace {

using namespace pv::shell;

struct EchoPlugin final : Plugin {
  std::string_view name() const override { return "echo"; }
  bool handle(std::string_view command, CommandCall& call) override {
    if (command == "hoard") throw std::bad_alloc();
    if (command != "say") return false;
    call.responder->resolve_json("\"said\"");
    return true;
  }
};

struct Harness {
  std::unique_ptr<App> app;
  headless::HeadlessBackend* backend = nullptr;

  explicit Harness(AppBuilder builder) {
    ShellContext context;
    context.windows.push_back(WindowConfig{.label = "main", .url = "index.html"});
    context.authority.allowed = {{"plugin:echo|hoard", {"main"}, {}, true, std::nullopt},
                                 {"plugin:echo|say", {"main"}, {}, true, std::nullopt}};
    auto owned = std::make_unique<headless::HeadlessBackend>();
    backend = owned.get();
    auto built = App::build(std::move(builder), std::move(context), std::move(owned));
    EXPECT_TRUE(built) << built.error();
    if (built) app = std::move(built).value();
  }

  // Runs the loop until `calls` answers arrived; returns them in arrival order.
  std::vector<CommandAnswer> call(const std::vector<std::pair<std::string, std::string>>& calls) {
    std::vector<CommandAnswer> answers;
    std::size_t pending = calls.size();
    backend->post([&] {
      for (const auto& [window, name] : calls) {
        CommandCall call;
        call.name = name;
        call.webview = backend->webview_for(*app, window);
        call.payload = nlohmann::json::object();
        call.responder = std::make_shared<Responder>([&](CommandAnswer a) {
          answers.push_back(std::move(a));
          if (--pending == 0) app->exit(0);
        });
        app->dispatch(std::move(call), true);
      }
    });
    EXPECT_EQ(app->run(), 0);
    return answers;
  }
};

TEST(App, RoutesProgramAndPluginCommands) {
  AppBuilder builder;
  builder.invoke_handler([](CommandCall& call) {
    if (call.name != "get_thing") return false;
    call.responder->resolve_json("{\"b\":1,\"a\":2}");
    return true;
  });
  builder.plugin(std::make_unique<EchoPlugin>());
  Harness h(std::move(builder));
  auto answers = h.call({{"main", "get_thing"},
                         {"main", "get_thin"},
                         {"main", "plugin:echo|say"},
                         {"calc-1", "plugin:echo|say"},
                         {"main", "plugin:echo|shout"},
                         {"main", "plugin:nothing|x"}});
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].json, "{\"b\":1,\"a\":2}");
  EXPECT_FALSE(answers[1].ok);
  EXPECT_EQ(answers[1].json, "\"Command get_thin not found\"");
  EXPECT_EQ(answers[2].json, "\"said\"");
  EXPECT_FALSE(answers[3].ok) << "calc-1 holds no grant";
  EXPECT_EQ(answers[4].json, "\"plugin:echo|shout not allowed on window \\\"main\\\"\"")
      << "no grant names it";
  EXPECT_EQ(answers[5].json, "\"Command plugin:nothing|x not found\"");
}

// Memory that runs out inside a command answers that command; the program goes on.
TEST(App, AnAllocationFailureAnswersTheCommand) {
  AppBuilder builder;
  builder.invoke_handler([](CommandCall& call) -> bool {
    if (call.name == "big_thing") throw std::bad_alloc();
    if (call.name != "get_thing") return false;
    call.responder->resolve_json("1");
    return true;
  });
  builder.plugin(std::make_unique<EchoPlugin>());
  Harness h(std::move(builder));
  auto answers = h.call({{"main", "big_thing"}, {"main", "plugin:echo|hoard"}, {"main", "get_thing"}, {"main", "plugin:echo|say"}});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_FALSE(answers[0].ok);
  EXPECT_EQ(answers[0].json, "\"big_thing ran out of memory: Cannot allocate memory (os error 12)\"");
  EXPECT_FALSE(answers[1].ok);
  EXPECT_EQ(answers[1].json, "\"plugin:echo|hoard ran out of memory: Cannot allocate memory (os error 12)\"");
  EXPECT_EQ(answers[2].json, "1");
  EXPECT_EQ(answers[3].json, "\"said\"");
}

TEST(App, AnswersFromOtherThreadsAndSetupRunsAfterMainExists) {
  AppBuilder builder;
  bool main_existed_at_setup = false;
  builder.setup([&](App& app) -> pv::value::Result<void> {
    main_existed_at_setup = app.window("main") != nullptr;
    return {};
  });
  builder.invoke_handler([](CommandCall& call) {
    std::thread([responder = call.responder] { responder->resolve_json("null"); }).detach();
    return true;
  });
  Harness h(std::move(builder));
  auto answers = h.call({{"main", "anything_long"}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].json, "null");
  EXPECT_TRUE(main_existed_at_setup);
}

TEST(AppDeathTest, SecondAnswerAndFailedSetupStop) {
  EXPECT_EXIT(
      {
        Responder responder([](CommandAnswer) {});
        responder.resolve_json("1");
        responder.resolve_json("2");
      },
      testing::ExitedWithCode(101), "answered twice");
  EXPECT_EXIT(
      {
        AppBuilder builder;
        builder.setup([](App&) -> pv::value::Result<void> { return pv::value::Error{"no disk"}; });
        Harness h(std::move(builder));
        h.app->run();
      },
      testing::ExitedWithCode(101), "Failed to setup app: no disk");
}

TEST(App, DestroyRemovesTheWindowAndReportsIt) {
  AppBuilder builder;
  std::vector<std::string> events;
  builder.on_window_event([&](Window& w, WindowEvent e) {
    if (e == WindowEvent::Destroyed) events.push_back(w.label());
  });
  Harness h(std::move(builder));
  h.backend->post([&] {
    auto main = h.app->window("main");
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->destroy().ok());
    EXPECT_EQ(h.app->window("main"), nullptr);
    h.app->exit(3);
  });
  EXPECT_EQ(h.app->run(), 3);
  EXPECT_EQ(events, std::vector<std::string>{"main"});
}

TEST(App, ShellEventsReachTheListenersOfOneWebviewOnly) {
  AppBuilder builder;
  Harness h(std::move(builder));
  std::vector<std::pair<std::string, std::string>> sent;
  h.backend->set_channel_sink([&](const std::string& channel, const std::string& text) { sent.emplace_back(channel, text); });
  // The harness's table grants nothing but echo; listen goes straight to the event plugin.
  h.backend->post([&] {
    for (const auto& [window, channel, event] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"main", "m1", "drag-drop"}, {"main", "m2", "drag-over"}, {"calc-1", "c1", "drag-drop"}}) {
      CommandCall call;
      call.name = "listen";
      call.webview = h.backend->webview_for(*h.app, window);
      call.payload = nlohmann::json{{"event", event}, {"handler", {{"$channel", channel}}}};
      call.responder = std::make_shared<Responder>([](CommandAnswer a) { EXPECT_TRUE(a.ok) << a.json; });
      ASSERT_TRUE(h.app->plugin("event")->handle("listen", call));
    }
    h.app->emit_to_webview("main", "drag-drop", nlohmann::json{{"paths", {"/tmp/a.pvd"}}});
    h.app->exit(0);
  });
  EXPECT_EQ(h.app->run(), 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "m1");
  const auto message = nlohmann::json::parse(sent[0].second);
  EXPECT_EQ(message["event"], "drag-drop");
  EXPECT_EQ(message["payload"], nlohmann::json::parse(R"({"paths":["/tmp/a.pvd"]})"));
}

}  // namespace
