// The protocol as a driver sees it: request lines in, records out, with the real
// reader and writer threads and a scripted fake host in place of the page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "harness.hpp"
#include "pv/automation/stdio.hpp"

namespace pv::automation::harness {
namespace {

// 1 MiB for one line, without its LF. The size tests build lines that end exactly on this number
// or one byte past it, so it must equal the reader's own limit.
constexpr std::size_t kLineLimit = 1048576;

// Asserts that `record` is a transport-error record with these fields.
void expect_error(const std::optional<json>& record, std::string_view code, std::string_view status,
                  const json& request_id, const std::string& context) {
  // A failed ASSERT leaves only this helper, not the calling test. It is needed here because the
  // lines below dereference the record.
  ASSERT_TRUE(record) << context << ": no record";
  EXPECT_EQ((*record)["type"], "transport-error") << context << ": " << record->dump();
  EXPECT_EQ((*record)["diagnostics"][0]["code"], code) << context << ": " << record->dump();
  EXPECT_EQ((*record)["status"], status) << context << ": " << record->dump();
  EXPECT_EQ((*record)["requestId"], request_id) << context << ": " << record->dump();
}

// The terminal flag separates two endings. After true the launch is over and nothing more is
// written; after false only the registration ended, and a host may register again.
void expect_detached(const std::optional<json>& record, std::string_view reason, bool terminal,
                     const std::string& context) {
  ASSERT_TRUE(record) << context << ": no record";
  EXPECT_EQ((*record)["type"], "detached") << context << ": " << record->dump();
  EXPECT_EQ((*record)["reason"], reason) << context << ": " << record->dump();
  EXPECT_EQ((*record)["terminal"], terminal) << context << ": " << record->dump();
}

// A valid request line of exactly `size` bytes, padded inside its payload.
std::string request_of_size(std::size_t size, std::string_view id = "big") {
  // Measures the line with an empty pad and fills up the difference. The letter p needs no escape
  // in JSON, so one character adds one byte. The size must be at least that of the unpadded line,
  // otherwise the unsigned subtraction wraps round.
  const std::string base = request_line(id, "ping", json{{"pad", ""}});
  return request_line(id, "ping", json{{"pad", std::string(size - base.size(), 'p')}});
}

// Registers and declares the default session; the driver sees the ready record.
void serve(Harness& h) {
  // The order matters: a session can be declared only on a current registration. Reading the ready
  // record here leaves the output empty, so the next record a test reads is its own.
  ASSERT_TRUE(h.host().register_host().ok());
  ASSERT_TRUE(h.host().ready(h.host().session).ok());
  auto ready = h.read_record();
  ASSERT_TRUE(ready);
  ASSERT_EQ((*ready)["type"], "ready");
}

TEST(Driver, IntakeChecksInTheirOrder) {
  // No host registers in this test, so an accepted request stays in the queue, where it can be
  // counted at the end.
  Harness h;
  const std::string ok_envelope = request_line("r1", "op");
  struct Case {
    const char* name;
    std::string line;
    const char* code;  // null: no record
    const char* status;
    json request_id;
  };
  // The array form gives the seven members by position. Versions 2 and 3 can be read, so they are
  // refused as versions and their ids echoed. 256, -1 and 1.0 cannot be read as a version at all,
  // so the whole envelope fails and the id is null. A form feed makes a blank line together with
  // other blanks, but it is not JSON white space in front of a request.
  const std::vector<Case> cases = {
      {"empty line", "", nullptr, nullptr, nullptr},
      {"blank bytes", " \t\f\r \r", nullptr, nullptr, nullptr},
      {"not JSON", "{", "INVALID_REQUEST", "refused", nullptr},
      {"form feed before a request", "\f" + ok_envelope, "INVALID_REQUEST", "refused", nullptr},
      {"eighth member", R"({"version":1,"requestId":"x","sessionId":"s","contextId":"c","expectedRevision":0,"operation":"o","payload":{},"more":1})",
       "INVALID_REQUEST", "refused", nullptr},
      {"member twice", R"({"version":1,"requestId":"x","requestId":"x","sessionId":"s","contextId":"c","expectedRevision":0,"operation":"o","payload":{}})",
       "INVALID_REQUEST", "refused", nullptr},
      {"version 2", R"([2,"v2","s","c",0,"o",{}])", "PROTOCOL_VERSION", "refused", "v2"},
      {"version 256", R"([256,"v","s","c",0,"o",{}])", "INVALID_REQUEST", "refused", nullptr},
      {"version 1.0", R"([1.0,"v","s","c",0,"o",{}])", "INVALID_REQUEST", "refused", nullptr},
      {"version -1", R"([-1,"v","s","c",0,"o",{}])", "INVALID_REQUEST", "refused", nullptr},
      {"blank request id echoed", R"([1,"   ","s","c",0,"o",{}])", "INVALID_REQUEST", "refused", "   "},
      {"blank session id", R"([1,"b1","  ","c",0,"o",{}])", "INVALID_REQUEST", "refused", "b1"},
      {"blank context id", R"([1,"b2","s","",0,"o",{}])", "INVALID_REQUEST", "refused", "b2"},
      {"blank operation", R"([1,"b3","s","c",0,"\t",{}])", "INVALID_REQUEST", "refused", "b3"},
      {"revision 2^53", R"([1,"rv","s","c",9007199254740992,"o",{}])", "INVALID_REVISION", "refused", "rv"},
      {"version checked before blank ids", R"([3,"  ","s","c",0,"o",{}])", "PROTOCOL_VERSION", "refused", "  "},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(h.send_line(c.line)) << c.name;
    // Reading right after each send ties a record to its line. A record made wrongly for a blank
    // line would turn up at the next read and fail there.
    if (c.code != nullptr) expect_error(h.read_record(), c.code, c.status, c.request_id, c.name);
  }
  // Accepted lines make no record; a revision just below 2^53 is accepted.
  ASSERT_TRUE(h.send_line(R"([1,"rv-ok","s","c",9007199254740991,"o",{}])"));
  EXPECT_TRUE(h.read_until_quiet(200ms).empty()) << "blank and accepted lines answer nothing";
  // Only the line with revision 2^53 - 1 was accepted, so it alone is queued.
  EXPECT_EQ(h.state().lock()->core.queue.size(), 1u);
}

TEST(Driver, UnreadableLineRecordIsExactText) {
  Harness h;
  ASSERT_TRUE(h.send_line("nope"));
  // Compares the raw text, so the sorted member order, the spacing and the wording are all part of
  // the protocol here.
  EXPECT_EQ(h.read_line(),
            R"({"diagnostics":[{"code":"INVALID_REQUEST","message":"Expected one strict operation envelope.","severity":"error"}],"requestId":null,"status":"refused","type":"transport-error","version":1})");
}

TEST(Driver, SizeBoundariesAndLineEnds) {
  Harness h;
  serve(h);
  // Exactly the limit is read and served; one byte more is refused once; the next line is served.
  ASSERT_TRUE(h.send_line(request_of_size(kLineLimit, "exact")));
  auto delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  EXPECT_EQ((*delivered)["request"]["requestId"], "exact");
  // The reply frees the host for another delivery; a request taken but not answered would hold
  // back cr2 further down.
  ASSERT_TRUE(h.host().reply((*delivered)["deliveryId"].get<std::string>(), h.host().completed_reply(*delivered)).ok());
  auto response = h.read_record();
  ASSERT_TRUE(response);
  EXPECT_EQ((*response)["response"]["requestId"], "exact");

  ASSERT_TRUE(h.send_line(request_of_size(kLineLimit + 1, "over")));
  // The line was valid JSON with the id "over", yet the record carries null: an over-long line is
  // refused by its size and not parsed for its id.
  expect_error(h.read_record(), "REQUEST_SIZE", "refused", nullptr, "limit + 1");
  // CR counts toward the limit: limit bytes of JSON and CR LF are too long.
  ASSERT_TRUE(h.send_bytes(request_of_size(kLineLimit, "crlf") + "\r\n"));
  expect_error(h.read_record(), "REQUEST_SIZE", "refused", nullptr, "limit + CR");
  // One CR is dropped; CR CR LF keeps one CR, which JSON reads as trailing white space.
  ASSERT_TRUE(h.send_bytes(request_line("cr2") + "\r\r\n"));
  delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  EXPECT_EQ((*delivered)["request"]["requestId"], "cr2");
  EXPECT_TRUE(h.read_until_quiet(100ms).empty()) << "only REQUEST_SIZE records so far";
}

TEST(Driver, OverLongLineIsRefusedEvenWhenInactive) {
  // Starts with automation inactive. The size is checked first, then blank lines are dropped, and
  // only then is the inactive state answered. The last record has a null id although the line had
  // one, so that answer comes before parsing.
  Harness h(Harness::Options{false});
  ASSERT_TRUE(h.send_line(request_of_size(kLineLimit + 10)));
  expect_error(h.read_record(), "REQUEST_SIZE", "refused", nullptr, "over-long");
  ASSERT_TRUE(h.send_line("   "));
  ASSERT_TRUE(h.send_line(request_line("d")));
  expect_error(h.read_record(), "AUTOMATION_DISABLED", "refused", nullptr, "inactive");
}

TEST(Driver, FiftyMegabyteLineIsRefusedWithBoundedMemory) {
  Harness h;
  const long before = resident_kib();
  long highest = before;
  // The line is written from a second thread, so that this one can already wait for the record
  // while the pipe fills and drains.
  std::thread writer([&] {
    // 50 MiB in 64 KiB pieces; the resident set is sampled as the line streams in.
    const std::string chunk(1 << 16, 'x');
    // An ASSERT inside the lambda ends only the lambda; the test then fails at the record or at
    // the queue count.
    ASSERT_TRUE(h.send_bytes("{\"version\":1,\"payload\":\""));
    // 50 x 16 pieces of 64 KiB make 50 MiB. Sampling at each eighth piece takes one reading per
    // 512 KiB.
    for (int i = 0; i < 50 * 16; ++i) {
      ASSERT_TRUE(h.send_bytes(chunk));
      if (i % 8 == 0) highest = std::max(highest, resident_kib());
    }
    ASSERT_TRUE(h.send_bytes("\"}\n"));
  });
  auto record = h.read_record(60s);
  // The join must come before highest is read below, since the writer thread changes it without a
  // lock.
  writer.join();
  expect_error(record, "REQUEST_SIZE", "refused", nullptr, "50 MB line");
  const long grown = std::max(highest, resident_kib()) - before;
  std::printf("[ memory   ] resident set grew by at most %ld KiB while a 52,428,828-byte line streamed\n", grown);
  // 8 MiB leaves room for the one-line buffer and the harness itself, but not for a reader that
  // collects the 50 MiB line before refusing it.
  EXPECT_LT(grown, 8 * 1024) << "the reader keeps at most one line's limit";
  ASSERT_TRUE(h.send_line(request_line("after")));
  EXPECT_TRUE(h.read_until_quiet(100ms).empty());
  EXPECT_EQ(h.state().lock()->core.queue.size(), 1u) << "the next line is still served";
}

TEST(Driver, TruncatedInputAndEndOfInput) {
  {
    Harness h;
    // The brace has no line end. It is therefore reported as truncated and not as invalid JSON,
    // and before the terminal record.
    ASSERT_TRUE(h.send_bytes("{"));
    h.close_input();
    expect_error(h.read_record(), "TRUNCATED_INPUT", "refused", nullptr, "tail");
    auto detached = h.read_record();
    expect_detached(detached, "STDIN_EOF", true, "tail");
    EXPECT_EQ((*detached)["launchId"], h.launch_id());
    EXPECT_FALSE(h.read_line(200ms)) << "nothing follows the terminal record";
  }
  {
    Harness h;
    ASSERT_TRUE(h.send_bytes(request_of_size(kLineLimit + 5)));  // over-long and unterminated
    h.close_input();
    // The missing line end decides here: the tail is reported once, as truncated, and no
    // REQUEST_SIZE record comes with it.
    expect_error(h.read_record(), "TRUNCATED_INPUT", "refused", nullptr, "over-long tail");
    expect_detached(h.read_record(), "STDIN_EOF", true, "over-long tail");
  }
  {
    // End of input with a request in flight and one queued, and a registered host.
    Harness h;
    serve(h);
    ASSERT_TRUE(h.send_line(request_line("f")));
    ASSERT_TRUE(h.send_line(request_line("q")));
    // Taking the message puts f in flight, while q stays in the queue behind it.
    ASSERT_TRUE(h.host().next_message());
    h.close_input();
    // The two statuses tell the driver what it may assume. The host had received f and may have
    // carried it out, so its outcome is unknown. The host had not been given q, so it is plainly
    // cancelled.
    expect_error(h.read_record(), "STDIN_EOF", "outcome-unknown", "f", "in flight at EOF");
    expect_error(h.read_record(), "STDIN_EOF", "cancelled", "q", "queued at EOF");
    expect_detached(h.read_record(), "STDIN_EOF", true, "EOF");
    // The host learns of the end on its own channel. From then on its calls are refused and the
    // launch reports itself as inactive.
    auto retire = h.host().next_message();
    ASSERT_TRUE(retire);
    EXPECT_EQ(retire->dump(), json({{"type", "retire"}, {"registrationId", h.host().registration_id()},
                                    {"reason", "STDIN_EOF"}}).dump());
    EXPECT_EQ(h.host().ready(h.host().session).error(), "AUTOMATION_DISABLED");
    EXPECT_EQ(automation_launch_status(h.host().caller, h.state()).value(), "false");
  }
}

TEST(Driver, ReadFailureDetachesWithStdinFailed) {
  const int directory = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // read() fails with EISDIR
  Harness h(Harness::Options{true, 0, directory});
  // A failed read has its own reason, so a driver can tell it from a normal end of input, which
  // gives STDIN_EOF.
  expect_detached(h.read_record(), "STDIN_FAILED", true, "read failure");
}

TEST(Driver, QueueLimitCountsCopies) {
  Harness h;
  // With no host registered nothing leaves the queue, so the count grows by one with each line.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(h.send_line(request_line("q" + std::to_string(i))));
  ASSERT_TRUE(h.send_line(request_line("q32")));
  // At 32 copies a new id is refused, but a repeat of a queued one is still taken and brings the
  // count to 33. At 33 a repeat is refused as well.
  expect_error(h.read_record(), "QUEUE_FULL", "refused", "q32", "33rd distinct");
  ASSERT_TRUE(h.send_line(request_line("q5")));  // a repeat is still taken: copies add up to 33
  EXPECT_FALSE(h.read_line(150ms));
  ASSERT_TRUE(h.send_line(request_line("q6")));  // now even a repeat is refused
  expect_error(h.read_record(), "QUEUE_FULL", "refused", "q6", "repeat at 33 copies");
}

TEST(Driver, RepeatedAndReusedRequestIds) {
  Harness h;
  serve(h);
  const std::string line = request_line("dup", "op", json{{"a", 1}});
  ASSERT_TRUE(h.send_line(line));
  auto delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  ASSERT_TRUE(h.send_line(line));  // in flight: copies 2
  ASSERT_TRUE(h.send_line(line));  // copies 3
  // 1 and 1.0 are equal as numbers but not as payloads. A repeat must match in its whole content,
  // or the id counts as reused.
  ASSERT_TRUE(h.send_line(request_line("dup", "op", json{{"a", 1.0}})));
  expect_error(h.read_record(), "REQUEST_ID_REUSED", "conflict", "dup", "same id, payload 1.0");
  ASSERT_TRUE(h.send_line(request_line("dup", "op", json{{"a", 1}}, "session-2")));
  expect_error(h.read_record(), "REQUEST_ID_REUSED", "conflict", "dup", "same id, other session");
  ASSERT_TRUE(h.host().reply((*delivered)["deliveryId"].get<std::string>(), h.host().completed_reply(*delivered)).ok());
  // Three identical submissions were made, one delivered and two while it was in flight. The host
  // replies once, and the driver reads the same line three times.
  const auto first = h.read_line();
  ASSERT_TRUE(first);
  EXPECT_EQ(h.read_line(), first);
  EXPECT_EQ(h.read_line(), first) << "the reply is written once per identical submission";
  EXPECT_FALSE(h.read_line(150ms));
  // An answered id is new again.
  ASSERT_TRUE(h.send_line(request_line("dup", "op", json{{"a", 2}})));
  delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  EXPECT_EQ((*delivered)["request"]["payload"]["a"], 2);
}

TEST(Driver, RegistrationReplacementReadyDispatchAndReplies) {
  Harness h;
  const std::string launch = h.launch_id();
  // Requests queued before any host wait for one.
  ASSERT_TRUE(h.send_line(request_line("early", "op", json{{"b", 1}, {"a", {{"d", 1}, {"c", 2}}}})));
  ASSERT_TRUE(h.host().register_host().ok());
  // A registration id is the launch id and a generation number. A delivery id adds a sequence
  // number to that, so the first delivery ends in ":1:1".
  EXPECT_EQ(h.host().registration_id(), launch + ":1");
  EXPECT_FALSE(h.host().next_message(150ms)) << "nothing is dispatched without a session";
  ASSERT_TRUE(h.host().ready(h.host().session).ok());
  EXPECT_EQ(h.read_line(), R"({"launchId":")" + launch + R"(","registrationId":")" + launch +
                               R"(:1","runtime":"native-stdio","session":{"authoredRevision":0,"contextId":"context-1","revision":0,"sessionId":"session-1","windowLabel":"main"},"type":"ready","version":1})");
  auto delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  EXPECT_EQ((*delivered)["deliveryId"], launch + ":1:1");
  EXPECT_EQ((*delivered)["request"]["payload"].dump(), R"({"a":{"c":2,"d":1},"b":1})");

