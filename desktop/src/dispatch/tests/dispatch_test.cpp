#include "pv/dispatch/invoke_handler.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "pv/automation/automation.hpp"
#include "pv/dispatch/cli_file_arg.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/app.hpp"
#include "pv/shell/headless/headless_backend.hpp"

namespace pv::dispatch {
namespace {

using shell::CommandAnswer;
using shell::CommandCall;

struct Answer {
  bool returned = false;  // what invoke_handler returned
  CommandAnswer answer;
  std::thread::id answered_on;
};

// An application on the headless backend with the dispatcher installed; calls are made
// on the test thread, which stands for the main thread.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { build(nullptr); }

  void build(std::shared_ptr<CliFileArgState> cli) {
    shell::AppBuilder builder;
    builder.invoke_handler(invoke_handler);
    builder.plugin(std::make_unique<shell::plugins::FsPlugin>());
    builder.state().manage(automation::create_automation_state(false));
    if (cli) builder.state().manage(cli);
    shell::ShellContext context;
    auto backend = std::make_unique<shell::headless::HeadlessBackend>();
    backend_ = backend.get();
    auto built = shell::App::build(std::move(builder), std::move(context), std::move(backend));
    ASSERT_TRUE(built) << built.error();
    app_ = std::move(built).value();
  }

  Answer call(const std::string& name, shell::Payload payload, const std::string& window = "main") {
    auto done = std::make_shared<std::promise<std::pair<CommandAnswer, std::thread::id>>>();
    CommandCall c;
    c.name = name;
    c.webview = backend_->webview_for(*app_, window);
    c.payload = std::move(payload);
    c.responder = std::make_shared<shell::Responder>([done](CommandAnswer a) {
      done->set_value({std::move(a), std::this_thread::get_id()});
    });
    auto responder = c.responder;
    Answer out;
    out.returned = invoke_handler(c);
    if (!out.returned) {
      EXPECT_FALSE(responder->answered()) << name << ": an unknown name is left to the shell";
      return out;
    }
    auto future = done->get_future();
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << name << " was never answered";
      return out;
    }
    std::tie(out.answer, out.answered_on) = future.get();
    return out;
  }

  Answer call_json(const std::string& name, const std::string& args, const std::string& window = "main") {
    return call(name, nlohmann::json::parse(args), window);
  }

  std::unique_ptr<shell::App> app_;
  shell::headless::HeadlessBackend* backend_ = nullptr;
};

