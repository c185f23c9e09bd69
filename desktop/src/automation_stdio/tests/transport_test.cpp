// Dispatch, delivery, detach and the host commands on a transport without threads.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "pv/automation/commands.hpp"
#include "pv/automation/intake.hpp"
#include "pv/automation/stdio.hpp"
#include "pv/shell/log.hpp"
#include "test_support.hpp"

namespace pv::automation {
namespace {

using nlohmann::json;
using testing::describe;
using testing::RecordingChannel;

constexpr const char* kLaunch = "42-1767225600123456700";
const Caller kMain{"main", "main"};

std::string req(const std::string& id, const std::string& session = "s1", const std::string& payload = "{}") {
  return R"({"version":1,"requestId":")" + id + R"(","sessionId":")" + session +
         R"(","contextId":"c1","expectedRevision":0,"operation":"op","payload":)" + payload + "}";
}

Session session(const std::string& id = "s1", std::uint64_t revision = 0) {
  return Session{id, "c1", revision, 0, "main", {}};
}

json reply_for(const std::string& request_id, const Session& s, const std::string& op = "op") {
  return json{{"version", 1},         {"requestId", request_id},
              {"operation", op},      {"status", "completed"},
              {"beforeRevision", 0},  {"afterRevision", s.revision},
              {"authoredRevision", s.authoredRevision},
              {"committed", false},   {"affectedIds", json::array()},
              {"diagnostics", json::array()},
              {"session", session_to_json(s)}};
}

class Transport : public ::testing::Test {
 protected:
  Transport() : state(create_automation_state(true, load_automation_limits(), kLaunch)) {
    auto t = state->lock();
    receiver = std::move(*t->outputReceiver);
    t->outputReceiver.reset();
  }

  // Every line in the output channel so far, as text with its copies. A marker line
  // sent behind them ends the walk.
  std::vector<std::string> lines() {
    {
      auto t = state->lock();
      EXPECT_EQ(t->outputSender.try_send(OutputLine{"end-of-test-walk", 0}), SendResult::Sent);
    }
    std::vector<std::string> out;
    for (;;) {
      auto line = receiver.recv();
      if (!line || (line->value.is_string() && line->value == "end-of-test-walk")) return out;
      out.push_back(std::to_string(line->copies) + "*" + testing::line_text(*line));
    }
  }

  std::string registration() {
    auto r = automation_host_register(kMain, *state, channel, load_automation_limits().buildMarker);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? json::parse(r.value())["registrationId"].get<std::string>() : "";
  }

  Batch feed(const std::string& line) {
    auto t = state->lock();
    Batch b = accept_request_line(t->core, line);
    deliver_outbound(*t, Batch(b));
    return b;
  }

  std::shared_ptr<AutomationState> state;
  OutputReceiver receiver{nullptr};
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
};

TEST_F(Transport, IdentifiersAndRegistrationResult) {
  auto r = automation_host_register(kMain, *state, channel, "plovencade-qa-stdio-v1");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), std::string(R"({"version":1,"enabled":true,"launchId":")") + kLaunch +
                           R"(","registrationId":")" + kLaunch +
                           R"(:1","windowLabel":"main","capabilities":["atomic-owner-release-v1"]})");
  EXPECT_EQ(make_launch_id(4120, static_cast<Uint128>(1767225600123456700ULL)), "4120-1767225600123456700");
  EXPECT_EQ(uint128_text(static_cast<Uint128>(std::numeric_limits<std::uint64_t>::max()) * 1000u),
            "18446744073709551615000");
  auto fresh = create_automation_state(false);
  auto t = fresh->lock();
  EXPECT_FALSE(t->core.enabled);
  EXPECT_TRUE(t->outputReceiver.has_value());
  EXPECT_EQ(t->core.launchId.substr(0, t->core.launchId.find('-')), std::to_string(getpid()));
}