  // Replacement: the first host's request is lost, it is retired, the numbering goes on.
  ASSERT_TRUE(h.send_line(request_line("queued")));
  // The reader runs on its own thread. Without this wait the replacement could happen first, and
  // the request would then wait for the new host instead of being cancelled.
  ASSERT_TRUE(h.wait_for_queue(1));
  FakeHost second(h.state_handle());
  ASSERT_TRUE(second.register_host().ok());
  EXPECT_EQ(second.registration_id(), launch + ":2");
  expect_error(h.read_record(), "HOST_REPLACED", "outcome-unknown", "early", "replaced in flight");
  expect_error(h.read_record(), "HOST_REPLACED", "cancelled", "queued", "replaced queued");
  expect_detached(h.read_record(), "HOST_REPLACED", false, "replaced");
  auto retire = h.host().next_message();
  ASSERT_TRUE(retire);
  EXPECT_EQ((*retire)["reason"], "HOST_REPLACED");
  // The first host still has its old registration id, which no longer matches the current one, so
  // it cannot declare a session over its successor.
  EXPECT_EQ(h.host().ready(h.host().session).error(), "STALE_REGISTRATION");

  ASSERT_TRUE(second.ready(second.session).ok());
  ASSERT_TRUE(h.read_record());
  ASSERT_TRUE(h.send_line(request_line("next")));
  delivered = second.next_message();
  ASSERT_TRUE(delivered);
  // The generation went up to 2, and the delivery sequence ran on from 1 to 2 instead of starting
  // again.
  EXPECT_EQ((*delivered)["deliveryId"], launch + ":2:2");