std::string rejected(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

TEST_F(Dispatch, NamesMatchExactly) {
  for (const char* name : {"Save_project_atomic", "save_project_atomic ", "save_project",
                           "save_project_atomicX", "", "engine_", "SAVE_PROJECT_ATOMIC"}) {
    auto a = call_json(name, R"({"path":"/tmp/x.pvd","contents":""})");
    EXPECT_FALSE(a.returned) << '"' << name << '"';
  }
  EXPECT_EQ(shell::command_not_found_text("save_project "), "Command save_project  not found");
  EXPECT_EQ(command_names().size(), 33u);
  for (auto name : command_names()) {
    auto a = call(std::string(name), nlohmann::json::object());
    EXPECT_TRUE(a.returned) << name;
  }
}

struct ArgCase {
  std::string name;
  std::string command;
  std::string args;
  std::string error;  // empty: the arguments pass (whatever the command then answers)
};

TEST_F(Dispatch, ArgumentKindsAndTheirRefusals) {
  const std::string sdk = R"("rootPath":"/r","relativePath":"a.dxf","contents":"c","expectedManifest":"m","manifest":"m","maxManifestBytes":1)";
  const std::vector<ArgCase> cases = {
      {"missing key", "save_project_atomic", "{}",
       "invalid args `path` for command `save_project_atomic`: command save_project_atomic missing required key path"},
      {"not an object", "save_project_atomic", "[1,2]",
       "invalid args `path` for command `save_project_atomic`: command save_project_atomic missing required key path"},
      {"integer for a string, later keys not read", "save_project_atomic", R"({"path":5,"contents":7})",
       "invalid args `path` for command `save_project_atomic`: invalid type: integer `5`, expected a string"},
      {"null for a string", "save_project_atomic", R"({"path":null})",
       "invalid args `path` for command `save_project_atomic`: invalid type: null, expected a string"},
      {"second key missing", "save_project_atomic", R"({"path":"/tmp/a.pvd"})",
       "invalid args `contents` for command `save_project_atomic`: command save_project_atomic missing required key contents"},
      {"keys are case-sensitive", "save_project_atomic", R"({"Path":"/tmp/a.pvd","contents":""})",
       "invalid args `path` for command `save_project_atomic`: command save_project_atomic missing required key path"},
      {"map and sequence", "save_project_atomic", R"({"path":{},"contents":""})",
       "invalid args `path` for command `save_project_atomic`: invalid type: map, expected a string"},
      {"boolean", "engine_array_key_for_type", R"({"memberType":true})",
       "invalid args `memberType` for command `engine_array_key_for_type`: invalid type: boolean `true`, expected a string"},
      {"sequence for a string", "engine_array_key_for_type", R"({"memberType":[]})",
       "invalid args `memberType` for command `engine_array_key_for_type`: invalid type: sequence, expected a string"},
      {"first of two strings missing", "engine_valid_tconnect_pair", R"({"supportingType":5})",
       "invalid args `supportedType` for command `engine_valid_tconnect_pair`: command engine_valid_tconnect_pair missing required key supportedType"},
      {"optional string absent", "engine_reconcile_route", R"({"kind":"bearing"})", ""},
      {"optional string null", "engine_reconcile_route", R"({"kind":"bearing","supportedType":null})", ""},
      {"optional string wrong type", "engine_reconcile_route", R"({"kind":"bearing","supportedType":1.5})",
       "invalid args `supportedType` for command `engine_reconcile_route`: invalid type: floating point `1.5`, expected a string"},
      {"record value is judged by its decoder", "engine_reconcile_joist_bearing", R"({"input":null})",
       "invalid args `input` for command `engine_reconcile_joist_bearing`: invalid type: null, expected struct JoistBearingInput"},
      {"record missing", "engine_reconcile_joist_bearing", "{}",
       "invalid args `input` for command `engine_reconcile_joist_bearing`: command engine_reconcile_joist_bearing missing required key input"},
      {"u64 largest", "save_detail_source", "{" + sdk + R"(,"maxFileBytes":18446744073709551615})", ""},
      {"u64 beyond range is a float", "save_detail_source", "{" + sdk + R"(,"maxFileBytes":18446744073709551616})",
       "invalid args `maxFileBytes` for command `save_detail_source`: invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {"u64 negative", "save_detail_source", "{" + sdk + R"(,"maxFileBytes":-1})",
       "invalid args `maxFileBytes` for command `save_detail_source`: invalid value: integer `-1`, expected u64"},
      {"u64 exponent", "save_detail_source", "{" + sdk + R"(,"maxFileBytes":1e3})",
       "invalid args `maxFileBytes` for command `save_detail_source`: invalid type: floating point `1000.0`, expected u64"},
      {"optional string null passes", "save_detail_source", "{" + sdk + R"(,"expectedDxf":null,"maxFileBytes":1})", ""},
      {"optional string of another type", "save_detail_source", "{" + sdk + R"(,"expectedDxf":7,"maxFileBytes":1})",
       "invalid args `expectedDxf` for command `save_detail_source`: invalid type: integer `7`, expected a string"},
      {"string list of strings", "detail_folders_kept_linked", R"({"rootPaths":["a","b"]})", ""},
      {"string list element", "detail_folders_kept_linked", R"({"rootPaths":["a",1]})",
       "invalid args `rootPaths` for command `detail_folders_kept_linked`: invalid type: integer `1`, expected a string"},
      {"string list not an array", "detail_folders_kept_linked", R"({"rootPaths":"a"})",
       "invalid args `rootPaths` for command `detail_folders_kept_linked`: invalid type: string \"a\", expected a sequence"},
      {"session absent", "automation_host_ready", R"({"registrationId":"r"})", ""},
      {"session null", "automation_host_ready", R"({"registrationId":"r","session":null})", ""},
      {"session not an object", "automation_host_ready", R"({"registrationId":"r","session":"s"})",
       "invalid args `session` for command `automation_host_ready`: invalid type: string \"s\", expected struct Session"},
      {"optional boolean of another type", "automation_host_reply",
       R"({"registrationId":"r","deliveryId":"d","response":null,"releaseCurrentOwner":"yes"})",
       "invalid args `releaseCurrentOwner` for command `automation_host_reply`: invalid type: string \"yes\", expected a boolean"},
      {"JSON value null is a value", "automation_host_reply",
       R"({"registrationId":"r","deliveryId":"d","response":null})", ""},
      {"JSON value missing", "automation_host_reply", R"({"registrationId":"r","deliveryId":"d"})",
       "invalid args `response` for command `automation_host_reply`: command automation_host_reply missing required key response"},
      {"channel", "automation_host_register", R"({"channel":{"$channel":"c1"},"buildMarker":"b"})", ""},
      {"not a channel", "automation_host_register", R"({"channel":"c1","buildMarker":"b"})",
       "invalid args `channel` for command `automation_host_register`: invalid type: string \"c1\", expected a message channel"},
  };
  for (const auto& c : cases) {
    auto a = call_json(c.command, c.args);
    ASSERT_TRUE(a.returned) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(a.answer.json.rfind("\"invalid args", 0), std::string::npos) << c.name << ": " << a.answer.json;
    } else {
      EXPECT_FALSE(a.answer.ok) << c.name;
      EXPECT_EQ(a.answer.json, rejected(c.error)) << c.name;
    }
  }
}