TEST_F(Transport, DispatchAnswersOtherSessionsThenHandsOutOne) {
  const std::string reg = registration();
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, session()).ok());
  {
    auto t = state->lock();
    t->core.session = session("s1");
    enqueue_request(t->core.queue, PendingRequest{*read_request(req("a", "other"))});
    enqueue_request(t->core.queue, PendingRequest{*read_request(req("b"))});
    const auto d = describe(dispatch_next_request(t->core));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].substr(0, 7), "line*1:");
    EXPECT_NE(d[0].find(R"("code":"SESSION_CONFLICT")"), std::string::npos);
    EXPECT_NE(d[0].find(R"("requestId":"a","status":"conflict")"), std::string::npos);
    EXPECT_NE(d[1].find(std::string(R"("deliveryId":")") + kLaunch + ":1:1"), std::string::npos) << d[1];
    EXPECT_TRUE(describe(dispatch_next_request(t->core)).empty()) << "a request is in flight";
  }
}

TEST_F(Transport, InactiveDispatchFailsEverythingPending) {
  auto t = state->lock();
  t->core.inFlight = PendingRequest{*read_request(req("f"))};
  enqueue_request(t->core.queue, PendingRequest{*read_request(req("q1"))});
  enqueue_request(t->core.queue, PendingRequest{*read_request(req("q2"))});
  t->core.closed = true;
  const auto d = describe(dispatch_next_request(t->core));
  ASSERT_EQ(d.size(), 3u);
  EXPECT_NE(d[0].find(R"("code":"AUTOMATION_DISABLED","message":"The owner may have committed; reconcile before retrying.")"),
            std::string::npos);
  EXPECT_NE(d[0].find("outcome-unknown"), std::string::npos);
  EXPECT_NE(d[2].find(R"("requestId":"q2","status":"cancelled")"), std::string::npos);
}

TEST_F(Transport, ExhaustedDeliveryNumberDetachesTerminally) {
  const std::string reg = registration();
  {
    auto t = state->lock();
    t->core.session = session();
    t->core.deliverySeq = std::numeric_limits<std::uint64_t>::max();
    enqueue_request(t->core.queue, PendingRequest{*read_request(req("x"))});
    const auto d = describe(dispatch_next_request(t->core));
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NE(d[0].find(R"("code":"DELIVERY_ID_EXHAUSTED")"), std::string::npos);
    EXPECT_NE(d[0].find("cancelled"), std::string::npos);
    EXPECT_EQ(d[1], "host:" + std::string(R"({"type":"retire","registrationId":")") + reg +
                        R"(","reason":"DELIVERY_ID_EXHAUSTED"})");
    EXPECT_EQ(d[2], std::string(R"(line*1:{"launchId":")") + kLaunch +
                        R"(","reason":"DELIVERY_ID_EXHAUSTED","terminal":true,"type":"detached","version":1})");
    EXPECT_TRUE(t->core.closed);
  }
}

TEST_F(Transport, DetachWithNothingPendingOnlyReportsIt) {
  auto t = state->lock();
  const auto d = describe(detach(t->core, "HOST_UNREGISTERED", false));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NE(d[0].find(R"("terminal":false,"type":"detached")"), std::string::npos);
  EXPECT_FALSE(t->core.closed);
}

TEST_F(Transport, BackpressureIsATerminalFailureThatKeepsTheFirstCode) {
  auto small = create_automation_state(true, load_automation_limits(), kLaunch);
  auto t = small->lock();
  OutputChannel two = make_output_channel(2);
  t->outputSender = std::move(two.sender);
  Batch batch;
  for (int i = 0; i < 3; ++i) batch.emplace_back(detached_record(kLaunch, "X" + std::to_string(i), false));
  deliver_outbound(*t, std::move(batch));
  EXPECT_EQ(read_terminal_reason(*t->terminalReason), "OUTPUT_BACKPRESSURE");
  EXPECT_TRUE(t->core.closed);
  record_terminal_failure(*t, "HOST_CHANNEL_LOST");
  EXPECT_EQ(read_terminal_reason(*t->terminalReason), "OUTPUT_BACKPRESSURE");
  EXPECT_EQ(testing::line_text(*two.receiver.recv()), std::string(R"({"launchId":")") + kLaunch +
                                                          R"(","reason":"X0","terminal":false,"type":"detached","version":1})");
}