  // A reply moves the owner session to the reply's revisions.
  second.session.revision = 7;
  json reply = second.completed_reply(*delivered);
  reply["afterRevision"] = 7;
  ASSERT_TRUE(second.reply((*delivered)["deliveryId"].get<std::string>(), reply).ok());
  auto response = h.read_record();
  ASSERT_TRUE(response);
  EXPECT_EQ((*response)["type"], "response");
  EXPECT_EQ((*response)["response"], reply);
  // The session was declared with revision 0; the transport took 7 from the accepted reply,
  // without a new ready call.
  EXPECT_EQ(h.state().lock()->core.session->revision, 7u);
}

TEST(Driver, ReleaseOfTheOwner) {
  Harness h;
  serve(h);
  ASSERT_TRUE(h.send_line(request_line("a")));
  ASSERT_TRUE(h.send_line(request_line("b")));
  ASSERT_TRUE(h.send_line(request_line("c")));
  auto delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  // Both must be in the queue before the release, or a late one would miss the cancellation and
  // wait for the next owner.
  ASSERT_TRUE(h.wait_for_queue(2));
  // The last argument releases the owner along with the reply. The driver then reads, in this
  // order, the response, the cancelled requests and a ready record without a session.
  ASSERT_TRUE(h.host().reply((*delivered)["deliveryId"].get<std::string>(), h.host().completed_reply(*delivered), true).ok());
  EXPECT_EQ((*h.read_record())["type"], "response");
  expect_error(h.read_record(), "OWNER_RELEASED", "cancelled", "b", "release");
  expect_error(h.read_record(), "OWNER_RELEASED", "cancelled", "c", "release");
  auto ready = h.read_record();
  ASSERT_TRUE(ready);
  EXPECT_EQ((*ready)["type"], "ready");
  EXPECT_TRUE((*ready)["session"].is_null());
  // Nothing flows until the host declares an owner again.
  ASSERT_TRUE(h.send_line(request_line("d")));
  EXPECT_FALSE(h.host().next_message(150ms));
  ASSERT_TRUE(h.host().ready(h.host().session).ok());
  ASSERT_TRUE(h.read_record());
  delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  EXPECT_EQ((*delivered)["request"]["requestId"], "d");
}

