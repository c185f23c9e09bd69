// Limits, strict request reading, the host's records and the exact text of lines and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pv/automation/json_text.hpp"
#include "pv/automation/limits.hpp"
#include "pv/automation/records.hpp"
#include "pv/automation/request.hpp"
#include "pv/shell/fatal.hpp"
#include "test_support.hpp"

namespace pv::automation {
namespace {

using nlohmann::json;

// Works on its own copy of the document, so one base text can feed many cases. The first exact
// match of `from` is replaced, which makes spacing matter: the callers spell one space after the
// colon, just as the document must.
std::string with_member(std::string doc, const std::string& from, const std::string& to) {
  const auto at = doc.find(from);
  // This check doesn't stop the test. When `from` is absent, `at` is npos and the replace below
  // throws std::out_of_range, so the message printed here is what tells which piece of text was
  // not found.
  EXPECT_NE(at, std::string::npos) << from;
  return doc.replace(at, from.size(), to);
}

TEST(AutomationLimits, DocumentsThatPassAndThatStop) {
  const std::string built_in(kLimitsDocument);
  // Parse means the text can't be read into limits at all (bad JSON, missing or repeated key,
  // wrong number form). Check means it was read but a value is not acceptable, such as a zero
  // limit or an empty marker.
  enum Expect { Ok, Parse, Check };
  struct Case {
    const char* name;
    std::string doc;
    Expect expect;
  };
  // Number form decides the kind of failure: 32.0, 3e1, -1 and 18446744073709551616 (one more than
  // a u64 holds) fail while parsing, whereas 0 is a proper integer and fails the later check.
  // Repeating a key that is read stops the document, but repeating `maxStudyCases` passes, even
  // when its second value has another type.
  const std::vector<Case> cases = {
      {"built-in", built_in, Ok},
      {"pending 2 is positive but not 1",
       with_member(built_in, "\"maxPendingRequests\": 1", "\"maxPendingRequests\": 2"), Check},
      {"pending 0", with_member(built_in, "\"maxPendingRequests\": 1", "\"maxPendingRequests\": 0"), Check},
      {"queued as 32.0", with_member(built_in, "\"maxQueuedRequests\": 32", "\"maxQueuedRequests\": 32.0"), Parse},
      {"queued with exponent", with_member(built_in, "\"maxQueuedRequests\": 32", "\"maxQueuedRequests\": 3e1"),
       Parse},
      {"requests negative", with_member(built_in, "\"maxRequests\": 10000", "\"maxRequests\": -1"), Parse},
      {"requests beyond u64",
       with_member(built_in, "\"maxRequests\": 10000", "\"maxRequests\": 18446744073709551616"), Parse},
      {"requests zero", with_member(built_in, "\"maxRequests\": 10000", "\"maxRequests\": 0"), Check},
      {"response bytes zero",
       with_member(built_in, "\"maxResponseBytes\": 4194304", "\"maxResponseBytes\": 0"), Check},
      {"requests given twice",
       with_member(built_in, "\"maxRequests\": 10000,", "\"maxRequests\": 10000,\n  \"maxRequests\": 10000,"), Parse},
      {"unread key given twice is carried",
       with_member(built_in, "\"maxStudyCases\": 100,", "\"maxStudyCases\": 100,\n  \"maxStudyCases\": [1, {}],"), Ok},
      {"extra members of any type", "{\"x\": {\"a\": [null, true]}, \"buildMarker\": \"m\", \"maxRequests\": 1, "
                                    "\"maxRequestBytes\": 1, \"maxResponseBytes\": 1, \"maxQueuedRequests\": 1, "
                                    "\"maxPendingRequests\": 1, \"y\": 1e-6}", Ok},
      {"marker of one space", with_member(built_in, "\"plovencade-qa-stdio-v1\"", "\" \""), Ok},
      {"empty marker", with_member(built_in, "\"plovencade-qa-stdio-v1\"", "\"\""), Check},
      {"marker not a string", with_member(built_in, "\"plovencade-qa-stdio-v1\"", "7"), Parse},
      {"missing key", with_member(built_in, "\"maxRequestBytes\": 1048576,", ""), Parse},
      {"not an object", "[1]", Parse},
      {"trailing text", built_in + "x", Parse},
      {"trailing white space", built_in + " \t\r\n", Ok},
      {"key in another case", with_member(built_in, "\"maxRequests\"", "\"maxrequests\""), Parse},
  };
  // The kind of failure is compared only for cases meant to fail, because `failure` is of interest
  // only when `ok` is false.
  for (const auto& c : cases) {
    const LimitsReading r = read_automation_limits(c.doc);
    EXPECT_EQ(r.ok, c.expect == Ok) << c.name;
    if (c.expect != Ok) {
      EXPECT_EQ(r.failure.parse_error, c.expect == Parse) << c.name;
    }
  }
}

// EXPECT_EXIT runs the block in a child process, so the stop can't end the test run. The child
// must exit with code 101 and its standard error must contain the quoted words. If `{}` were
// accepted, the block would run to its end without exiting and the test would fail.
TEST(AutomationLimits, BadDocumentStopsTheProgram) {
  EXPECT_EXIT(
      {
        const LimitsReading r = read_automation_limits("{}");
        if (!r.ok) pv::shell::fatal_stop(kLimitsParseMessage, r.failure.detail);
      },
      ::testing::ExitedWithCode(101), "valid developer automation limits");
  // Runs in the parent process, where loading must return normally. 32 is the value the cases
  // above find for `maxQueuedRequests` in the built-in text, so a change there has to be made here
  // too.
  EXPECT_EQ(load_automation_limits().maxQueuedRequests, 32u);
}

// Builds a valid request of a chosen depth to probe the nesting limit. nested(127) puts 125 arrays
// in the payload, 127 levels with the request and payload objects, and is the deepest one
// accepted; nested(128) is refused.
std::string nested(int levels) {
  // The request is level 1; the payload level 2; then `levels - 2` arrays inside it.
  std::string inner;
  // All opening brackets are written before any closing one, so the arrays sit inside each other
  // rather than side by side. With `levels` at 2 neither loop runs and the member's value becomes
  // 0, which adds no level.
  for (int i = 0; i < levels - 2; ++i) inner += "[";
  for (int i = 0; i < levels - 2; ++i) inner += "]";
  return R"({"version":1,"requestId":"r","sessionId":"s","contextId":"c","expectedRevision":0,"operation":"o","payload":{"a":)" +
         (inner.empty() ? std::string("0") : inner) + "}}";
}

TEST(RequestReading, StrictForm) {
  // Must end with the closing brace of the request object: several cases cut that last character
  // off and append another member before closing it again.
  const std::string good =
      R"({"version":1,"requestId":"r","sessionId":"s","contextId":"c","expectedRevision":0,"operation":"o","payload":{}})";
  struct Case {
    const char* name;
    std::string line;
    bool readable;
  };
  // A request may be an object with its members in any order or an array of exactly seven values
  // in fixed order. Integers are judged by their spelling, so -0, 1.0 and 1e0 are refused although
  // their values would fit. Version 2 is readable while 256 is not, so reading enforces the range
  // of the number and leaves the choice of supported versions to someone else. Form feed and the
  // byte order mark are refused because JSON white space is just space, tab, line feed and
  // carriage return.
  const std::vector<Case> cases = {
      {"object", good, true},
      {"members in another order",
       R"({"payload":{},"operation":"o","expectedRevision":0,"contextId":"c","sessionId":"s","requestId":"r","version":1})",
       true},
      {"array form", R"([1,"r","s","c",0,"o",{}])", true},
      {"array of six", R"([1,"r","s","c",0,"o"])", false},
      {"array of eight", R"([1,"r","s","c",0,"o",{},1])", false},
      {"eighth member", good.substr(0, good.size() - 1) + R"(,"extra":1})", false},
      {"member missing", R"({"version":1,"requestId":"r","sessionId":"s","contextId":"c","expectedRevision":0,"operation":"o"})",
       false},
      {"member given twice", good.substr(0, good.size() - 1) + R"(,"version":1})", false},
      {"key in another case", R"({"Version":1,"requestId":"r","sessionId":"s","contextId":"c","expectedRevision":0,"operation":"o","payload":{}})",
       false},
      {"version 2 reads", R"([2,"r","s","c",0,"o",{}])", true},
      {"version 256", R"([256,"r","s","c",0,"o",{}])", false},
      {"version 1.0", R"([1.0,"r","s","c",0,"o",{}])", false},
      {"version -1", R"([-1,"r","s","c",0,"o",{}])", false},
      {"version -0", R"([-0,"r","s","c",0,"o",{}])", false},
      {"version 1e0", R"([1e0,"r","s","c",0,"o",{}])", false},
      {"revision largest u64", R"([1,"r","s","c",18446744073709551615,"o",{}])", true},
      {"revision beyond u64", R"([1,"r","s","c",18446744073709551616,"o",{}])", false},
      {"number overflowing a double in the payload", R"([1,"r","s","c",0,"o",{"x":1e400}])", false},
      {"payload an array", R"([1,"r","s","c",0,"o",[]])", false},
      {"payload null", R"([1,"r","s","c",0,"o",null])", false},
      {"requestId a number", R"([1,5,"s","c",0,"o",{}])", false},
      {"trailing JSON white space", good + " \t\r", true},
      {"trailing text", good + " x", false},
      {"two values", good + good, false},
      {"leading form feed", "\f" + good, false},
      {"byte order mark", "\xEF\xBB\xBF" + good, false},
      {"invalid UTF-8 in a string", R"([1,"r)" "\xFF" R"(","s","c",0,"o",{}])", false},
      {"lone surrogate escape", R"([1,"\ud800","s","c",0,"o",{}])", false},
      {"escaped pair decodes", R"([1,"\ud83d\ude00","s","c",0,"o",{}])", true},
      {"127 levels", nested(127), true},
      {"128 levels", nested(128), false},
      {"not JSON", "{", false},
  };
  // Only readability is compared here; the decoded values are looked at in the request that
  // follows.
  for (const auto& c : cases) {
    EXPECT_EQ(read_request(c.line).has_value(), c.readable) << c.name;
  }
  const auto r = read_request(R"({"version":1,"requestId":"\u0041b","sessionId":"s","contextId":"c","expectedRevision":9,"operation":"o","payload":{"a":1,"a":2}})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->requestId, "Ab");
  EXPECT_EQ(r->expectedRevision, 9u);
  EXPECT_EQ(r->payload, json({{"a", 2}})) << "a key repeated inside the payload keeps its last value";
}

// `a` is the reference and the others each differ from it in one respect: member order, number
// type or session.
TEST(RequestReading, SameInputAndBlankness) {
  auto a = read_request(R"([1,"r","s","c",0,"o",{"n":1,"b":[1,{"x":null}]}])");
  auto reordered = read_request(R"([1,"r","s","c",0,"o",{"b":[1,{"x":null}],"n":1}])");
  auto float_one = read_request(R"([1,"r","s","c",0,"o",{"n":1.0,"b":[1,{"x":null}]}])");
  auto other_session = read_request(R"([1,"r","t","c",0,"o",{"n":1,"b":[1,{"x":null}]}])");
  // All four must have been read before any is dereferenced, hence ASSERT and not EXPECT.
  ASSERT_TRUE(a && reordered && float_one && other_session);
  EXPECT_TRUE(same_request_input(*a, *reordered));
  // The json library's own == treats the integer 1 and the float 1.0 as equal, so a comparison of
  // payloads with plain == would break this expectation. The number type has to be compared as
  // well.
  EXPECT_FALSE(same_request_input(*a, *float_one)) << "1 and 1.0 differ";
  EXPECT_FALSE(same_request_input(*a, *other_session));

  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank("   "));
  EXPECT_TRUE(is_blank("\t\u00A0\u3000\u2028"));
  EXPECT_FALSE(is_blank(" a "));
  EXPECT_FALSE(is_blank("\u200B")) << "zero width space is not white space";
}

// The id `r` is deliberately used twice, once in flight and once queued, so the operation name
// reveals which one was found.
TEST(RequestQueue, FindLooksAtTheRequestInFlightFirst) {
  std::optional<PendingRequest> in_flight = PendingRequest{*read_request(R"([1,"r","s","c",0,"in-flight",{}])")};
  std::deque<PendingRequest> queue;
  enqueue_request(queue, PendingRequest{*read_request(R"([1,"r","s","c",0,"queued",{}])")});
  enqueue_request(queue, PendingRequest{*read_request(R"([1,"q","s","c",0,"second",{}])")});
  // The request in flight wins over the queued one with the same id. `q` exists only as the second
  // queue entry, so finding it shows that the search goes on past the front, and an unknown id
  // gives nullptr.
  EXPECT_EQ(find_pending_request(in_flight, queue, "r")->request.operation, "in-flight");
  EXPECT_EQ(find_pending_request(in_flight, queue, "q")->request.operation, "second");
  EXPECT_EQ(find_pending_request(in_flight, queue, "x"), nullptr);
  // A request put back this way goes ahead of those already waiting, unlike enqueue_request, whose
  // entries above are added in arrival order.
  requeue_front(queue, PendingRequest{*read_request(R"([1,"z","s","c",0,"front",{}])")});
  EXPECT_EQ(queue.front().request.operation, "front");
}

// Compares whole lines byte for byte, so member order, spacing and escapes are all part of the
// contract. Members come out sorted by key, which is why `type` and `version` stand last.
TEST(OutputRecords, ExactText) {
  struct Case {
    const char* name;
    OutputLine line;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"unreadable line", transport_error_record(std::nullopt, ResponseStatus::Refused, code::kInvalidRequest,
                                                 message::kNotAnEnvelope),
       R"({"diagnostics":[{"code":"INVALID_REQUEST","message":"Expected one strict operation envelope.","severity":"error"}],"requestId":null,"status":"refused","type":"transport-error","version":1})"},
      {"escapes", transport_error_record("a\tb\x01/\xC3\xA9\"\\", ResponseStatus::OutcomeUnknown, "C", "m"),
       "{\"diagnostics\":[{\"code\":\"C\",\"message\":\"m\",\"severity\":\"error\"}],\"requestId\":\"a\\tb\\u0001/\xC3\xA9\\\"\\\\\",\"status\":\"outcome-unknown\",\"type\":\"transport-error\",\"version\":1}"},
      {"detached", detached_record("7-100", "STDIN_EOF", true),
       R"({"launchId":"7-100","reason":"STDIN_EOF","terminal":true,"type":"detached","version":1})"},
      {"last record", last_record("OUTPUT_BACKPRESSURE"),
       R"({"reason":"OUTPUT_BACKPRESSURE","terminal":true,"type":"detached","version":1})"},
      {"ready without session", ready_record("7-100", "7-100:1", std::nullopt),
       R"({"launchId":"7-100","registrationId":"7-100:1","runtime":"native-stdio","session":null,"type":"ready","version":1})"},
      {"response keeps host numbers", response_record(json::parse(R"({"z":1.0,"a":[1e-7,-3,1e16,0.1]})"), 2),
       R"({"response":{"a":[1e-7,-3,1e16,0.1],"z":1.0},"type":"response","version":1})"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::line_text(c.line), c.text) << c.name;
  // The second argument is carried on the line as `copies` and doesn't appear in its text, so the
  // table above can't show it.
  EXPECT_EQ(response_record(json::object(), 3).copies, 3u);
}

// Makes a session whose fixed members stay the same, so that a test varies only the extras. They
// are moved in and later written beside the fixed members.
Session session_with(std::map<std::string, json> extras = {}) {
  Session s{"s1", "c1", 4, 2, "main", std::move(extras)};
  return s;
}

// The size check must agree with the writer to the byte, so limits are tried in pairs: the exact
// size fits and one less doesn't. The frame around a response value,
// `{"response":,"type":"response","version":1}`, takes 43 bytes with no line ending counted. An
// empty object adds 2 to make 45, and null adds 4 to make 47.
TEST(Frames, MeasureExactlyTheWrittenText) {
  EXPECT_TRUE(fits_response_frame(json::object(), 45));
  EXPECT_FALSE(fits_response_frame(json::object(), 44));
  EXPECT_TRUE(fits_response_frame(nullptr, 47));
  EXPECT_FALSE(fits_response_frame(nullptr, 46));
  // Per-character costs inside strings: quote 2, backslash 2, tab 2, U+0001 6, é 2, solidus 1.
  struct Cost {
    const char* name;
    std::string text;
    std::uint64_t bytes;
  };
  for (const auto& c : std::vector<Cost>{{"quote", "\"", 2}, {"backslash", "\\", 2}, {"tab", "\t", 2},
                                        {"U+0001", "\x01", 6}, {"accent", "\xC3\xA9", 2}, {"solidus", "/", 1},
                                        {"DEL", "\x7F", 1}}) {
    const std::uint64_t size = 43 + 2 + c.bytes;  // the frame, the quotes, the character
    EXPECT_TRUE(fits_response_frame(json(c.text), size)) << c.name;
    EXPECT_FALSE(fits_response_frame(json(c.text), size - 1)) << c.name;
  }
  // A value compact text maxResponseBytes - 43 long fits; one longer does not.
  const std::uint64_t budget = 4194304;
  // Two bytes go to the quotes and 43 to the frame, so 4194259 letters fill the 4194304 bytes
  // exactly. One letter more must be refused.
  json big = std::string(budget - 43 - 2, 'x');
  EXPECT_TRUE(fits_response_frame(big, budget));
  big = std::string(budget - 43 - 1, 'x');
  EXPECT_FALSE(fits_response_frame(big, budget));

  // Ready frame: 102 + the identifiers without quotes when the session is null.
  const std::string launch = "4120-1767225600123456700", reg = launch + ":1";
  const std::uint64_t null_size = 102 + launch.size() + reg.size();
  EXPECT_TRUE(fits_ready_frame(launch, reg, std::nullopt, null_size));
  EXPECT_FALSE(fits_ready_frame(launch, reg, std::nullopt, null_size - 1));
  // Ties the arithmetic to the real writer: a member added to the ready record changes this length
  // and makes the 102 above wrong.
  EXPECT_EQ(testing::line_text(ready_record(launch, reg, std::nullopt)).size(), null_size);
  // The extras cover a nested object, a newline that costs two bytes once escaped, and a null, so
  // measuring has to handle more than flat, plain members.
  const Session s = session_with({{"zeta", json::object({{"k", "v\n"}})}, {"alpha", nullptr}});
  const std::uint64_t with_session = testing::line_text(ready_record(launch, reg, s)).size();
  // The session's text takes the place of the word null, so its 4 bytes are taken off before
  // comparing.
  EXPECT_EQ(with_session, null_size + to_compact_json(session_to_json(s)).size() - 4);
  EXPECT_TRUE(fits_ready_frame(launch, reg, s, with_session));
  EXPECT_FALSE(fits_ready_frame(launch, reg, s, with_session - 1));
}

TEST(HostReadings, Sessions) {
  struct Case {
    const char* name;
    std::string json_text;
    bool ok;
  };
  // A session from the host is read only as an object; the array form that requests allow is
  // refused here. Members beyond the five are accepted with any value, and a revision must be a
  // non-negative integer, not text and not 1.0.
  const std::vector<Case> cases = {
      {"five members", R"({"sessionId":"s","contextId":"c","revision":1,"authoredRevision":0,"windowLabel":"main"})", true},
      {"extras", R"({"sessionId":"s","contextId":"c","revision":1,"authoredRevision":0,"windowLabel":"main","zeta":{},"alpha":null})", true},
      {"revision as digits", R"({"sessionId":"s","contextId":"c","revision":"1","authoredRevision":0,"windowLabel":"main"})", false},
      {"revision negative", R"({"sessionId":"s","contextId":"c","revision":-1,"authoredRevision":0,"windowLabel":"main"})", false},
      {"revision float", R"({"sessionId":"s","contextId":"c","revision":1.0,"authoredRevision":0,"windowLabel":"main"})", false},
      {"missing windowLabel", R"({"sessionId":"s","contextId":"c","revision":1,"authoredRevision":0})", false},
      {"array", R"(["s","c",1,0,"main"])", false},
      {"null", "null", false},
  };
  for (const auto& c : cases) EXPECT_EQ(session_from_json(json::parse(c.json_text)).ok(), c.ok) << c.name;
  // Several members are missing here, yet the error names just one, `sessionId`. The wording is
  // compared exactly.
  auto missing = session_from_json(json::parse(R"({"contextId":"c"})"));
  EXPECT_EQ(missing.error(), "missing field `sessionId`");

  // Takes the `extras` case by its position, so a case inserted before it would silently change
  // what is tested here.
  const auto s = session_from_json(json::parse(cases[1].json_text));
  ASSERT_TRUE(s.ok());
  // Reading and writing back keeps the unknown members. They are sorted in among the fixed ones,
  // `alpha` first and `zeta` last, rather than grouped after them.
  EXPECT_EQ(to_compact_json(session_to_json(s.value())),
            R"({"alpha":null,"authoredRevision":0,"contextId":"c","revision":1,"sessionId":"s","windowLabel":"main","zeta":{}})");
}

TEST(HostReadings, Responses) {
  // Holds all thirteen members a response may have. The two diagnostics use both accepted forms:
  // an object, where the unknown member `extra` is tolerated, and an array in the order code,
  // severity, message.
  const json base = json::parse(R"({"version":1,"requestId":"r","operation":"o","status":"completed",
    "beforeRevision":0,"afterRevision":1,"authoredRevision":0,"committed":true,"affectedIds":["a"],
    "diagnostics":[{"code":"X","severity":"info","message":"m","extra":1},["C","S","M"]],
    "session":{"sessionId":"s","contextId":"c","revision":1,"authoredRevision":0,"windowLabel":"main"},
    "data":{"k":1},"notifications":[1,"two"]})");
  // Changes a copy, so cases don't affect one another. Assigning to a key that doesn't exist adds
  // it, which is how the `afterrevision` case gets its fourteenth member.
  auto with = [&](const char* key, json value) {
    json v = base;
    v[key] = std::move(value);
    return v;
  };
  // Erasing a member differs from setting it to null, and both are tried for `data` and
  // `notifications`, which may be absent or null. For `session` either one is refused.
  auto without = [&](const char* key) {
    json v = base;
    v.erase(key);
    return v;
  };
  struct Case {
    const char* name;
    json value;
    bool ok;
  };
  // Unknown members are refused at the top level, though sessions and diagnostics allow them. A
  // status may be a lower-case word or an object with that word as its single key and null as its
  // value. As with requests, versions 0 and 2 are readable and 256 is not, and integers must not
  // be given as floats.
  const std::vector<Case> cases = {
      {"all thirteen", base, true},
      {"no data or notifications", [&] { json v = without("data"); v.erase("notifications"); return v; }(), true},
      {"data and notifications null", [&] { json v = with("data", nullptr); v["notifications"] = nullptr; return v; }(), true},
      {"fourteenth member", with("afterrevision", 1), false},
      {"session null", with("session", nullptr), false},
      {"session missing", without("session"), false},
      {"notifications an object", with("notifications", json::object()), false},
      {"notifications empty", with("notifications", json::array()), true},
      {"status in another case", with("status", "Completed"), false},
      {"status outcome-unknown", with("status", "outcome-unknown"), true},
      {"status as object", with("status", json::parse(R"({"completed":null})")), true},
      {"status object with two members", with("status", json::parse(R"({"completed":null,"failed":null})")), false},
      {"status object with a value", with("status", json::parse(R"({"completed":1})")), false},
      {"version 256", with("version", 256), false},
      {"version 1.0", with("version", 1.0), false},
      {"version -1", with("version", -1), false},
      {"version 0 reads", with("version", 0), true},
      {"version 2 reads", with("version", 2), true},
      {"before revision largest u64", with("beforeRevision", 18446744073709551615ULL), true},
      {"before revision -1", with("beforeRevision", -1), false},
      {"before revision 3.0", with("beforeRevision", 3.0), false},
      {"committed as 1", with("committed", 1), false},
      {"committed as text", with("committed", "true"), false},
      {"diagnostic without severity", with("diagnostics", json::parse(R"([{"code":"c","message":"m"}])")), false},
      {"diagnostic array of two", with("diagnostics", json::parse(R"([["c","m"]])")), false},
      {"affected id not a string", with("affectedIds", json::parse("[1]")), false},
      {"not an object", json::array(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(response_from_json(c.value).ok(), c.ok) << c.name;
  // Success alone doesn't show that values landed in the right place. The second diagnostic came
  // as ["C","S","M"], so a severity of "S" proves that the middle element is the severity.
  auto r = response_from_json(base);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().diagnostics.size(), 2u);
  EXPECT_EQ(r.value().diagnostics[1].severity, "S");
  EXPECT_EQ(r.value().notifications->size(), 2u);
  // A null `data` reads the same as an absent one, so code using the response can't tell the two
  // apart. The object form of a status likewise gives the same word as the plain text form.
  EXPECT_FALSE(response_from_json(with("data", nullptr)).value().data.has_value());
  EXPECT_EQ(status_word(response_from_json(with("status", json::parse(R"({"completed":null})"))).value().status),
            "completed");
}

// The envelope's members keep a fixed order starting with `type`, which a default json object
// would not preserve because it sorts its keys. Only the payload is sorted, at every depth: `b` is
// given before `a` here but written after it, and `y` after `x`.
TEST(HostMessages, FixedMemberOrderAndSortedPayload) {
  const auto r = read_request(R"([1,"r","s","c",7,"o",{"b":1,"a":{"y":2,"x":"\u0001"}}])");
  ASSERT_TRUE(r);
  EXPECT_EQ(host_message_text(HostRequestMessage{"L:1", "L:1:1", *r}),
            R"({"type":"request","registrationId":"L:1","deliveryId":"L:1:1","request":{"version":1,"requestId":"r","sessionId":"s","contextId":"c","expectedRevision":7,"operation":"o","payload":{"a":{"x":"\u0001","y":2},"b":1}}})");
  EXPECT_EQ(host_message_text(HostRetireMessage{"L:1", "HOST_REPLACED"}),
            R"({"type":"retire","registrationId":"L:1","reason":"HOST_REPLACED"})");
  // Escapes in every string member, the largest revision a request may carry.
  const auto e = read_request(R"([255,"q\"t\tx","s/\u00e9","c\\",9007199254740991,"o\n",{}])");
  ASSERT_TRUE(e);
  // The two ids belong to the message and not to the request, so they need escaping of their own:
  // the quote and U+0002 would otherwise break the JSON text.
  EXPECT_EQ(host_message_text(HostRequestMessage{"L\"1", "L:1:\x02", *e}),
            R"({"type":"request","registrationId":"L\"1","deliveryId":"L:1:\u0002","request":{"version":255,"requestId":"q\"t\tx","sessionId":"s/é","contextId":"c\\","expectedRevision":9007199254740991,"operation":"o\n","payload":{}}})");
}

// A writer or measurer that called itself once per level could exhaust the stack at this depth.
// The value must also be passed by reference, since copying a json array copies its elements
// recursively.
TEST(JsonText, DeepValuesAreWrittenWithoutRecursion) {
  json deep = json::array();
  json* at = &deep;
  // `at` moves to the new innermost array after each push. It stays valid because its parent is
  // never changed again, so no element is relocated.
  for (int i = 0; i < 200000; ++i) {
    at->push_back(json::array());
    at = &(*at)[0];
  }
  const std::string text = to_compact_json(deep);
  // The outermost array plus 200000 nested ones make 200001, each written as two brackets, 400002
  // bytes in total.
  EXPECT_EQ(text.size(), 2u * 200001u);
  // Measuring has to cope with the same depth as writing, and 400002 bytes plus the frame are far
  // beyond the limit of 1000.
  EXPECT_FALSE(fits_response_frame(deep, 1000));
}

}  // namespace
}  // namespace pv::automation