TEST_F(Transport, LifecycleEvents) {
  // No host: nothing is written and queued requests stay.
  feed(req("q1"));
  notify_lifecycle(*state, "HOST_RELOADED");
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(state->lock()->core.queue.size(), 1u);

  const std::string reg = registration();
  feed(req("q2"));
  notify_lifecycle(*state, "HOST_RELOADED");
  const auto out = lines();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(out[0].find(R"("code":"HOST_RELOADED")"), std::string::npos);
  EXPECT_NE(out[1].find(R"("requestId":"q2","status":"cancelled")"), std::string::npos);
  EXPECT_NE(out[2].find(R"("reason":"HOST_RELOADED","terminal":false)"), std::string::npos);
  EXPECT_EQ(channel->taken().back(), R"({"type":"retire","registrationId":")" + reg + R"(","reason":"HOST_RELOADED"})");
  auto t = state->lock();
  EXPECT_TRUE(t->core.active());
  EXPECT_EQ(t->hostChannel, nullptr);
}

// The page of `main` ended and is loaded no more: what is pending is answered, and every
// later request is refused at once, not left waiting for a host that cannot come.
TEST_F(Transport, TheHostGoneForGood) {
  const std::string reg = registration();
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, session()).ok());
  feed(req("flying"));
  feed(req("waiting"));
  (void)lines();
  notify_host_gone(*state);
  auto out = lines();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], R"(1*{"diagnostics":[{"code":"HOST_GONE","message":"The owner may have committed; reconcile before retrying.","severity":"error"}],"requestId":"flying","status":"outcome-unknown","type":"transport-error","version":1})");
  EXPECT_EQ(out[1], R"(1*{"diagnostics":[{"code":"HOST_GONE","message":"The queued request was not dispatched.","severity":"error"}],"requestId":"waiting","status":"cancelled","type":"transport-error","version":1})");
  EXPECT_EQ(out[2], std::string(R"(1*{"launchId":")") + kLaunch + R"(","reason":"HOST_GONE","terminal":false,"type":"detached","version":1})");
  EXPECT_EQ(channel->taken().back(), R"({"type":"retire","registrationId":")" + reg + R"(","reason":"HOST_GONE"})");

  feed(req("later"));
  feed("not json");
  notify_host_gone(*state);  // told once
  out = lines();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], R"(1*{"diagnostics":[{"code":"HOST_GONE","message":"The page of the main window ended and is not loaded again; start a new launch.","severity":"error"}],"requestId":"later","status":"refused","type":"transport-error","version":1})");
  EXPECT_NE(out[1].find(R"("code":"INVALID_REQUEST")"), std::string::npos) << "a line that is no request is still that";
  {
    auto t = state->lock();
    EXPECT_TRUE(t->core.active()) << "not terminal: standard input still ends the channel";
    EXPECT_TRUE(t->core.queue.empty());
    EXPECT_EQ(t->hostChannel, nullptr);
  }
  // Also without a registered host: the waiting requests can never be served.
  auto fresh = create_automation_state(true, load_automation_limits(), kLaunch);
  OutputReceiver fresh_out{nullptr};
  {
    auto t = fresh->lock();
    fresh_out = std::move(*t->outputReceiver);
    t->outputReceiver.reset();
    Batch b = accept_request_line(t->core, req("queued"));
    deliver_outbound(*t, std::move(b));
  }
  notify_host_gone(*fresh);
  auto first = fresh_out.recv();
  ASSERT_TRUE(first);
  EXPECT_NE(testing::line_text(*first).find(R"("requestId":"queued","status":"cancelled")"), std::string::npos);
  auto second = fresh_out.recv();
  ASSERT_TRUE(second);
  EXPECT_NE(testing::line_text(*second).find(R"("reason":"HOST_GONE","terminal":false)"), std::string::npos);
}