TEST_F(Dispatch, EngineBridge) {
  struct Case {
    std::string name;
    std::string command;
    std::string args;
    bool ok;
    std::string answer;  // the exact JSON text of the answer
  };
  const std::vector<Case> cases = {
      {"empty type is valid", "engine_valid_tconnect_pair", R"({"supportedType":"","supportingType":"wall"})", true,
       "true"},
      {"wall on column", "engine_valid_tconnect_pair", R"({"supportedType":"column","supportingType":"wall"})", true,
       "false"},
      {"first key missing", "engine_valid_tconnect_pair", R"({"supportingType":5})", false,
       rejected("invalid args `supportedType` for command `engine_valid_tconnect_pair`: command "
                "engine_valid_tconnect_pair missing required key supportedType")},
      {"case-sensitive type", "engine_array_key_for_type", R"({"memberType":"Beam"})", true, "null"},
      {"type as a number", "engine_array_key_for_type", R"({"memberType":5})", false,
       rejected("invalid args `memberType` for command `engine_array_key_for_type`: invalid type: integer `5`, "
                "expected a string")},
      {"blocked pair", "engine_blocklist_reason", R"({"supportingType":"wall","kind":"pointLoad"})", true,
       R"("Wall design accepts uniform line loads only; concentrated loads need a header or beam.")"},
      {"open pair", "engine_blocklist_reason", R"({"supportingType":"wall","kind":"distributedLoad"})", true, "null"},
      {"route without supported type", "engine_reconcile_route", R"({"kind":"bearing"})", true, R"("noChange")"},
      {"route with null", "engine_reconcile_route", R"({"kind":"x","supportedType":null})", true, R"("noChange")"},
      {"unreachable route", "engine_reconcile_route", R"({"kind":"bearing","supportedType":"slab"})", true,
       R"("unreachable")"},
      {"column above beam", "engine_reconcile_route", R"({"kind":"linkedBeam","supportedType":"column"})", true,
       R"("columnAboveBeam")"},
      {"record null", "engine_reconcile_joist_bearing", R"({"input":null})", false,
       rejected("invalid args `input` for command `engine_reconcile_joist_bearing`: invalid type: null, expected "
                "struct JoistBearingInput")},
      {"record too short", "engine_reconcile_joist_bearing", R"({"input":[]})", false,
       rejected("invalid args `input` for command `engine_reconcile_joist_bearing`: invalid length 0, expected "
                "struct JoistBearingInput with 14 elements")},
      {"record decoded and answered", "engine_reconcile_floor_roof_system",
       R"({"input":{"recordId":"c1","supportingId":"b1","supportedId":"f1","supporterNext":[0,0,50,0],"polygon":[],"bearingEdges":[],"extra":{"any":1}}})",
       true, R"("noChange")"},
      {"cascade without input", "engine_cascade_joists", "{}", false,
       rejected("invalid args `input` for command `engine_cascade_joists`: command engine_cascade_joists missing "
                "required key input")},
  };
  for (const auto& c : cases) {
    auto a = call_json(c.command, c.args);
    EXPECT_EQ(a.answer.ok, c.ok) << c.name << ": " << a.answer.json;
    EXPECT_EQ(a.answer.json, c.answer) << c.name;
  }
  auto bytes = call("engine_reconcile_joist_bearing", shell::Bytes{1});
  EXPECT_EQ(bytes.answer.json, rejected("invalid args `input` for command `engine_reconcile_joist_bearing`: command "
                                        "engine_reconcile_joist_bearing expected a value for key input but the IPC "
                                        "call used a bytes payload"));
}