TEST(Driver, OtherSessionsConflictAtDispatch) {
  Harness h;
  serve(h);
  ASSERT_TRUE(h.send_line(request_line("other", "op", json::object(), "session-9")));
  // The default session is session-1. The envelope is sound, so intake accepts the line, and the
  // mismatch is answered when the request would go to the host.
  expect_error(h.read_record(), "SESSION_CONFLICT", "conflict", "other", "other session");
}

TEST(Driver, InvalidReceiptEndsTheRegistration) {
  Harness h;
  serve(h);
  ASSERT_TRUE(h.send_line(request_line("a")));
  ASSERT_TRUE(h.send_line(request_line("b")));
  auto delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  ASSERT_TRUE(h.wait_for_queue(1));
  const std::string delivery = (*delivered)["deliveryId"];
  // A null reply is turned away without ending anything: the same delivery can still be answered
  // below.
  EXPECT_EQ(h.host().reply(delivery, nullptr).error(), "UNEXPECTED_REPLY");
  json reply = h.host().completed_reply(*delivered);
  // One member too many makes the receipt invalid. The transport then cannot say what became of
  // the request, so it drops the whole registration.
  reply["unexpectedMember"] = true;
  EXPECT_EQ(h.host().reply(delivery, reply).error(), "TRANSPORT_LOST");
  expect_error(h.read_record(), "INVALID_RECEIPT", "outcome-unknown", "a", "invalid receipt");
  expect_error(h.read_record(), "INVALID_RECEIPT", "cancelled", "b", "invalid receipt");
  expect_detached(h.read_record(), "INVALID_RECEIPT", false, "invalid receipt");
  EXPECT_EQ((*h.host().next_message())["reason"], "INVALID_RECEIPT");
  // Even a correct reply comes too late now, because the registration it belongs to has ended.
  EXPECT_EQ(h.host().reply(delivery, h.host().completed_reply(*delivered)).error(), "STALE_REGISTRATION");
  ASSERT_TRUE(h.host().register_host().ok()) << "the host may register again";
}