TEST_F(Transport, RetireToAGoneWebviewLosesTheHostChannel) {
  registration();
  channel->accepting = false;
  notify_lifecycle(*state, "WINDOW_DESTROYED");
  auto t = state->lock();
  EXPECT_EQ(read_terminal_reason(*t->terminalReason), "HOST_CHANNEL_LOST");
  EXPECT_TRUE(t->core.closed);
}

TEST_F(Transport, PoisonedLock) {
  registration();
  try {
    auto t = state->lock();
    throw std::runtime_error("fault while the transport is locked");
  } catch (const std::runtime_error&) {
  }
  const Caller calc{"calc-1", "calc-1"};
  struct Case {
    const char* name;
    CommandText result;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"status", automation_launch_status(kMain, *state), "TRANSPORT_LOCK"},
      {"status, wrong window first", automation_launch_status(calc, *state), "WRONG_WINDOW"},
      {"register, wrong window first", automation_host_register(calc, *state, channel, "m"), "WRONG_WINDOW"},
      {"log, wrong window first", automation_log(calc, *state, "warn", "m"), "WRONG_WINDOW"},
      {"register", automation_host_register(kMain, *state, channel, "m"), "TRANSPORT_LOCK"},
      {"ready, lock first", automation_host_ready(calc, *state, "r", std::nullopt), "TRANSPORT_LOCK"},
      {"unregister, lock first", automation_host_unregister(calc, *state, "r"), "TRANSPORT_LOCK"},
      {"reply, lock first", automation_host_reply(calc, *state, "r", "d", nullptr, false), "TRANSPORT_LOCK"},
      {"log", automation_log(kMain, *state, "warn", "m"), "TRANSPORT_LOCK"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.ok()) << c.name;
    EXPECT_EQ(c.result.error(), c.code) << c.name;
  }
  notify_lifecycle(*state, "HOST_RELOADED");  // does nothing, and does not stop the program
  EXPECT_EXIT(start_automation_threads(*state, StdioEndpoints{0, 1}), ::testing::ExitedWithCode(101),
              "automation state");
}

TEST_F(Transport, RegistrationChecks) {
  const Caller calc{"calc-1", "main"};
  EXPECT_EQ(automation_host_register(calc, *state, channel, "plovencade-qa-stdio-v1").error(), "WRONG_WINDOW");
  EXPECT_EQ(automation_launch_status(Caller{"main", "other"}, *state).error(), "WRONG_WINDOW");
  const std::string first = registration();
  for (const char* marker : {"plovencade-qa-stdio-v2", "plovencade-qa-stdio-v1 ", "Plovencade-qa-stdio-v1", ""}) {
    EXPECT_EQ(automation_host_register(kMain, *state, channel, marker).error(), "BUILD_MARKER_MISMATCH") << marker;
  }
  EXPECT_EQ(state->lock()->core.registrationId, first) << "a refused registration leaves the host in place";
  auto second_channel = std::make_shared<RecordingChannel>();
  auto second = automation_host_register(kMain, *state, second_channel, "plovencade-qa-stdio-v1");
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.value().find(std::string(kLaunch) + ":2"), std::string::npos);
  EXPECT_EQ(channel->taken().back(), R"({"type":"retire","registrationId":")" + first + R"(","reason":"HOST_REPLACED"})");
  const auto out = lines();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find(R"("reason":"HOST_REPLACED","terminal":false)"), std::string::npos);

  state->lock()->core.generation = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(automation_host_register(kMain, *state, channel, "plovencade-qa-stdio-v1").error(), "GENERATION_EXHAUSTED");
  EXPECT_FALSE(state->lock()->core.registrationId.has_value()) << "the replacement stands";
  EXPECT_TRUE(lines().empty()) << "its records are dropped";

  auto disabled = create_automation_state(false, load_automation_limits(), kLaunch);
  EXPECT_EQ(automation_launch_status(kMain, *disabled).value(), "false");
  EXPECT_EQ(automation_host_register(kMain, *disabled, channel, "plovencade-qa-stdio-v1").error(), "AUTOMATION_DISABLED");
  EXPECT_EQ(automation_log(kMain, *disabled, "WARN", "m").value(), "null");
}