// Record arguments: the decoder's reason reaches the page unchanged under the key
// `input`, and a result that is not finite is still an answer.
TEST_F(Dispatch, EngineRecordsThroughTheBridge) {
  const auto joist = nlohmann::json::parse(
      R"({"recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"j1","joist":{"x":100,"y":20,"w":150,"h":160,"rotated":true,"supports":[{"posFt":1},{"posFt":9},{"posFt":17}],"lengthFeet":15,"numSpans":2},"joistId":"j1","joistTag":"J1","joistArrayKey":"joists","supporterNext":{"x1":130,"y1":0,"x2":130,"y2":200},"supporterNextTag":"B1","supporterNextLen":{"combinedBeam":20},"supporterPrev":{"x1":130,"y1":10,"x2":130,"y2":180}})");
  const std::vector<std::string> order = {"recordId", "reaction", "supportingId", "supportedId", "joist",
                                          "joistId", "joistTag", "joistArrayKey", "joistLeftOverhang",
                                          "joistRightOverhang", "supporterNext", "supporterNextTag",
                                          "supporterNextLen", "supporterPrev"};
  auto as_array = [&](std::size_t n) {
    auto a = nlohmann::json::array();
    for (const auto& k : order) a.push_back(joist.contains(k) ? joist[k] : nlohmann::json());
    while (a.size() > n) a.erase(a.size() - 1);
    while (a.size() < n) a.push_back(1);
    return a;
  };
  auto without = [&](const char* key) {
    auto o = joist;
    o.erase(key);
    return o;
  };
  auto with = [&](const char* key, nlohmann::json v) {
    auto o = joist;
    o[key] = std::move(v);
    return o;
  };
  const auto column = nlohmann::json::parse(
      R"({"recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"col1","recordTargetRatio":0.4,"colX":50,"colY":3,"colTag":"C1","colId":"col1","colArrayKey":"columns","colLinkedBeamId":"b1","beamNext":{"x1":0,"y1":0,"x2":100,"y2":0},"beamNextTag":"B1","beamPrev":{"x1":0,"y1":10,"x2":100,"y2":10},"thresholdPx":20,"translateTarget":{"x":1,"y":2}})");
  auto column_with = [&](nlohmann::json x, nlohmann::json y) {
    auto o = column;
    o["colX"] = std::move(x);
    o["colY"] = std::move(y);
    return o;
  };
  struct Case {
    std::string name;
    std::string command;
    nlohmann::json input;
    std::string error;     // the reason after the argument-error prefix; empty: answered
    std::string contains;  // in the answer when it succeeds
  };
  const std::vector<Case> cases = {
      {"array of fourteen", "engine_reconcile_joist_bearing", as_array(14), "", "\"pendingDecision\""},
      {"array of thirteen", "engine_reconcile_joist_bearing", as_array(13),
       "invalid length 13, expected struct JoistBearingInput with 14 elements", ""},
      {"array of fifteen", "engine_reconcile_joist_bearing", as_array(15),
       "invalid length 15, expected fewer elements in array", ""},
      {"missing field", "engine_reconcile_joist_bearing", without("supporterPrev"),
       "missing field `supporterPrev`", ""},
      {"extra key of any value", "engine_reconcile_joist_bearing", with("zz", {{"a", {1, nullptr}}}), "",
       "\"pendingDecision\""},
      {"optional tag null", "engine_reconcile_joist_bearing", with("joistTag", nullptr), "", "\"supportedTag\":\"j1\""},
      {"number as a string", "engine_reconcile_column_above_beam", column_with("120", 3),
       "invalid type: string \"120\", expected f64", ""},
      {"an infinite result is written as null", "engine_reconcile_column_above_beam", column_with(1e308, 1e308), "",
       "\"distancePx\":null"},
  };
  for (const auto& c : cases) {
    auto a = call(c.command, nlohmann::json{{"input", c.input}});
    if (!c.error.empty()) {
      EXPECT_FALSE(a.answer.ok) << c.name;
      EXPECT_EQ(a.answer.json, rejected("invalid args `input` for command `" + c.command + "`: " + c.error)) << c.name;
    } else {
      EXPECT_TRUE(a.answer.ok) << c.name << ": " << a.answer.json;
      EXPECT_NE(a.answer.json.find(c.contains), std::string::npos) << c.name << ": " << a.answer.json;
      EXPECT_TRUE(nlohmann::json::accept(a.answer.json)) << c.name;
    }
  }
}

