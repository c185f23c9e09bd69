#include "pv/shell/page_policy.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace pv::shell;

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kPage = "plovencade://localhost/index.html";

std::string message(std::string_view key, std::string_view rest) {
  return std::string(R"({"k":")") + std::string(key) + R"(",)" + std::string(rest) + "}";
}

TEST(PagePolicy, CallMessagesAreAcceptedOnlyWithTheKeyFromTheOwnOrigin) {
  struct Case {
    std::string name;
    std::string text;
    std::string page_uri;
    std::optional<CallRefusal> refusal;  // none: accepted
  };
  const std::string good = R"("p":"ab12","i":3,"n":"save","a":{"x":1})";
  const std::vector<Case> cases = {
      {"accepted", message(kKey, good), std::string(kPage), std::nullopt},
      {"accepted on the bare origin", message(kKey, good), "plovencade://localhost", std::nullopt},
      {"accepted with a query", message(kKey, good), "plovencade://localhost?x=1", std::nullopt},
      {"wrong key", message("0123456789abcdef0123456789abcdee", good), std::string(kPage),
       CallRefusal::WrongKey},
      {"key prefix", message(kKey.substr(0, 31), good), std::string(kPage), CallRefusal::WrongKey},
      {"empty key", message("", good), std::string(kPage), CallRefusal::WrongKey},
      {"no key", R"({"p":"ab","i":1,"n":"x","a":{}})", std::string(kPage), CallRefusal::WrongKey},
      {"key not a string", R"({"k":1,"p":"ab","i":1,"n":"x","a":{}})", std::string(kPage),
       CallRefusal::WrongKey},
      {"about:blank page", message(kKey, good), "about:blank", CallRefusal::ForeignOrigin},
      {"data page", message(kKey, good), "data:text/html,x", CallRefusal::ForeignOrigin},
      {"other host", message(kKey, good), "plovencade://evil/index.html", CallRefusal::ForeignOrigin},
      {"host with suffix", message(kKey, good), "plovencade://localhost.evil/",
       CallRefusal::ForeignOrigin},
      {"host with port", message(kKey, good), "plovencade://localhost:80/", CallRefusal::ForeignOrigin},
      {"other scheme", message(kKey, good), "https://localhost/", CallRefusal::ForeignOrigin},
      {"no page", message(kKey, good), "", CallRefusal::ForeignOrigin},
      {"not JSON", "{", std::string(kPage), CallRefusal::Malformed},
      {"not an object", "[1]", std::string(kPage), CallRefusal::Malformed},
      {"negative id", message(kKey, R"("p":"ab","i":-1,"n":"x","a":{})"), std::string(kPage),
       CallRefusal::Malformed},
      {"fractional id", message(kKey, R"("p":"ab","i":1.5,"n":"x","a":{})"), std::string(kPage),
       CallRefusal::Malformed},
      {"page token not hex", message(kKey, R"("p":"a\"b","i":1,"n":"x","a":{})"),
       std::string(kPage), CallRefusal::Malformed},
      {"name missing", message(kKey, R"("p":"ab","i":1,"a":{})"), std::string(kPage),
       CallRefusal::Malformed},
      {"both args and bytes", message(kKey, R"("p":"ab","i":1,"n":"x","a":{},"b":"")"),
       std::string(kPage), CallRefusal::Malformed},
      {"neither args nor bytes", message(kKey, R"("p":"ab","i":1,"n":"x","z":1)"),
       std::string(kPage), CallRefusal::Malformed},
      {"bad base64", message(kKey, R"("p":"ab","i":1,"n":"x","b":"abc")"), std::string(kPage),
       CallRefusal::Malformed},
      {"extra key", message(kKey, R"("p":"ab","i":1,"n":"x","a":{},"q":0)"), std::string(kPage),
       CallRefusal::Malformed},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_call_message(c.text, kKey, c.page_uri);
    if (!c.refusal) {
      EXPECT_TRUE(parsed.call.has_value()) << c.name;
    } else {
      EXPECT_FALSE(parsed.call.has_value()) << c.name;
      EXPECT_EQ(parsed.refusal, *c.refusal) << c.name << ": " << refusal_text(parsed.refusal);
    }
  }
}

TEST(PagePolicy, TheStandingRequestPassesTheSameChecksAsACall) {
  struct Case {
    std::string name;
    std::string text;
    std::string page_uri;
    bool listen;
    bool call;
    CallRefusal refusal;  // when neither
  };
  const std::string call = R"("w":true,"p":"ab","i":1,"n":"x","a":{})";
  const std::vector<Case> cases = {
      {"request", message(kKey, R"("w":true)"), std::string(kPage), true, false, {}},
      {"wrong key", message("0123456789abcdef0123456789abcdee", R"("w":true)"), std::string(kPage), false, false,
       CallRefusal::WrongKey},
      {"no key", R"({"w":true})", std::string(kPage), false, false, CallRefusal::WrongKey},
      {"foreign page", message(kKey, R"("w":true)"), "https://example.com/", false, false,
       CallRefusal::ForeignOrigin},
      {"false", message(kKey, R"("w":false)"), std::string(kPage), false, false, CallRefusal::Malformed},
      {"not a boolean", message(kKey, R"("w":1)"), std::string(kPage), false, false, CallRefusal::Malformed},
      {"with a call", message(kKey, call), std::string(kPage), true, true, {}},
      {"with bytes", message(kKey, R"("w":true,"p":"ab","i":1,"n":"x","b":"AA==")"), std::string(kPage), true,
       true, {}},
      {"with a call, wrong key", message("0123456789abcdef0123456789abcdee", call), std::string(kPage), false,
       false, CallRefusal::WrongKey},
      {"with a call, foreign page", message(kKey, call), "https://example.com/", false, false,
       CallRefusal::ForeignOrigin},
      {"false with a call", message(kKey, R"("w":false,"p":"ab","i":1,"n":"x","a":{})"), std::string(kPage),
       false, false, CallRefusal::Malformed},
      {"with half a call", message(kKey, R"("w":true,"p":"ab","i":1)"), std::string(kPage), false, false,
       CallRefusal::Malformed},
      {"with a call and an extra key", message(kKey, R"("w":true,"p":"ab","i":1,"n":"x","a":{},"q":0)"),
       std::string(kPage), false, false, CallRefusal::Malformed},
      {"with a call and bad bytes", message(kKey, R"("w":true,"p":"ab","i":1,"n":"x","b":"A")"),
       std::string(kPage), false, false, CallRefusal::Malformed},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_call_message(c.text, kKey, c.page_uri);
    EXPECT_EQ(parsed.call.has_value(), c.call) << c.name;
    EXPECT_EQ(parsed.listen, c.listen) << c.name;
    if (!c.listen && !c.call) {
      EXPECT_EQ(parsed.refusal, c.refusal) << c.name;
    }
  }
}

TEST(PagePolicy, AcceptedCallCarriesItsPayload) {
  auto parsed = parse_call_message(message(kKey, R"("p":"ab12","i":42,"n":"plugin:fs|read","a":{"path":"x"})"),
                                   kKey, kPage);
  ASSERT_TRUE(parsed.call);
  EXPECT_EQ(parsed.call->page, "ab12");
  EXPECT_EQ(parsed.call->id, 42u);
  EXPECT_EQ(parsed.call->name, "plugin:fs|read");
  EXPECT_EQ(std::get<nlohmann::json>(parsed.call->payload), nlohmann::json({{"path", "x"}}));

  parsed = parse_call_message(message(kKey, R"("p":"ab","i":1,"n":"raw","b":"AAH+/w==")"), kKey, kPage);
  ASSERT_TRUE(parsed.call);
  EXPECT_EQ(std::get<Bytes>(parsed.call->payload), (Bytes{0, 1, 254, 255}));
}

TEST(PagePolicy, Base64) {
  struct Case {
    std::string text;
    std::optional<Bytes> expected;
  };
  const std::vector<Case> cases = {
      {"", Bytes{}},
      {"AA==", Bytes{0}},
      {"AAE=", Bytes{0, 1}},
      {"AAEC", Bytes{0, 1, 2}},
      {"/+/+", Bytes{0xFF, 0xEF, 0xFE}},
      {"AA=", std::nullopt},
      {"A===", std::nullopt},
      {"AA=A", std::nullopt},
      {"AA==AAAA", std::nullopt},
      {"AA-_", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_base64(c.text), c.expected) << c.text;
}

TEST(PagePolicy, NavigationStaysInTheProgramsOrigin) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"plovencade://localhost/index.html", true},
      {"plovencade://localhost/help/a.html#x", true},
      {"PLOVENCADE://LOCALHOST/index.html", true},
      {"plovencade://localhost", true},
      {"blob:plovencade://localhost/5b0c", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"plovencade://localhost.evil.com/", false},
      {"plovencade://localhost@evil.com/", false},
      {"plovencade://other/", false},
      {"https://example.com/", false},
      {"http://localhost/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<p>x", false},
      {"blob:https://example.com/5b0c", false},
      {"javascript:alert(1)", false},
      {"about:config", false},
      {"", false},
  };
  for (const auto& [uri, allowed] : cases) EXPECT_EQ(navigation_allowed(uri), allowed) << uri;
}

