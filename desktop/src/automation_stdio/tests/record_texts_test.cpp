// The readers' failure texts for hostile host records, member by member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pv/automation/records.hpp"

namespace pv::automation {
namespace {

using nlohmann::json;

constexpr const char* kSession =
    R"({"sessionId":"s","contextId":"c","revision":1,"authoredRevision":0,"windowLabel":"main"})";

// The good members that `members` (a list of object members) does not name, appended.
std::string completed(const std::string& members, const std::vector<std::pair<std::string, std::string>>& good) {
  const json given = json::parse("{" + members + "}");
  std::string out = "{" + members;
  for (const auto& [key, value] : good) {
    if (given.contains(key)) continue;
    out += (out.size() > 1 ? "," : "") + ("\"" + key + "\":" + value);
  }
  return out + "}";
}

// A response whose members are `members` followed by the rest of a good reply.
std::string response_with(const std::string& members) {
  const std::vector<std::pair<std::string, std::string>> rest = {
      {"version", "1"},           {"requestId", "\"r\""}, {"operation", "\"o\""},    {"status", "\"completed\""},
      {"beforeRevision", "0"},    {"afterRevision", "1"}, {"authoredRevision", "0"}, {"committed", "true"},
      {"affectedIds", "[\"a\"]"}, {"diagnostics", "[]"},  {"session", kSession}};
  return completed(members, rest);
}

std::string session_with(const std::string& members) {
  const std::vector<std::pair<std::string, std::string>> rest = {{"sessionId", "\"s\""},
                                                                 {"contextId", "\"c\""},
                                                                 {"revision", "1"},
                                                                 {"authoredRevision", "0"},
                                                                 {"windowLabel", "\"main\""}};
  return completed(members, rest);
}

struct Case {
  const char* name;
  std::string line;
  std::string text;  // the failure; empty: the record reads
};

template <class Read>
void expect_texts(const std::vector<Case>& cases, Read read) {
  for (const auto& c : cases) {
    const auto parsed = json::parse(c.line);
    const auto r = read(parsed);
    EXPECT_EQ(r.ok() ? std::string() : r.error(), c.text) << c.name << ": " << c.line;
  }
}

TEST(RecordTexts, Sessions) {
  const std::vector<Case> cases = {
      {"good", session_with(""), ""},
      {"not an object: array", R"(["s","c",1,0,"main"])", "invalid type: sequence, expected a session map"},
      {"not an object: string", R"("s")", "invalid type: string \"s\", expected a session map"},
      {"not an object: float", "2.5", "invalid type: floating point `2.5`, expected a session map"},
      {"not an object: null", "null", "invalid type: null, expected a session map"},
      {"sessionId integer", session_with(R"("sessionId":7)"), "invalid type: integer `7`, expected a string"},
      {"sessionId negative", session_with(R"("sessionId":-7)"), "invalid type: integer `-7`, expected a string"},
      {"sessionId float", session_with(R"("sessionId":0.1)"), "invalid type: floating point `0.1`, expected a string"},
      {"sessionId big integer", session_with(R"("sessionId":18446744073709551616)"),
       "invalid type: floating point `1.8446744073709552e19`, expected a string"},
      {"sessionId boolean", session_with(R"("sessionId":false)"), "invalid type: boolean `false`, expected a string"},
      {"sessionId null", session_with(R"("sessionId":null)"), "invalid type: null, expected a string"},
      {"sessionId object", session_with(R"("sessionId":{"a":1})"), "invalid type: map, expected a string"},
      {"contextId array", session_with(R"("contextId":[1])"), "invalid type: sequence, expected a string"},
      {"windowLabel true", session_with(R"("windowLabel":true)"), "invalid type: boolean `true`, expected a string"},
      {"revision string with escapes", session_with(R"("revision":"a\"b\\c\td\u0001e/\u00e9")"),
       "invalid type: string \"a\\\"b\\\\c\\td\\u0001e/é\", expected u64"},
      {"revision float", session_with(R"("revision":1.0)"), "invalid type: floating point `1.0`, expected u64"},
      {"revision exponent", session_with(R"("revision":1e3)"), "invalid type: floating point `1000.0`, expected u64"},
      {"revision tiny", session_with(R"("revision":1.5e-7)"), "invalid type: floating point `1.5e-7`, expected u64"},
      {"revision large float", session_with(R"("revision":1e16)"), "invalid type: floating point `1e16`, expected u64"},
      {"revision negative", session_with(R"("revision":-1)"), "invalid value: integer `-1`, expected u64"},
      {"revision most negative", session_with(R"("revision":-9223372036854775808)"),
       "invalid value: integer `-9223372036854775808`, expected u64"},
      {"revision largest u64", session_with(R"("revision":18446744073709551615)"), ""},
      {"revision beyond u64", session_with(R"("revision":18446744073709551616)"),
       "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {"revision negative zero", session_with(R"("revision":-0)"), ""},
      {"revision negative zero float", session_with(R"("revision":-0.0)"),
       "invalid type: floating point `-0.0`, expected u64"},
      {"authoredRevision null", session_with(R"("authoredRevision":null)"), "invalid type: null, expected u64"},
      {"authoredRevision object", session_with(R"("authoredRevision":{})"), "invalid type: map, expected u64"},
      {"missing sessionId", R"({"contextId":"c","revision":1,"authoredRevision":0,"windowLabel":"main"})",
       "missing field `sessionId`"},
      {"missing two, first named", R"({"sessionId":"s","revision":1,"windowLabel":"main"})",
       "missing field `contextId`"},
      {"empty object", "{}", "missing field `sessionId`"},
      {"unknown keys kept", session_with(R"("zeta":{"a":[1]},"Alpha":null)"), ""},
      {"bad member after an unknown one", session_with(R"("zz":1,"windowLabel":5)"),
       "invalid type: integer `5`, expected a string"},
      {"duplicate key, last wins", session_with(R"("revision":"x","revision":2)"), ""},
      {"duplicate key, last bad", session_with(R"("revision":2,"revision":"x")"),
       "invalid type: string \"x\", expected u64"},
      {"a wrong type beats a missing member", R"({"windowLabel":1})", "invalid type: integer `1`, expected a string"},
  };
  expect_texts(cases, [](const json& j) { return session_from_json(j); });
}

TEST(RecordTexts, Responses) {
  const std::vector<Case> cases = {
      {"good", response_with(""), ""},
      {"not an object: array", "[1]", "invalid type: sequence, expected a response map"},
      {"not an object: string with a newline", "\"a\\nb\"", "invalid type: string \"a\\nb\", expected a response map"},
      {"not an object: integer", "5", "invalid type: integer `5`, expected a response map"},
      {"version 256", response_with(R"("version":256)"), "invalid value: integer `256`, expected u8"},
      {"version -1", response_with(R"("version":-1)"), "invalid value: integer `-1`, expected u8"},
      {"version 1.0", response_with(R"("version":1.0)"), "invalid type: floating point `1.0`, expected u8"},
      {"version big integer", response_with(R"("version":18446744073709551616)"),
       "invalid type: floating point `1.8446744073709552e19`, expected u8"},
      {"version string", response_with(R"("version":"1")"), "invalid type: string \"1\", expected u8"},
      {"version null", response_with(R"("version":null)"), "invalid type: null, expected u8"},
      {"version 0", response_with(R"("version":0)"), ""},
      {"requestId integer", response_with(R"("requestId":1)"), "invalid type: integer `1`, expected a string"},
      {"operation array", response_with(R"("operation":[])"), "invalid type: sequence, expected a string"},
      {"status unknown word", response_with(R"("status":"Completed")"), "unknown variant \"Completed\""},
      {"status word with a quote", response_with(R"("status":"a\"b")"), "unknown variant \"a\\\"b\""},
      {"status object", response_with(R"("status":{"failed":null})"), ""},
      {"status object unknown", response_with(R"("status":{"done":null})"), "unknown variant `done`"},
      {"status object with a value", response_with(R"("status":{"failed":1})"),
       "invalid type: map, expected a status word"},
      {"status object with two members", response_with(R"("status":{"failed":null,"refused":null})"),
       "invalid type: map, expected a status word"},
      {"status empty object", response_with(R"("status":{})"), "invalid type: map, expected a status word"},
      {"status integer", response_with(R"("status":3)"), "invalid type: integer `3`, expected a status word"},
      {"status null", response_with(R"("status":null)"), "invalid type: null, expected a status word"},
      {"status array", response_with(R"("status":["failed"])"), "invalid type: sequence, expected a status word"},
      {"beforeRevision float", response_with(R"("beforeRevision":3.0)"),
       "invalid type: floating point `3.0`, expected u64"},
      {"beforeRevision negative", response_with(R"("beforeRevision":-3)"), "invalid value: integer `-3`, expected u64"},
      {"afterRevision string", response_with(R"("afterRevision":"1")"), "invalid type: string \"1\", expected u64"},
      {"authoredRevision beyond u64", response_with(R"("authoredRevision":18446744073709551616)"),
       "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {"committed 1", response_with(R"("committed":1)"), "invalid type: integer `1`, expected a boolean"},
      {"committed string", response_with(R"("committed":"true")"), "invalid type: string \"true\", expected a boolean"},
      {"committed null", response_with(R"("committed":null)"), "invalid type: null, expected a boolean"},
      {"affectedIds object", response_with(R"("affectedIds":{})"), "invalid type: map, expected a sequence of strings"},
      {"affectedIds null", response_with(R"("affectedIds":null)"),
       "invalid type: null, expected a sequence of strings"},
      {"affectedIds element integer", response_with(R"("affectedIds":["a",1])"),
       "invalid type: integer `1`, expected a string"},
      {"affectedIds element float", response_with(R"("affectedIds":[-2.5])"),
       "invalid type: floating point `-2.5`, expected a string"},
      {"diagnostics string", response_with(R"("diagnostics":"x")"),
       "invalid type: string \"x\", expected a sequence of diagnostics"},
      {"diagnostic integer", response_with(R"("diagnostics":[1])"), "invalid type: integer `1`, expected a diagnostic"},
      {"diagnostic null", response_with(R"("diagnostics":[null])"), "invalid type: null, expected a diagnostic"},
      {"diagnostic array of two", response_with(R"("diagnostics":[["c","s"]])"),
       "invalid length 2, expected 3 strings"},
      {"diagnostic array of four", response_with(R"("diagnostics":[["c","s","m","x"]])"),
       "invalid length 4, expected 3 strings"},
      {"diagnostic array of two, first bad", response_with(R"("diagnostics":[[1,"s"]])"),
       "invalid length 2, expected 3 strings"},
      {"diagnostic array element bad", response_with(R"("diagnostics":[["c",2,"m"]])"),
       "invalid type: integer `2`, expected a string"},
      {"diagnostic array read", response_with(R"("diagnostics":[["c","s","m"]])"), ""},
      {"diagnostic without severity", response_with(R"("diagnostics":[{"code":"c","message":"m"}])"),
       "missing field `severity`"},
      {"diagnostic empty object", response_with(R"("diagnostics":[{}])"), "missing field `code`"},
      {"diagnostic code integer", response_with(R"("diagnostics":[{"code":5,"severity":"s","message":"m"}])"),
       "invalid type: integer `5`, expected a string"},
      {"diagnostic extra member kept out",
       response_with(R"("diagnostics":[{"code":"c","severity":"s","message":"m","zz":[1,{}]}])"), ""},
      {"diagnostic second bad", response_with(R"("diagnostics":[["c","s","m"],{"code":"c"}])"),
       "missing field `severity`"},
      {"session null", response_with(R"("session":null)"), "invalid type: null, expected a session map"},
      {"session array", response_with(R"("session":["s","c",1,0,"main"])"),
       "invalid type: sequence, expected a session map"},
      {"session string", response_with(R"("session":"s")"), "invalid type: string \"s\", expected a session map"},
      {"session member bad",
       response_with(
           R"("session":{"sessionId":"s","contextId":"c","revision":-1,"authoredRevision":0,"windowLabel":"main"})"),
       "invalid value: integer `-1`, expected u64"},
      {"session member missing", response_with(R"("session":{"sessionId":"s"})"), "missing field `contextId`"},
      {"session extras kept",
       response_with(
           R"("session":{"sessionId":"s","contextId":"c","revision":1,"authoredRevision":0,"windowLabel":"main","x":1})"),
       ""},
      {"data any value", response_with(R"("data":[1,{"a":null}])"), ""},
      {"data null", response_with(R"("data":null)"), ""},
      {"notifications object", response_with(R"("notifications":{})"), "invalid type: map, expected a sequence"},
      {"notifications string", response_with(R"("notifications":"x")"),
       "invalid type: string \"x\", expected a sequence"},
      {"notifications float", response_with(R"("notifications":0.5)"),
       "invalid type: floating point `0.5`, expected a sequence"},
      {"notifications null", response_with(R"("notifications":null)"), ""},
      {"notifications mixed", response_with(R"("notifications":[1,"a",null,{}])"), ""},
      {"unknown key", response_with(R"("zzz":1)"), "unknown field `zzz`"},
      {"unknown key in another case", response_with(R"("afterrevision":1)"), "unknown field `afterrevision`"},
      {"unknown key before a bad member", response_with(R"("aaa":1,"version":"x")"), "unknown field `aaa`"},
      {"bad member before an unknown key", response_with(R"("zzz":1,"version":"x")"),
       "invalid type: string \"x\", expected u8"},
      {"unknown key with a null value", response_with(R"("Version":null)"), "unknown field `Version`"},
      {"missing version", R"({"requestId":"r"})", "missing field `version`"},
      {"missing session only",
       R"({"version":1,"requestId":"r","operation":"o","status":"completed","beforeRevision":0,"afterRevision":1,"authoredRevision":0,"committed":true,"affectedIds":[],"diagnostics":[]})",
       "missing field `session`"},
      {"missing diagnostics and session",
       R"({"version":1,"requestId":"r","operation":"o","status":"completed","beforeRevision":0,"afterRevision":1,"authoredRevision":0,"committed":true,"affectedIds":[]})",
       "missing field `diagnostics`"},
      {"empty object", "{}", "missing field `version`"},
      {"duplicate key, last wins", response_with(R"("version":"x","version":1)"), ""},
      {"duplicate key, last bad", response_with(R"("committed":true,"committed":0)"),
       "invalid type: integer `0`, expected a boolean"},
  };
  expect_texts(cases, [](const json& j) { return response_from_json(j); });
}

}  // namespace
}  // namespace pv::automation
