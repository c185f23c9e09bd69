// End-to-end tests of the GTK backend: a real WebKitGTK webview on a display
// (run under xvfb-run), a tiny asset table and a few test commands.
#include "pv/shell/gtk/gtk_backend.hpp"
#include "pv/shell/gtk/gtk_dialogs.hpp"
#include "pv/shell/gtk/testing.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/plugins/dialog.hpp"
#include "pv/shell/plugins/fs.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pv::shell;
using nlohmann::json;

struct Asset {
  std::string type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> extra_headers;
  int status = 200;
};

class GtkBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk::test::has_display()) GTEST_SKIP() << "needs a display; run under xvfb-run -a";
  }

  // Serves `assets` by path; "report" stores its arguments and ends the loop.
  void build(std::vector<WindowConfig> windows = {{.label = "main", .url = "index.html",
                                                   .title = "main-window"}}) {
    ShellContext context;
    context.identifier = "com.plovencade.test";
    context.product_name = "Plovencade test";
    context.windows = std::move(windows);
    context.asset_handler = [this](const SchemeRequest& request) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      std::string path = request.uri.substr(std::string(kAppOrigin).size());
      path = path.substr(0, path.find_first_of("?#"));
      if (path.empty() || path == "/") path = "/index.html";
      auto it = assets_.find(path);
      if (it == assets_.end()) return SchemeResponse{404, {{"Content-Type", "text/plain"}}, "asset not found: " + path};
      SchemeResponse response{it->second.status, {{"Content-Type", it->second.type}}, it->second.body};
      for (const auto& header : it->second.extra_headers) response.headers.push_back(header);
      if (path == "/method") response.body = request.method;
      return response;
    };
    context.icon = IconImage{icon_.data(), 2, 2};
    context.authority.allowed = allowed_;

    builder_.invoke_handler([this](CommandCall& call) {
      if (call.name == "report") {
        report_ = std::get<json>(call.payload);
        call.responder->resolve_json("null");
        if (on_report_) on_report_(call);
        else app_->exit(0);
        return true;
      }
      return commands_ && commands_(call);
    });
    builder_.on_page_load([this](Webview& webview, PageLoadEvent event) {
      loads_.emplace_back(webview.label(), event);
      if (on_load_) on_load_(webview, event);
    });
    builder_.on_window_event([this](Window& window, WindowEvent event) {
      window_events_.emplace_back(window.label(), event);
    });
    if (setup_) builder_.setup(setup_);

    auto built = App::build(std::move(builder_), std::move(context), gtk::test::make_ephemeral_backend());
    ASSERT_TRUE(built) << built.error();
    app_ = std::move(built).value();
  }

  int run(std::chrono::seconds limit = std::chrono::seconds(120)) { return gtk::test::run_with_watchdog(*app_, limit); }

  void page(const std::string& path, const std::string& html) {
    assets_[path] = Asset{"text/html; charset=utf-8", html, {}, 200};
  }

  std::mutex mutex_;
  std::map<std::string, Asset> assets_;
  std::vector<SchemeRequest> requests_;
  std::vector<AllowedCommand> allowed_;
  std::vector<std::uint8_t> icon_ = std::vector<std::uint8_t>(16, 0xC0);
  AppBuilder builder_;
  InvokeHandler commands_;
  std::function<void(CommandCall&)> on_report_;
  std::function<void(Webview&, PageLoadEvent)> on_load_;
  SetupHook setup_;
  std::unique_ptr<App> app_;
  json report_;
  std::vector<std::pair<std::string, PageLoadEvent>> loads_;
  std::vector<std::pair<std::string, WindowEvent>> window_events_;
};

// Page helpers every test page starts with.
const std::string kPrelude = R"(<!doctype html><meta charset="utf-8"><script>
const api = window.__PLOVENCADE__;
const report = (value) => api.invoke('report', value);
const guard = (body) => body().catch((e) => report({ error: String(e && e.message || e) }));
</script>)";