TEST_F(Dispatch, TaskArmsAnswerFromTheSharedPool) {
  const std::vector<ArgCase> cases = {
      {"negative copies", "backup_project_file", R"({"path":"/tmp/a.pvd","copies":-1})",
       "invalid args `copies` for command `backup_project_file`: invalid value: integer `-1`, expected u32"},
      {"copies beyond u32", "backup_project_file", R"({"path":"/tmp/a.pvd","copies":4294967296})",
       "invalid args `copies` for command `backup_project_file`: invalid value: integer `4294967296`, expected u32"},
      {"copies as a fraction", "backup_project_file", R"({"path":"/tmp/a.pvd","copies":3.0})",
       "invalid args `copies` for command `backup_project_file`: invalid type: floating point `3.0`, expected u32"},
      {"copies as a string", "backup_project_file", R"({"path":"/tmp/a.pvd","copies":"3"})",
       "invalid args `copies` for command `backup_project_file`: invalid type: string \"3\", expected u32"},
      {"path first", "backup_project_file", R"({"copies":-1})",
       "invalid args `path` for command `backup_project_file`: command backup_project_file missing required key path"},
      {"largest u32", "backup_project_file", R"({"path":"/nonexistent/a.pvd","copies":4294967295})", ""},
      {"retention days", "prune_autosaves", R"({"retentionDays":-3,"keepFolders":[]})",
       "invalid args `retentionDays` for command `prune_autosaves`: invalid value: integer `-3`, expected u32"},
      {"keep folders", "prune_autosaves", R"({"retentionDays":3,"keepFolders":[null]})",
       "invalid args `keepFolders` for command `prune_autosaves`: invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    auto a = call_json(c.command, c.args);
    ASSERT_TRUE(a.returned) << c.name;
    EXPECT_NE(a.answered_on, std::this_thread::get_id()) << c.name << ": answered inside the call";
    if (c.error.empty()) {
      EXPECT_EQ(a.answer.json.rfind("\"invalid args", 0), std::string::npos) << c.name << ": " << a.answer.json;
    } else {
      EXPECT_EQ(a.answer.json, rejected(c.error)) << c.name;
    }
  }
}

TEST_F(Dispatch, BytesPayloadFailsTheFirstPayloadArgument) {
  const shell::Bytes body = {1, 2, 3};
  auto a = call("save_project_atomic", body);
  EXPECT_EQ(a.answer.json,
            rejected("invalid args `path` for command `save_project_atomic`: command save_project_atomic "
                     "expected a value for key path but the IPC call used a bytes payload"));
  a = call("engine_reconcile_route", body);
  EXPECT_EQ(a.answer.json,
            rejected("invalid args `kind` for command `engine_reconcile_route`: command engine_reconcile_route "
                     "expected a value for key kind but the IPC call used a bytes payload"));
  a = call("backup_project_file", body);
  EXPECT_EQ(a.answer.json,
            rejected("invalid args `path` for command `backup_project_file`: command backup_project_file "
                     "expected a value for key path but the IPC call used a bytes payload"));
  // Commands that read nothing from the payload still run.
  for (const char* name : {"get_system_info", "automation_launch_status"}) {
    a = call(name, body);
    EXPECT_EQ(a.answer.json.find("bytes payload"), std::string::npos) << name;
  }
}

TEST_F(Dispatch, FileCommandsUseTheRunTimeScope) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pv-dispatch-XXXXXX").string();
  const std::filesystem::path dir = std::filesystem::canonical(::mkdtemp(pattern.data()));
  const std::string target = (dir / "house.pvd").string();
  const std::string args = nlohmann::json{{"path", target}, {"contents", "{\"v\":1}"}}.dump();
  auto a = call_json("save_project_atomic", args);
  EXPECT_FALSE(a.answer.ok) << "outside the save roots and not granted: " << a.answer.json;
  EXPECT_FALSE(std::filesystem::exists(target));

  ASSERT_TRUE(app_->state().get<shell::plugins::FsScope>().allow_directory(dir, true).ok());
  a = call_json("save_project_atomic", args);
  EXPECT_EQ(a.answer.json, "null");
  a = call_json("backup_project_file", nlohmann::json{{"path", target}, {"copies", 2}}.dump());
  EXPECT_EQ(a.answer.json, R"({"created":true})");
  EXPECT_NE(a.answered_on, std::this_thread::get_id());
  EXPECT_TRUE(std::filesystem::exists(dir / "house (Backup 1).pvd"));
  std::filesystem::remove_all(dir);
}