TEST(Driver, ExhaustedCounters) {
  {
    Harness h;
    serve(h);
    // Puts the counter at its last value, so that no further delivery can be numbered. The lock
    // lives in a temporary and is released at the end of the statement, before the next line needs
    // it.
    h.state().lock()->core.deliverySeq = std::numeric_limits<std::uint64_t>::max();
    ASSERT_TRUE(h.send_line(request_line("x")));
    // The request had no delivery id and did not reach the host, so it is cancelled and not
    // unknown. The ending is terminal, as numbers are not used twice within a launch.
    expect_error(h.read_record(), "DELIVERY_ID_EXHAUSTED", "cancelled", "x", "delivery ids");
    expect_detached(h.read_record(), "DELIVERY_ID_EXHAUSTED", true, "delivery ids");
    EXPECT_FALSE(h.read_line(150ms));
  }
  {
    Harness h;
    ASSERT_TRUE(h.host().register_host().ok());
    h.state().lock()->core.generation = std::numeric_limits<std::uint64_t>::max();
    // Here the failure is answered to the registering host as an error, while the driver reads no
    // record.
    EXPECT_EQ(h.host().register_host().error(), "GENERATION_EXHAUSTED");
    EXPECT_FALSE(h.read_line(150ms)) << "the replaced host's records are dropped";
  }
}