TEST_F(GtkBackendTest, CommandsAnswerTheirPromiseWithTheAnswerSplicedIn) {
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    const out = {};
    out.echo = await api.invoke('echo', { count: 3 });
    try { await api.invoke('missing', {}); out.missing = 'resolved'; } catch (e) { out.missing = e; }
    out.bytes = await api.invoke('bytes', new Uint8Array([0, 1, 254, 255]));
    out.noBytes = await api.invoke('bytes', new Uint8Array(0));
    // Past the encoder's chunk size, with every byte value.
    const big = new Uint8Array(100003);
    let sum = 0;
    for (let i = 0; i < big.length; ++i) { big[i] = (i * 7) % 256; sum += big[i]; }
    const bigAnswer = await api.invoke('byte_sum', big);
    out.bigMatches = bigAnswer.size === big.length && bigAnswer.sum === sum;
    try { await api.invoke('echo', { n: 1n }); out.unserialisable = 'sent'; } catch (e) { out.unserialisable = 'rejected'; }
    out.noArgs = await api.invoke('echo');
    out.worker = await api.invoke('worker', {});
    try { await api.invoke('broken', {}); out.broken = 'resolved'; } catch (e) { out.broken = e; }
    out.echoKeys = Object.keys(out.echo).join(',');
    out.apiKeys = Object.keys(api).join(',');
    await report(out);
  });</script>)");
  std::vector<std::string> webviews;
  commands_ = [&](CommandCall& call) {
    webviews.push_back(call.webview ? call.webview->label() : "");
    if (call.name == "echo") {
      // Key order of the answer must survive: a re-serialisation would sort it.
      call.responder->resolve_json(R"({"zeta":1,"args":)" + std::get<json>(call.payload).dump() + "}");
    } else if (call.name == "bytes") {
      call.responder->resolve_json(json(std::get<Bytes>(call.payload)).dump());
    } else if (call.name == "byte_sum") {
      const auto& bytes = std::get<Bytes>(call.payload);
      std::uint64_t sum = 0;
      for (auto b : bytes) sum += b;
      call.responder->resolve_json(json({{"size", bytes.size()}, {"sum", sum}}).dump());
    } else if (call.name == "worker") {
      std::thread([responder = call.responder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        responder->resolve_json(R"("from a worker")");
      }).detach();
    } else if (call.name == "broken") {
      call.responder->resolve_json("{not json");
    } else {
      return false;
    }
    return true;
  };
  build();
  ASSERT_EQ(run(), 0) << "the page never reported";
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["echo"], json::parse(R"({"zeta":1,"args":{"count":3}})"));
  EXPECT_EQ(report_["echoKeys"], "zeta,args");
  EXPECT_EQ(report_["missing"], "Command missing not found");
  EXPECT_EQ(report_["bytes"], json::parse("[0,1,254,255]"));
  EXPECT_EQ(report_["noBytes"], json::array());
  EXPECT_EQ(report_["bigMatches"], true);
  EXPECT_EQ(report_["unserialisable"], "rejected");
  EXPECT_EQ(report_["noArgs"], json::parse(R"({"zeta":1,"args":{}})"));
  EXPECT_EQ(report_["worker"], "from a worker");
  EXPECT_EQ(report_["broken"], "the command's answer is not valid JSON");
  EXPECT_EQ(report_["apiKeys"], "invoke,Channel");
  for (const auto& label : webviews) EXPECT_EQ(label, "main");
  ASSERT_GE(loads_.size(), 2u);
  EXPECT_EQ(loads_[0], std::make_pair(std::string("main"), PageLoadEvent::Started));
  EXPECT_EQ(loads_[1], std::make_pair(std::string("main"), PageLoadEvent::Finished));
}

TEST_F(GtkBackendTest, ChannelCarriesMessagesFromAWorkerThreadInOrder) {
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    const got = [];
    const channel = new api.Channel((message) => got.push(message));
    api.invoke('hold', {});
    const answer = await api.invoke('stream', { onEvent: channel, count: 300 });
    await report({ answer, got, form: JSON.parse(JSON.stringify({ c: channel })).c, id: channel.id });
  });</script>)");
  std::shared_ptr<Channel> channel;
  std::shared_ptr<Responder> held;
  bool rejects_plain_object = false;
  commands_ = [&](CommandCall& call) {
    if (call.name == "hold") {
      held = call.responder;
      return true;
    }
    if (call.name != "stream") return false;
    const auto& args = std::get<json>(call.payload);
    rejects_plain_object = call.webview->resolve_channel(json{{"id", "x"}}) == nullptr;
    channel = call.webview->resolve_channel(args["onEvent"]);
    if (!channel) {
      call.responder->reject("no channel");
      return true;
    }
    const int count = args["count"].get<int>();
    std::thread([channel = channel, count, responder = call.responder] {
      for (int i = 0; i < count; ++i) channel->send(R"({"n":)" + std::to_string(i) + "}");
      responder->resolve_json(R"("sent")");
    }).detach();
    return true;
  };
  bool send_after_destroy = true;
  on_report_ = [&](CommandCall&) {
    (void)app_->window("main")->destroy();  // the last window: the loop ends with 0
    send_after_destroy = channel->send("1");
    // An answer that comes after its page is gone is dropped quietly.
    std::thread([held = held] { held->resolve_json(R"("too late")"); }).join();
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["answer"], "sent");
  ASSERT_EQ(report_["got"].size(), 300u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(report_["got"][static_cast<std::size_t>(i)]["n"], i) << "message " << i;
  EXPECT_EQ(report_["form"], json({{"$channel", report_["id"]}}));
  EXPECT_EQ(channel->id(), report_["id"].get<std::string>());
  EXPECT_TRUE(rejects_plain_object);
  EXPECT_FALSE(send_after_destroy);
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->answered());
}