TEST_F(Dispatch, CliFileArgIsTakenOnce) {
  auto a = call("get_cli_file_arg", nlohmann::json::object());
  EXPECT_EQ(a.answer.json,
            rejected("invalid args `state` for command `get_cli_file_arg`: state for key state of command "
                     "get_cli_file_arg was never registered"));
  auto state = std::make_shared<CliFileArgState>();
  state->display_path = "/home/u/Documents/house \"1\".pvd";
  build(state);
  a = call("get_cli_file_arg", shell::Bytes{});
  EXPECT_TRUE(a.answer.ok);
  EXPECT_EQ(a.answer.json, R"("/home/u/Documents/house \"1\".pvd")");
  a = call("get_cli_file_arg", nlohmann::json::object());
  EXPECT_EQ(a.answer.json, "null");
}

TEST_F(Dispatch, CliFileProblemIsTakenOnce) {
  auto state = std::make_shared<CliFileArgState>();
  state->problems = {CliFileProblem{"/home/u/house \"1\".pvd", "unreadable", "Input/output error"},
                     CliFileProblem{"/home/u/plans", "folder", ""}};
  build(state);
  auto a = call("get_cli_file_problem", nlohmann::json::object());
  EXPECT_EQ(a.answer.json, R"([{"path":"/home/u/house \"1\".pvd","reason":"unreadable","detail":"Input/output error"},)"
                           R"({"path":"/home/u/plans","reason":"folder","detail":""}])");
  a = call("get_cli_file_problem", nlohmann::json::object());
  EXPECT_EQ(a.answer.json, "null");
  EXPECT_EQ(call("get_cli_file_arg", nlohmann::json::object()).answer.json, "null") << "the path is apart";
}

// A context handed in at start-up without a file-system scope: the file commands refuse,
// the program goes on.
TEST(DispatchContext, FileCommandsWithoutAScopeAreRefused) {
  const auto handler = invoke_handler_with(std::make_shared<const CommandContext>());
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"save_project_atomic", R"({"path":"/tmp/a.pvd","contents":""})"},
      {"backup_project_file", R"({"path":"/tmp/a.pvd","copies":1})"},
      {"prune_autosaves", R"({"retentionDays":1,"keepFolders":[]})"},
      {"keep_detail_folder_linked", R"({"rootPath":"/tmp"})"},
      {"detail_folders_kept_linked", R"({"rootPaths":[]})"},
  };
  for (const auto& [name, args] : calls) {
    auto done = std::make_shared<std::promise<CommandAnswer>>();
    CommandCall c;
    c.name = name;
    c.payload = nlohmann::json::parse(args);
    c.responder = std::make_shared<shell::Responder>([done](CommandAnswer a) { done->set_value(std::move(a)); });
    ASSERT_TRUE(handler(c)) << name;
    const auto answer = done->get_future().get();
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.json, rejected("the file-system scope was never registered")) << name;
  }
}

}  // namespace
}  // namespace pv::dispatch