TEST(PagePolicy, UrlsAndOrigins) {
  const std::vector<std::pair<std::string, std::string>> resolved = {
      {"index.html", "plovencade://localhost/index.html"},
      {"/index.html", "plovencade://localhost/index.html"},
      {"", "plovencade://localhost/"},
      {"help/a.html?x=1", "plovencade://localhost/help/a.html?x=1"},
      {"plovencade://localhost/x.html", "plovencade://localhost/x.html"},
      {"about:blank", "about:blank"},
  };
  for (const auto& [url, expected] : resolved) EXPECT_EQ(resolve_app_url(url), expected) << url;

  const std::vector<std::pair<std::string, std::string>> origins = {
      {"plovencade://localhost/index.html", "plovencade://localhost"},
      {"plovencade://localhost", "plovencade://localhost"},
      {"HTTPS://Example.com:8443/a?b#c", "https://example.com:8443"},
      {"https://user@example.com/", "https://example.com"},
      {"about:blank", ""},
      {"data:text/html,x", ""},
      {"://x", ""},
  };
  for (const auto& [uri, expected] : origins) EXPECT_EQ(origin_of(uri), expected) << uri;
}

TEST(PagePolicy, AnswersAreSplicedAndChannelIdsQuoted) {
  EXPECT_EQ(answer_text("ab", 5, true, R"({"b":1,"a":1.50})"), "[\"ab\",5,true,\n{\"b\":1,\"a\":1.50}\n]");
  EXPECT_EQ(answer_text("ab", 6, false, R"("Command x not found")"), "[\"ab\",6,false,\n\"Command x not found\"\n]");
  // Whatever JSON text the answer is, the whole stays one JSON text the page reads.
  for (const std::string json_text : {"null", "\"a\\u2028b\"", "[1,[2]]", "-0.5e3", "{\"]\":\"[\"}"})
    EXPECT_TRUE(nlohmann::json::accept(answer_text("ff", 1, true, json_text))) << json_text;
  // A channel id comes from the page: it is quoted, never spliced.
  std::string batch;
  add_to_channel_batch(batch, channel_message_head("a\"]);alert(1);([\"") + "1");
  add_to_channel_batch(batch, channel_message_head("b") + R"({"x":[2]})");
  close_channel_batch(batch);
  EXPECT_EQ(batch, "[\"a\\\"]);alert(1);([\\\"\",\n1,\n\"b\",\n{\"x\":[2]}\n]");
  EXPECT_EQ(nlohmann::json::parse(batch), nlohmann::json::parse(R"(["a\"]);alert(1);([\"",1,"b",{"x":[2]}])"));
}

TEST(PagePolicy, CallKeysAreFreshHex) {
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    const auto key = make_call_key();
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 8u);
  // The page's world has no key and no way to the message handler.
  const auto api = page_api_script();
  EXPECT_EQ(api.find("feedface"), std::string::npos);
  EXPECT_EQ(api.find("messageHandlers"), std::string::npos);
  EXPECT_NE(api.find("'plovencade-call'"), std::string::npos);
}

}  // namespace