TEST_F(GtkBackendTest, ChannelMessagesForAnEarlierPageAreAcceptedAndDropped) {
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    const got = [];
    const channel = new api.Channel((message) => got.push(message));
    if (location.search !== '?second') {
      await api.invoke('subscribe', { onEvent: channel });
      location.href = 'index.html?second';
      return;
    }
    await api.invoke('subscribe', { onEvent: channel });
    await api.invoke('ping', {});
    await report({ got });
  });</script>)");
  std::vector<std::shared_ptr<Channel>> channels;
  std::vector<bool> sends_during_navigation;
  commands_ = [&](CommandCall& call) {
    if (call.name == "subscribe") {
      channels.push_back(call.webview->resolve_channel(std::get<json>(call.payload)["onEvent"]));
    } else if (call.name == "ping") {
      // Only the second page's channel may deliver; the first page is gone.
      channels.at(0)->send(R"("to the first page")");
      channels.at(1)->send(R"("to the second page")");
    } else {
      return false;
    }
    call.responder->resolve_json("null");
    return true;
  };
  on_load_ = [&](Webview&, PageLoadEvent event) {
    if (event == PageLoadEvent::Started && !channels.empty())
      sends_during_navigation.push_back(channels[0]->send(R"("while navigating")"));
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["got"], json::parse(R"(["to the second page"])"));
  EXPECT_EQ(sends_during_navigation, std::vector<bool>{true});
}

TEST_F(GtkBackendTest, AnAnswerForAnEarlierPageNeverReachesTheNextOne) {
  // The first page leaves a call unanswered and goes; its answer comes while the
  // second page runs, which sees the answers of its own calls only.
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    if (location.search !== '?second') {
      api.invoke('hold', {}).then(() => report({ error: 'the first page got its answer' }));
      await api.invoke('ack', {});
      location.href = 'index.html?second';
      return;
    }
    const seen = [];
    document.addEventListener('plovencade-answer', (e) => seen.push(e.detail));
    const released = await api.invoke('release', {});
    const again = await api.invoke('ack', {});
    await report({ seen, released, again });
  });</script>)");
  std::shared_ptr<Responder> held;
  commands_ = [&](CommandCall& call) {
    if (call.name == "hold") {
      held = call.responder;
      return true;
    }
    if (call.name == "release") {
      held->resolve_json(R"("for the first page")");
      call.responder->resolve_json(R"("released")");
      return true;
    }
    if (call.name != "ack") return false;
    call.responder->resolve_json(R"("ack")");
    return true;
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["released"], "released");
  EXPECT_EQ(report_["again"], "ack");
  ASSERT_EQ(report_["seen"].size(), 2u) << report_.dump();
  for (const auto& text : report_["seen"]) EXPECT_EQ(text.get<std::string>().find("first page"), std::string::npos);
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->answered());
}

TEST_F(GtkBackendTest, ABatchedCallAnsweredFromAMessageRidesWithTheNextBatch) {
  // Each request message is answered by a batched call from its handler, as the
  // automation host does: a success comes in the batch with the next request, a
  // failure at once, and a later plain call still gets its own answer.
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    const got = [];
    const answers = [];
    const notes = [];
    const batches = [];
    let ownAnswers = 0;
    document.addEventListener('plovencade-messages', (e) => batches.push(JSON.parse(e.detail)));
    document.addEventListener('plovencade-answer', () => ++ownAnswers);
    const channel = new api.Channel((message) => {
      got.push(message);
      if (message.kind === 'end') {
        const before = ownAnswers;
        Promise.all(notes).then(() => api.invoke('plain', {})).then((plain) =>
          report({ got, answers, batches, ownAnswersOfNotes: before, plain }));
        return;
      }
      notes.push(api.invoke('note', { n: message.n }, { batched: true }).then(
        (value) => { answers.push(['ok', message.n, value]); },
        (reason) => {
          answers.push(['failed', message.n, String(reason.message || reason)]);
          return api.invoke('resume', {});
        }));
    });
    await api.invoke('subscribe', { onEvent: channel });
  });</script>)");
  std::shared_ptr<Channel> channel;
  commands_ = [&](CommandCall& call) {
    const auto request = [&](int n) { channel->send(R"({"kind":"request","n":)" + std::to_string(n) + "}"); };
    if (call.name == "subscribe") {
      channel = call.webview->resolve_channel(std::get<json>(call.payload)["onEvent"]);
      call.responder->resolve_json("null");
      request(0);
    } else if (call.name == "note") {
      const int n = std::get<json>(call.payload)["n"].get<int>();
      if (n == 2) {
        call.responder->reject("no");  // nothing follows: the failure must go by itself
        return true;
      }
      call.responder->resolve_json(std::to_string(n * 10));
      if (n == 4) channel->send(R"({"kind":"end"})");
      else request(n + 1);
    } else if (call.name == "resume") {
      call.responder->resolve_json("null");
      request(3);
    } else if (call.name == "plain") {
      call.responder->resolve_json(R"("plain")");
    } else {
      return false;
    }
    return true;
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["answers"], json::parse(R"([["ok",0,0],["ok",1,10],["failed",2,"no"],["ok",3,30],["ok",4,40]])"));
  EXPECT_EQ(report_["got"].size(), 6u) << report_.dump();
  EXPECT_EQ(report_["got"].back(), json({{"kind", "end"}}));
  EXPECT_EQ(report_["plain"], "plain");
  // Only subscribe and resume were answered through their own messages.
  EXPECT_EQ(report_["ownAnswersOfNotes"], 2);
  // Each success stood at the head of the batch with the next request or the end.
  int riding = 0;
  for (const auto& batch : report_["batches"]) {
    if (batch.size() == 3 && batch[0].is_array()) {
      ++riding;
      EXPECT_EQ(batch[0][2], true) << batch.dump();
      EXPECT_TRUE(batch[2].contains("kind")) << batch.dump();
    }
  }
  EXPECT_EQ(riding, 4) << report_["batches"].dump();
}