TEST(Driver, SessionLimitCountsDistinctRequestsPerRegistration) {
  Harness h;
  serve(h);
  // The fake host answers by itself from here on, so that the loop below only has to send and
  // read.
  h.host().serve_automatically();
  int answered = 0, sent = 0;
  // At most 16 requests are open at a time, which stays under the queue limit of 32. Sending all
  // 10,000 at once would bring QUEUE_FULL records instead of responses.
  while (answered < 10000) {
    while (sent < 10000 && sent - answered < 16) ASSERT_TRUE(h.send_line(request_line("s" + std::to_string(sent++))));
    auto record = h.read_record();
    ASSERT_TRUE(record);
    ASSERT_EQ((*record)["type"], "response") << record->dump();
    ++answered;
  }
  ASSERT_TRUE(h.send_line(request_line("one-more")));
  expect_error(h.read_record(), "SESSION_LIMIT", "refused", "one-more", "10,001st");
  // Automatic serving must stop, otherwise it could take the message that the last line waits for.
  h.host().stop_serving();
  ASSERT_TRUE(h.host().register_host().ok());  // a new registration starts the count again
  ASSERT_TRUE(h.host().ready(h.host().session).ok());
  ASSERT_TRUE(h.read_record());
  ASSERT_TRUE(h.send_line(request_line("one-more")));
  EXPECT_TRUE(h.host().next_message());
}