TEST_F(Transport, ReadyChecksAndOwnerChanges) {
  const std::string reg = registration();
  EXPECT_EQ(automation_host_ready(kMain, *state, reg + "x", std::nullopt).error(), "STALE_REGISTRATION");
  struct Case {
    const char* name;
    Session s;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"Main", Session{"s1", "c1", 0, 0, "Main", {}}, false},
      {"main and a blank", Session{"s1", "c1", 0, 0, "main ", {}}, false},
      {"blank session id", Session{"   ", "c1", 0, 0, "main", {}}, false},
      {"blank context id", Session{"s1", "\u3000", 0, 0, "main", {}}, false},
      {"revision 2^53", Session{"s1", "c1", 9007199254740992ULL, 0, "main", {}}, false},
      {"authored 2^53", Session{"s1", "c1", 0, 9007199254740992ULL, "main", {}}, false},
      {"revision 2^53 - 1", Session{"s1", "c1", 9007199254740991ULL, 0, "main", {}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_session(c.s).ok(), c.ok) << c.name;
  }
  EXPECT_EQ(automation_host_ready(kMain, *state, reg, cases[0].s).error(), "INVALID_SESSION");

  // Session size: exactly the budget passes, one byte more does not and keeps the stored one.
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, session("s1", 1)).ok());
  const std::uint64_t budget = load_automation_limits().maxResponseBytes;
  Session big = session("s1", 2);
  big.extras["pad"] = "";
  const std::size_t base = testing::line_text(ready_record(kLaunch, reg, big)).size();
  big.extras["pad"] = std::string(budget - base + 1, 'p');
  EXPECT_EQ(automation_host_ready(kMain, *state, reg, big).error(), "SESSION_SIZE");
  EXPECT_EQ(state->lock()->core.session->revision, 1u);
  big.extras["pad"] = std::string(budget - base, 'p');
  EXPECT_TRUE(automation_host_ready(kMain, *state, reg, big).ok());
  auto out = lines();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].size(), 2 + budget) << "copies prefix and the record of exactly the budget";

  // Same ids, new revision: no OWNER_CHANGED. Null while a request is in flight: outcome-unknown first.
  feed(req("a"));
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, session("s1", 3)).ok());
  EXPECT_TRUE(state->lock()->core.inFlight.has_value());
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, std::nullopt).ok());
  out = lines();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(out[0].find(R"("revision":3)"), std::string::npos);
  EXPECT_NE(out[1].find(R"("code":"OWNER_CHANGED")"), std::string::npos);
  EXPECT_NE(out[1].find("outcome-unknown"), std::string::npos);
  EXPECT_NE(out[2].find(R"("session":null,"type":"ready")"), std::string::npos);
}