TEST_F(GtkBackendTest, ABatchedAnswerOfAPageThatWentNeverReachesTheNextOne) {
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    const batches = [];
    document.addEventListener('plovencade-messages', (e) => batches.push(e.detail));
    const channel = new api.Channel((message) => {
      if (message === 'go') {
        api.invoke('quiet', {}, { batched: true }).then(() => report({ error: 'the first page got its answer' }));
      } else {
        Promise.resolve().then(() => report({ message, batches }));  // after the batch's own listeners
      }
    });
    await api.invoke('subscribe', { onEvent: channel, second: location.search === '?second' });
  });</script>)");
  std::vector<std::shared_ptr<Channel>> channels;
  commands_ = [&](CommandCall& call) {
    if (call.name == "subscribe") {
      channels.push_back(call.webview->resolve_channel(std::get<json>(call.payload)["onEvent"]));
      call.responder->resolve_json("null");
      channels.back()->send(std::get<json>(call.payload)["second"].get<bool>() ? R"("hello")" : R"("go")");
    } else if (call.name == "quiet") {
      // A success that waits for the next batch; the page goes before one comes.
      call.responder->resolve_json(R"("for the first page")");
      call.webview->navigate("index.html?second");
    } else {
      return false;
    }
    return true;
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["message"], "hello");
  ASSERT_EQ(report_["batches"].size(), 1u) << report_.dump();
  EXPECT_EQ(report_["batches"][0].get<std::string>().find("first page"), std::string::npos);
}