TEST(Driver, ReloadIsALifecycleEventNotAChannelLoss) {
  Harness h;
  serve(h);
  ASSERT_TRUE(h.send_line(request_line("a")));
  ASSERT_TRUE(h.send_line(request_line("b")));
  ASSERT_TRUE(h.host().next_message());
  // Makes sure that b is queued and a in flight before the reload, since the two get different
  // statuses.
  ASSERT_TRUE(h.wait_for_queue(1));
  h.host().reload();  // the retire goes to the page being replaced, which drops it
  expect_error(h.read_record(), "HOST_RELOADED", "outcome-unknown", "a", "reload");
  expect_error(h.read_record(), "HOST_RELOADED", "cancelled", "b", "reload");
  expect_detached(h.read_record(), "HOST_RELOADED", false, "reload");
  // The new page registers, declares its session and is served.
  ASSERT_TRUE(h.host().register_host().ok());
  EXPECT_EQ(h.host().registration_id(), h.launch_id() + ":2");
  ASSERT_TRUE(h.host().ready(h.host().session).ok());
  ASSERT_TRUE(h.read_record());
  ASSERT_TRUE(h.send_line(request_line("c")));
  auto delivered = h.host().next_message();
  ASSERT_TRUE(delivered);
  // As with a replacement, the delivery sequence runs on, so an id from the old page cannot match
  // one of the new page.
  EXPECT_EQ((*delivered)["deliveryId"], h.launch_id() + ":2:2");
  // A reload before anything registered changes nothing.
  Harness quiet;
  // No registration exists, so there is nothing to detach, and the launch stays active for the
  // first page that registers.
  quiet.host().reload();
  EXPECT_FALSE(quiet.read_line(150ms));
  EXPECT_TRUE(automation_launch_status(quiet.host().caller, quiet.state()).value() == "true");
}