TEST_F(Transport, RepliesAndTheirChecks) {
  const std::string reg = registration();
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, session()).ok());
  feed(req("a"));
  feed(req("b"));
  const std::string d1 = std::string(kLaunch) + ":1:1";
  const Session s = session();
  struct Case {
    const char* name;
    std::string registration, delivery;
    json response;
    const char* code;
  };
  const std::vector<Case> refusals = {
      {"stale registration", reg + "0", d1, reply_for("a", s), "STALE_REGISTRATION"},
      {"stale delivery", reg, d1 + "0", reply_for("a", s), "STALE_DELIVERY"},
      {"null", reg, d1, nullptr, "UNEXPECTED_REPLY"},
      {"string", reg, d1, "a", "UNEXPECTED_REPLY"},
      {"list", reg, d1, json::array({1}), "UNEXPECTED_REPLY"},
      {"requestId a number", reg, d1, [&] { json v = reply_for("a", s); v["requestId"] = 1; return v; }(), "UNEXPECTED_REPLY"},
      {"another request", reg, d1, reply_for("b", s), "UNEXPECTED_REPLY"},
  };
  for (const auto& c : refusals) {
    auto r = automation_host_reply(kMain, *state, c.registration, c.delivery, c.response, false);
    EXPECT_EQ(r.ok() ? "ok" : r.error(), c.code) << c.name;
  }
  EXPECT_EQ(automation_host_reply(Caller{"main", "x"}, *state, reg, d1, reply_for("a", s), false).error(),
            "WRONG_WINDOW");
  (void)lines();
  ASSERT_TRUE(automation_host_reply(kMain, *state, reg, d1, reply_for("a", s), false).ok());
  auto out = lines();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].substr(0, 14), R"(1*{"response":)");
  EXPECT_EQ(automation_host_reply(kMain, *state, reg, d1, reply_for("a", s), false).error(), "STALE_DELIVERY");

  // Release with two queued: response, two cancelled OWNER_RELEASED, ready with null.
  feed(req("c"));
  feed(req("d"));
  const std::string d2 = std::string(kLaunch) + ":1:2";
  ASSERT_TRUE(automation_host_reply(kMain, *state, reg, d2, reply_for("b", s), true).ok());
  out = lines();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_NE(out[1].find(R"("code":"OWNER_RELEASED")"), std::string::npos);
  EXPECT_NE(out[2].find(R"("requestId":"d","status":"cancelled")"), std::string::npos);
  EXPECT_NE(out[3].find(R"("session":null,"type":"ready")"), std::string::npos);
  EXPECT_EQ(automation_host_reply(kMain, *state, reg, d2, reply_for("b", s), false).error(), "UNEXPECTED_REPLY");
}

TEST_F(Transport, InvalidReceiptsEndTheRegistration) {
  const Session s = session();
  auto with = [&](const char* key, json v) {
    json r = reply_for("a", s);
    r[key] = std::move(v);
    return r;
  };
  struct Case {
    const char* name;
    json response;
    bool valid;
  };
  Session other_context = s;
  other_context.contextId = "c2";
  json main_blank = reply_for("a", s);
  main_blank["session"]["windowLabel"] = "main ";
  json wrong_after = reply_for("a", s);
  wrong_after["afterRevision"] = 5;
  const std::vector<Case> cases = {
      {"valid", reply_for("a", s), true},
      {"unknown member", with("extra", 1), false},
      {"after revision differs from the session's", wrong_after, false},
      {"window label main and a blank", main_blank, false},
      {"before revision 2^53", with("beforeRevision", 9007199254740992ULL), false},
      {"before revision 2^53 - 1", with("beforeRevision", 9007199254740991ULL), true},
      {"another operation", reply_for("a", s, "other"), false},
      {"version 2", with("version", 2), false},
      {"another context is accepted", reply_for("a", other_context), true},
      {"any status word", with("status", "needs-review"), true},
  };
  for (const auto& c : cases) {
    auto fresh = create_automation_state(true, load_automation_limits(), kLaunch);
    auto reg = automation_host_register(kMain, *fresh, channel, "plovencade-qa-stdio-v1");
    const std::string id = json::parse(reg.value())["registrationId"];
    ASSERT_TRUE(automation_host_ready(kMain, *fresh, id, s).ok());
    {
      auto t = fresh->lock();
      deliver_outbound(*t, accept_request_line(t->core, req("a")));
    }
    auto r = automation_host_reply(kMain, *fresh, id, id + ":1", c.response, false);
    if (c.valid) {
      EXPECT_TRUE(r.ok()) << c.name << ": " << r.error();
      continue;
    }
    EXPECT_EQ(r.ok() ? "ok" : r.error(), "TRANSPORT_LOST") << c.name;
    auto t = fresh->lock();
    EXPECT_FALSE(t->core.registrationId.has_value()) << c.name;
    EXPECT_NE(t->hostChannel, nullptr) << c.name << ": an invalid receipt keeps the channel";
    t.unlock();
    EXPECT_EQ(automation_host_reply(kMain, *fresh, id, id + ":1", c.response, false).error(), "STALE_REGISTRATION")
        << c.name;
  }
}