// Keeps the shell's warnings for a test to read.
struct LogCapture final : LogSink {
  std::mutex mutex;
  std::vector<std::string> lines;
  void write(LogLevel, std::string_view target, std::string_view message) override {
    std::lock_guard lock(mutex);
    lines.push_back(std::string(target) + ": " + std::string(message));
  }
  bool has(const std::string& line) {
    std::lock_guard lock(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(GtkBackendTest, PageCannotLeaveTheProgramsOrigin) {
  auto log = std::make_shared<LogCapture>();
  set_logger(log, LogLevel::Warn);
  page("/index.html", kPrelude + R"(<a id="file" href="https://example.org/file.bin" download>f</a>
  <script>guard(async () => {
    document.getElementById('file').click();
    location.href = 'https://example.com/';
    const opened = window.open('https://example.com/');
    await new Promise((resolve) => setTimeout(resolve, 300));
    await api.invoke('navigate_natively', {});
    await new Promise((resolve) => setTimeout(resolve, 300));
    await report({ href: location.href, opened: opened === null });
  });</script>)");
  commands_ = [&](CommandCall& call) {
    if (call.name != "navigate_natively") return false;
    call.webview->navigate("https://example.com/");
    call.responder->resolve_json("null");
    return true;
  };
  build();
  ASSERT_EQ(run(), 0) << "the page was replaced or never reported";
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["href"], "plovencade://localhost/index.html");
  EXPECT_EQ(app_->window("main")->webview()->url(), "plovencade://localhost/index.html");
  EXPECT_EQ(report_["opened"], true);
  EXPECT_EQ(app_->windows().size(), 1u);
  int started = 0;
  for (const auto& [label, event] : loads_) started += event == PageLoadEvent::Started ? 1 : 0;
  EXPECT_EQ(started, 1);
  set_logger(nullptr, LogLevel::Error);
  EXPECT_TRUE(log->has("shell::gtk: navigation refused: https://example.com/"));
  // An outside download link is a navigation too, and refused as one.
  EXPECT_TRUE(log->has("shell::gtk: navigation refused: https://example.org/file.bin"));
}

TEST_F(GtkBackendTest, OnlyTheTopFramesApiReachesTheNativeSide) {
  // The message handler lives in a script world of the top frame alone: neither
  // the page's own scripts nor any frame can post to it directly. A sandboxed
  // frame (an opaque origin) tries every way it has; a same-origin frame gets no
  // page API of its own.
  page("/frame.html", R"(<!doctype html><script>
    parent.postMessage({ frame: 'same-origin', api: typeof window.__PLOVENCADE__,
                         handler: typeof (window.webkit && window.webkit.messageHandlers &&
                                          window.webkit.messageHandlers.plovencade) }, '*');
  </script>)");
  page("/index.html", kPrelude + R"(<script>
    const seen = [];
    const own = typeof (window.webkit && window.webkit.messageHandlers &&
                        window.webkit.messageHandlers.plovencade);
    window.addEventListener('message', (e) => {
      seen.push(e.data);
      if (seen.length === 2) guard(() => report({ seen, own }));
    });
  </script>
  <iframe src="frame.html"></iframe>
  <iframe sandbox="allow-scripts" srcdoc="<script>
    const call = '&quot;p&quot;:&quot;ab&quot;,&quot;i&quot;:1,&quot;n&quot;:&quot;forbidden&quot;,&quot;a&quot;:{}}';
    const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.plovencade;
    if (h) h.postMessage('{&quot;k&quot;:&quot;00112233445566778899aabbccddeeff&quot;,' + call);
    document.dispatchEvent(new CustomEvent('plovencade-call', { detail: call }));
    try { parent.document.dispatchEvent(new CustomEvent('plovencade-call', { detail: call })); } catch (e) {}
    parent.postMessage({ frame: 'sandboxed', api: typeof window.__PLOVENCADE__, handler: typeof h }, '*');
  </script>"></iframe>)");
  int forbidden_calls = 0;
  commands_ = [&](CommandCall& call) {
    if (call.name != "forbidden") return false;
    ++forbidden_calls;
    call.responder->resolve_json("null");
    return true;
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["own"], "undefined");
  ASSERT_EQ(report_["seen"].size(), 2u) << report_.dump();
  for (const auto& frame : report_["seen"]) {
    EXPECT_EQ(frame["api"], "undefined") << frame.dump();
    EXPECT_EQ(frame["handler"], "undefined") << frame.dump();
  }
  EXPECT_EQ(forbidden_calls, 0);
}

TEST_F(GtkBackendTest, CloseRequestAndDestroyAreKeptApart) {
  page("/index.html", "<!doctype html><title>t</title>");
  setup_ = [&](App& app) -> pv::value::Result<void> {
    for (const char* label : {"second", "third"})
      PV_TRY(app.create_window({.label = label, .url = "index.html", .title = label}));
    if (app.create_window({.label = "second", .url = "index.html"})) return pv::value::Error{"label reused"};
    return {};
  };
  on_load_ = [&](Webview& webview, PageLoadEvent event) {
    if (event != PageLoadEvent::Finished || webview.label() != "main") return;
    app_->window("second")->request_close();
    (void)app_->window("third")->destroy();
    // The window manager's close button: a GTK delete event on the main window.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
      auto* window = static_cast<GtkWindow*>(item->data);
      if (gtk_window_get_title(window) && std::string(gtk_window_get_title(window)) == "main-window")
        gtk_window_close(window);
    }
    g_list_free(toplevels);
  };
  build();
  ASSERT_EQ(run(), 0) << "the last window's destruction must end the loop";
  const std::vector<std::pair<std::string, WindowEvent>> expected = {
      {"second", WindowEvent::CloseRequested}, {"second", WindowEvent::Destroyed},
      {"third", WindowEvent::Destroyed},       {"main", WindowEvent::CloseRequested},
      {"main", WindowEvent::Destroyed}};
  // Focus and geometry events come and go with the X server; only these two kinds count here.
  std::vector<std::pair<std::string, WindowEvent>> lifecycle;
  for (const auto& entry : window_events_)
    if (entry.second == WindowEvent::CloseRequested || entry.second == WindowEvent::Destroyed)
      lifecycle.push_back(entry);
  EXPECT_EQ(lifecycle, expected);
  EXPECT_TRUE(app_->windows().empty());
}

GtkWindow* find_toplevel(const std::string& title) {
  GtkWindow* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    auto* window = static_cast<GtkWindow*>(item->data);
    if (gtk_window_get_title(window) && title == gtk_window_get_title(window)) found = window;
  }
  g_list_free(toplevels);
  return found;
}

TEST_F(GtkBackendTest, WindowTakesItsSettings) {
  page("/index.html", "<!doctype html><title>t</title>");
  bool found = false;
  bool decorated = true;
  int default_width = 0, default_height = 0;
  int icon_width = 0;
  int width = 0, height = 0;
  guint poll_source = 0;
  std::function<bool()> poll_size = [&] {
    gtk_window_get_size(find_toplevel("settings-window"), &width, &height);
    if (width == 1000 && height == 700) return false;
    poll_source = 0;
    app_->exit(0);
    return true;
  };
  on_load_ = [&](Webview&, PageLoadEvent event) {
    if (event != PageLoadEvent::Finished) return;
    auto* window = find_toplevel("settings-window");
    if (!window) {
      app_->exit(1);
      return;
    }
    found = true;
    decorated = gtk_window_get_decorated(window);
    gtk_window_get_default_size(window, &default_width, &default_height);
    if (auto* icon = gtk_window_get_icon(window)) icon_width = gdk_pixbuf_get_width(icon);
    gtk_window_resize(window, 300, 200);  // below the minimum size
    // Looks until the X server has applied the new size (the watchdog bounds it).
    poll_source = g_timeout_add(20, +[](gpointer data) -> gboolean {
      auto* check = static_cast<std::function<bool()>*>(data);
      return (*check)() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }, &poll_size);
  };
  build({{.label = "main", .url = "index.html", .title = "settings-window", .width = 1000,
          .height = 700, .min_width = 900, .min_height = 600, .maximized = true,
          .decorations = false}});
  const int code = run();
  if (poll_source != 0) g_source_remove(poll_source);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(found);
  EXPECT_FALSE(decorated);
  EXPECT_EQ(default_width, 1000);
  EXPECT_EQ(default_height, 700);
  EXPECT_EQ(icon_width, 2);
  EXPECT_GE(width, 900);
  EXPECT_GE(height, 600);
}