TEST(Driver, DestroyedWindowLosesTheHostChannel) {
  Harness h;
  serve(h);
  h.host().destroy_window();
  auto last = h.read_line();
  // Losing the window is terminal, unlike a reload. The text is fixed and, unlike the record at
  // the end of input, names no launch.
  EXPECT_EQ(last, R"({"reason":"HOST_CHANNEL_LOST","terminal":true,"type":"detached","version":1})");
  EXPECT_FALSE(h.read_line(150ms));
}

TEST(Driver, BackpressureWhenTheDriverStopsReading) {
  Harness h(Harness::Options{true, 4096});
  serve(h);
  ASSERT_TRUE(h.send_line(request_line("in-flight")));
  ASSERT_TRUE(h.host().next_message());
  // Each refused line is one record; the driver reads none of them.
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(h.send_line("x"));
  // Waits up to 10 seconds for the writer's side to give up. Each pass takes the lock only for the
  // test of the flag, so the transport's threads can go on.
  for (int i = 0; i < 1000 && !h.state().lock()->core.closed; ++i) std::this_thread::sleep_for(10ms);
  // Reading starts only after the close; earlier reads would make room in the output and could
  // keep the backpressure from building up.
  const auto lines = h.read_until_quiet();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), R"({"reason":"OUTPUT_BACKPRESSURE","terminal":true,"type":"detached","version":1})");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // Each line before the last answers one of the unreadable lines, whose id is null. The request
    // in flight has an id, so any record of it would fail here.
    EXPECT_EQ(json::parse(lines[i])["requestId"], nullptr) << "no record of the request in flight: " << lines[i];
  }
  EXPECT_LT(lines.size(), 400u);
  // The guard is held to the end of the test, so both fields are read from one state.
  auto transport = h.state().lock();
  EXPECT_TRUE(transport->core.closed);
  EXPECT_EQ(transport->hostChannel, nullptr);
}

TEST(Driver, ClosedOutputBecomesOutputPipeFailed) {
  Harness h;
  serve(h);
  h.close_output();
  ASSERT_TRUE(h.send_line("x"));  // its record cannot be written
  // The failed write is noticed on another thread, so the status is polled for up to 10 seconds.
  for (int i = 0; i < 500 && automation_launch_status(h.host().caller, h.state()).value() == "true"; ++i) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(automation_launch_status(h.host().caller, h.state()).value(), "false");
  // With the output closed the reason cannot be sent as a record, so it is read from where the
  // transport keeps it.
  EXPECT_EQ(read_terminal_reason(*h.state().lock()->terminalReason), "OUTPUT_PIPE_FAILED");
  EXPECT_EQ(h.host().ready(h.host().session).error(), "AUTOMATION_DISABLED");
}

TEST(Driver, SecondStartFindsTheReceiverGone) {
  Harness h;
  // The harness has already started its threads, and they took the receiving end. This second call
  // has to return without using its endpoints.
  start_automation_threads(h.state(), StdioEndpoints{-1, -1});  // would fail on these if it started
  ASSERT_TRUE(h.send_line("x"));
  // The answer shows that the first pair of threads still reads and writes as before.
  expect_error(h.read_record(), "INVALID_REQUEST", "refused", nullptr, "after a second start");
  h.close_input();
  expect_detached(h.read_record(), "STDIN_EOF", true, "after a second start");
}

TEST(Driver, PoisonedLockEndsTheReaderSilently) {
  Harness h;
  try {
    // The guard is destroyed while the exception unwinds the block, and that marks the lock as
    // poisoned. Caught outside the block, the exception does not reach the test.
    auto transport = h.state().lock();
    throw std::runtime_error("fault while the transport is locked");
  } catch (const std::runtime_error&) {
  }
  // A host gets an error from the poisoned lock, whereas the reader has nobody to return one to
  // and simply ends.
  EXPECT_EQ(h.host().register_host().error(), "TRANSPORT_LOCK");
  ASSERT_TRUE(h.send_line("x"));
  EXPECT_FALSE(h.read_line(200ms)) << "the reader ends without answering the line";
  h.close_input();
  EXPECT_FALSE(h.read_line(200ms)) << "and without detaching";
}

}  // namespace
}  // namespace pv::automation::harness