TEST_F(Transport, ResponseBudgetBoundary) {
  const std::string reg = registration();
  const Session s = session();
  ASSERT_TRUE(automation_host_ready(kMain, *state, reg, s).ok());
  feed(req("a"));
  const std::uint64_t budget = load_automation_limits().maxResponseBytes;
  json r = reply_for("a", s);
  r["data"] = "";
  const std::size_t base = testing::line_text(response_record(r, 1)).size();
  r["data"] = std::string(budget - base, 'd');
  (void)lines();
  ASSERT_TRUE(automation_host_reply(kMain, *state, reg, reg + ":1", r, false).ok());
  auto out = lines();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), 2 + budget);
  feed(req("b"));
  r["requestId"] = "b";
  r["data"] = std::string(budget - base + 1, 'd');
  EXPECT_EQ(automation_host_reply(kMain, *state, reg, reg + ":2", r, false).error(), "TRANSPORT_LOST");
  out = lines();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NE(out[0].find(R"("code":"INVALID_RECEIPT")"), std::string::npos);
}

TEST_F(Transport, UnregisterAndLog) {
  const std::string reg = registration();
  EXPECT_TRUE(automation_host_unregister(kMain, *state, reg).ok());
  EXPECT_EQ(automation_host_unregister(kMain, *state, reg).error(), "STALE_REGISTRATION");
  EXPECT_EQ(state->lock()->hostChannel, nullptr);

  struct Sink final : pv::shell::LogSink {
    void write(pv::shell::LogLevel level, std::string_view target, std::string_view message) override {
      records.push_back(std::string(pv::shell::log_level_name(level)) + "|" + std::string(target) + "|" +
                        std::to_string(message.size()));
    }
    std::vector<std::string> records;
  };
  auto sink = std::make_shared<Sink>();
  pv::shell::set_logger(sink, pv::shell::LogLevel::Warn);
  std::string two_byte;
  for (int i = 0; i < 4000; ++i) two_byte += "\xC3\xA9";
  struct Case {
    const char* name;
    std::string level, message;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"warn", "warn", "w", "null"},
      {"error", "error", "e", "null"},
      {"WARN", "WARN", "x", "INVALID_LEVEL"},
      {"warning", "warning", "x", "INVALID_LEVEL"},
      {"info", "info", "x", "INVALID_LEVEL"},
      {"empty", "", "x", "INVALID_LEVEL"},
      {"5000 characters", "warn", std::string(5000, 'a'), "null"},
      {"4000 two-byte characters", "warn", two_byte, "null"},
  };
  for (const auto& c : cases) {
    auto r = automation_log(kMain, *state, c.level, c.message);
    EXPECT_EQ(r.ok() ? r.value() : r.error(), c.answer) << c.name;
  }
  pv::shell::set_logger(nullptr, pv::shell::LogLevel::Warn);
  EXPECT_EQ(sink->records, (std::vector<std::string>{"WARN|webview|1", "ERROR|webview|1", "WARN|webview|4000",
                                                     "WARN|webview|8000"}));
  EXPECT_EQ(cut_to_chars("a\xF0\x9F\x98\x80" "b", 2), "a\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace pv::automation