TEST_F(GtkBackendTest, QuitFromAnotherThreadEndsTheLoopWithItsCode) {
  page("/index.html", "<!doctype html>");
  setup_ = [&](App& app) -> pv::value::Result<void> {
    std::thread([&app] { app.exit(7); }).detach();
    return {};
  };
  build();
  EXPECT_EQ(run(), 7);
}

TEST_F(GtkBackendTest, AssetSchemeDeliversStatusHeadersAndRequestDetails) {
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    const data = await fetch('data.json');
    const missing = await fetch('missing.txt');
    const method = await fetch('method', { method: 'POST', body: 'x' });
    const wasm = await WebAssembly.instantiateStreaming(fetch('empty.wasm'));
    await report({
      type: data.headers.get('content-type'),
      custom: data.headers.get('x-pv-test'),
      body: await data.json(),
      missingStatus: missing.status,
      missingText: await missing.text(),
      method: await method.text(),
      wasm: wasm.instance instanceof WebAssembly.Instance,
      secure: window.isSecureContext,
    });
  });</script>)");
  assets_["/data.json"] = Asset{"application/json", R"({"ok":true})", {{"X-Pv-Test", "one"}}, 200};
  assets_["/method"] = Asset{"text/plain", "", {}, 200};
  assets_["/empty.wasm"] = Asset{"application/wasm", std::string("\0asm\1\0\0\0", 8), {}, 200};
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  EXPECT_EQ(report_["type"], "application/json");
  EXPECT_EQ(report_["custom"], "one");
  EXPECT_EQ(report_["body"], json::parse(R"({"ok":true})"));
  EXPECT_EQ(report_["missingStatus"], 404);
  EXPECT_EQ(report_["missingText"], "asset not found: /missing.txt");
  EXPECT_EQ(report_["method"], "POST");
  EXPECT_EQ(report_["wasm"], true);
  EXPECT_EQ(report_["secure"], true);
  std::lock_guard lock(mutex_);
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.front().uri, "plovencade://localhost/index.html");
  for (const auto& request : requests_) {
    EXPECT_EQ(request.origin, "plovencade://localhost") << request.uri;
    EXPECT_EQ(request.webview_label, "main") << request.uri;
  }
}

TEST_F(GtkBackendTest, ContentSecurityPolicyHeaderIsEnforcedAndThePageApiStillWorks) {
  assets_["/index.html"] = Asset{
      "text/html",
      R"(<!doctype html><script>window.inlineRan = true;</script><script src="check.js"></script>)",
      {{"Content-Security-Policy", "default-src 'self'; script-src 'self'"}},
      200};
  assets_["/check.js"] = Asset{
      "text/javascript",
      "window.__PLOVENCADE__.invoke('report', { inline: window.inlineRan === true });", {}, 200};
  build();
  ASSERT_EQ(run(), 0) << "the page API must work under the policy";
  EXPECT_EQ(report_["inline"], false);
}


// Calls `check` every 20 ms on the main loop until it answers true (a watchdog bounds the wait).
void poll_until(std::function<bool()> check) {
  auto* held = new std::function<bool()>(std::move(check));
  g_timeout_add_full(G_PRIORITY_DEFAULT, 20, +[](gpointer data) -> gboolean {
    return (*static_cast<std::function<bool()>*>(data))() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }, held, +[](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
}

std::vector<GtkWindow*> dialogs_over(GtkWindow* parent) {
  std::vector<GtkWindow*> out;
  GList* all = gtk_window_list_toplevels();
  for (GList* w = all; w; w = w->next) {
    auto* window = GTK_WINDOW(w->data);
    if (gtk_window_get_transient_for(window) == parent && gtk_widget_get_visible(GTK_WIDGET(window)))
      out.push_back(window);
  }
  g_list_free(all);
  return out;
}

const std::string kListener = R"(<script>
const heard = [];
const listenAll = async (names, onEvent) => {
  for (const name of names) {
    const channel = new api.Channel((m) => { heard.push([m.event, m.payload]); onEvent(m); });
    await api.invoke('plugin:event|listen', { event: name, handler: channel });
  }
};
</script>)";

TEST_F(GtkBackendTest, FilesDroppedOnAWindowReachItsPageAndItsFileScope) {
  namespace fs = std::filesystem;
  const fs::path root = fs::canonical(fs::temp_directory_path()) / ("pv-drop-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "plans" / "deeper");
  std::ofstream(root / "house.pvd") << "{}";
  std::ofstream(root / "plans" / "site.pdf") << "%PDF";
  std::ofstream(root / "plans" / "deeper" / "detail.dxf") << "0";
  std::ofstream(root / "other.pvd") << "{}";
  const std::string house = (root / "house.pvd").string(), plans = (root / "plans").string();

  allowed_ = {{"plugin:event|listen", {"main"}, {}, true, std::nullopt}};
  builder_.plugin(std::make_unique<plugins::FsPlugin>());
  page("/index.html", kPrelude + kListener + R"(<script>guard(async () => {
    await listenAll(['drag-enter', 'drag-over', 'drag-leave', 'drag-drop'], (m) => {
      if (m.event === 'drag-drop') report({ heard, href: location.href });
    });
    await api.invoke('listening', {});
  });</script>)");
  commands_ = [&](CommandCall& call) {
    if (call.name != "listening") return false;
    call.responder->resolve_json("null");
    auto& window = *app_->window("main");
    using gtk::DragStep;
    // Refused: a link, and a list with one missing file. Nothing reaches the page.
    for (const std::string& list : {std::string("https://example.com/plan.pdf\r\n"),
                                   "file://" + house + "\r\nfile://" + (root / "gone.pvd").string()}) {
      gtk::drive_file_drag(window, DragStep::Enter, list, 5, 5);
      gtk::drive_file_drag(window, DragStep::Over, list, 6, 6);
      gtk::drive_file_drag(window, DragStep::Drop, list, 7, 7);
    }
    // Accepted, then taken away again.
    const std::string both = "file://" + house + "\r\nfile://" + plans + "\r\n";
    gtk::drive_file_drag(window, DragStep::Enter, both, 10, 20);
    gtk::drive_file_drag(window, DragStep::Over, both, 30, 40);
    gtk::drive_file_drag(window, DragStep::Leave, both, 0, 0);
    // Accepted and dropped.
    gtk::drive_file_drag(window, DragStep::Enter, both, 50, 60);
    gtk::drive_file_drag(window, DragStep::Drop, both, 51, 61);
    return true;
  };
  build();
  ASSERT_EQ(run(), 0);
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  const json paths = {house, plans};
  EXPECT_EQ(report_["heard"], json::parse(R"([
    ["drag-enter", {"paths": )" + paths.dump() + R"(, "position": {"x": 10.0, "y": 20.0}}],
    ["drag-over", {"position": {"x": 30.0, "y": 40.0}}],
    ["drag-leave", {}],
    ["drag-enter", {"paths": )" + paths.dump() + R"(, "position": {"x": 50.0, "y": 60.0}}],
    ["drag-drop", {"paths": )" + paths.dump() + R"(, "position": {"x": 51.0, "y": 61.0}}]
  ])"));
  EXPECT_EQ(report_["href"], "plovencade://localhost/index.html") << "the page never loads what is dropped";
  auto scope = app_->state().try_get<plugins::FsScope>();
  ASSERT_TRUE(scope);
  EXPECT_TRUE(scope->is_allowed(house));
  EXPECT_TRUE(scope->is_allowed(plans));
  EXPECT_TRUE(scope->is_allowed(root / "plans" / "site.pdf")) << "a dropped folder grants its entries";
  EXPECT_FALSE(scope->is_allowed(root / "plans" / "deeper" / "detail.dxf")) << "but not everything below them";
  EXPECT_FALSE(scope->is_allowed(root / "other.pvd"));
  fs::remove_all(root);
}

TEST_F(GtkBackendTest, AnEndedWebProcessLoadsThePageAgain) {
  auto log = std::make_shared<LogCapture>();
  set_logger(log, LogLevel::Warn);
  page("/index.html", kPrelude + R"(<script>guard(() => report({ href: location.href }));</script>)");
  int reports = 0;
  on_report_ = [&](CommandCall&) {
    if (++reports == 2) return app_->exit(0);
    auto* window = static_cast<GtkWindow*>(gtk::native_window(*app_->window("main")));
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(window))));
  };
  build();
  const int code = run();
  set_logger(nullptr, LogLevel::Warn);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(reports, 2) << "the page came back and ran again";
  EXPECT_EQ(std::count(loads_.begin(), loads_.end(), std::make_pair(std::string("main"), PageLoadEvent::Started)), 2)
      << "the page-load hook sees the load again";
  EXPECT_TRUE(log->has("shell::gtk: the web process of webview `main` ended: the program ended it"));
}

TEST_F(GtkBackendTest, DialogsAreOwnedByTheirWindowAndAnsweredWhenItGoes) {
  auto dialogs = std::make_unique<plugins::DialogPlugin>(plugins::gtk_dialog_provider());
  auto* plugin = dialogs.get();
  builder_.plugin(std::move(dialogs));
  page("/index.html", kPrelude + R"(<script>guard(async () => {
    await report({});
    window.__confirmed = confirm('Discard changes?');
  });</script>)");
  page("/other.html", "<!doctype html>");
  std::optional<CommandAnswer> chooser_answer;
  std::optional<bool> confirmed;
  GtkWindow* main_window = nullptr;
  std::vector<GtkWindow*> seen;
  bool modal = false;
  bool chooser_seen = false;
  std::size_t left_after_close = 99;
  on_report_ = [&](CommandCall&) {
    auto window = app_->window("main");
    main_window = static_cast<GtkWindow*>(gtk::native_window(*window));
    CommandCall call;
    call.name = "plugin:dialog|open";
    call.webview = window->webview();
    call.payload = json{{"options", {{"title", "Open plans"}}}};
    call.responder = std::make_shared<Responder>([&](CommandAnswer a) { chooser_answer = a; });
    ASSERT_TRUE(plugin->handle("open", call));
    plugin->ask_confirm("Replace the file?", [&](bool yes) { confirmed = yes; }, window->webview());
    // The chooser, the confirmation and the page's confirm(): three dialogs over main.
    poll_until([&] {
      seen = dialogs_over(main_window);
      if (seen.size() < 3) return false;
      modal = std::all_of(seen.begin(), seen.end(), [](GtkWindow* w) { return gtk_window_get_modal(w); });
      chooser_seen = std::any_of(seen.begin(), seen.end(), [](GtkWindow* w) { return GTK_IS_FILE_CHOOSER(w); });
      app_->window("main")->request_close();
      // "other" keeps the loop running; every dialog must be gone with main.
      poll_until([&] {
        if (!chooser_answer || !confirmed) return false;
        left_after_close = 0;
        GList* all = gtk_window_list_toplevels();
        for (GList* w = all; w; w = w->next)
          if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) ++left_after_close;
        g_list_free(all);
        if (left_after_close != 0) return false;
        app_->exit(0);
        return true;
      });
      return true;
    });
  };
  build({{.label = "main", .url = "index.html", .title = "main-window"},
         {.label = "other", .url = "other.html", .title = "other-window"}});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(chooser_seen);
  ASSERT_TRUE(chooser_answer);
  EXPECT_TRUE(chooser_answer->ok);
  EXPECT_EQ(chooser_answer->json, "null") << "a chooser whose window went is cancelled";
  ASSERT_TRUE(confirmed);
  EXPECT_FALSE(*confirmed);
  EXPECT_EQ(left_after_close, 0u);
}


TEST_F(GtkBackendTest, AFileDraggedFromAnotherProgramIsDropped) {
  if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is needed to move the pointer";
  namespace fs = std::filesystem;
  const fs::path root = fs::canonical(fs::temp_directory_path()) / ("pv-xdnd-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::ofstream(root / "house.pvd") << "{}";
  const std::string house = (root / "house.pvd").string();

  allowed_ = {{"plugin:event|listen", {"main"}, {}, true, std::nullopt}};
  builder_.plugin(std::make_unique<plugins::FsPlugin>());
  page("/index.html", kPrelude + kListener + R"(<script>guard(async () => {
    await listenAll(['drag-enter', 'drag-over', 'drag-leave', 'drag-drop'], (m) => {
      if (m.event === 'drag-drop') report({ heard, href: location.href });
    });
    await api.invoke('listening', {});
  });</script>)");
  std::thread dragger;
  bool source_ready = false;
  commands_ = [&](CommandCall& call) {
    if (call.name != "listening") return false;
    call.responder->resolve_json("null");
    // The other program's window sits at (1300, 700); the pointer carries the file from
    // there to (400, 300) in this window in steps, each applied before the next.
    dragger = std::thread([&] {
      const std::string command = std::string(PV_DRAG_SOURCE) + " 1300 700 file://" + house;
      FILE* source = ::popen(command.c_str(), "r");
      if (source == nullptr) return;
      char line[64] = {};
      source_ready = std::fgets(line, sizeof line, source) != nullptr && std::string(line) == "ready\n";
      if (source_ready) {
        auto move = [](int x, int y) {
          std::system(("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " > /dev/null 2>&1").c_str());
        };
        move(1400, 800);
        std::system("xdotool mousedown 1 > /dev/null 2>&1");
        for (int step = 1; step <= 30; ++step) move(1400 - step * 1000 / 30, 800 - step * 500 / 30);
        move(401, 301);
        move(400, 300);
        std::system("xdotool mouseup 1 > /dev/null 2>&1");
      }
      ::pclose(source);  // the source ends with its drag
    });
    return true;
  };
  build({{.label = "main", .url = "index.html", .title = "main-window", .width = 800, .height = 600}});
  const int code = run();
  if (dragger.joinable()) dragger.join();
  fs::remove_all(root);
  ASSERT_TRUE(source_ready) << "the drag source did not start";
  ASSERT_EQ(code, 0) << "no drop reached the page";
  ASSERT_FALSE(report_.contains("error")) << report_.dump();
  const auto& heard = report_["heard"];
  ASSERT_GE(heard.size(), 2u) << heard.dump();
  EXPECT_EQ(heard.front()[0], "drag-enter") << heard.dump();
  EXPECT_EQ(heard.front()[1]["paths"], json::array({house}));
  EXPECT_EQ(heard.back()[0], "drag-drop");
  EXPECT_EQ(heard.back()[1]["paths"], json::array({house}));
  EXPECT_EQ(heard.back()[1]["position"], json::parse(R"({"x": 400.0, "y": 300.0})")) << "the window stands at (0, 0)";
  for (std::size_t i = 1; i + 1 < heard.size(); ++i) EXPECT_EQ(heard[i][0], "drag-over") << heard.dump();
  EXPECT_EQ(report_["href"], "plovencade://localhost/index.html");
  auto scope = app_->state().try_get<plugins::FsScope>();
  ASSERT_TRUE(scope);
  EXPECT_TRUE(scope->is_allowed(house));
}

}  // namespace
