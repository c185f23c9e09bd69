#include "pv/shell/page_policy.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>

#include "pv/shell/scheme.hpp"

namespace pv::shell {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

bool is_hex_token(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Same length and bytes, without stopping at the first difference.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  return diff == 0;
}

std::string json_string(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', true,
                                                nlohmann::json::error_handler_t::replace);
}

// The page's world: the API. It has no key and cannot reach the message handler;
// it hands each call to the bridge as a DOM event on its own document.
constexpr std::string_view kPageApiTemplate = R"JS((function () {
  'use strict';
  if (window !== window.top || window.__PLOVENCADE__ !== undefined) return;
  // Taken before any page script runs, so later changes to the globals cannot see a call.
  var doc = document;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var CallEvent = CustomEvent;
  var stringify = JSON.stringify;
  var fromCharCode = String.fromCharCode;
  var toBase64 = window.btoa.bind(window);
  var parse = JSON.parse;
  var isArray = Array.isArray;
  var words = new Uint32Array(4);
  crypto.getRandomValues(words);
  var page = '';
  for (var w = 0; w < words.length; ++w) page += ('0000000' + words[w].toString(16)).slice(-8);
  var pending = new Map();
  var channels = new Map();
  var nextCall = 1;
  var nextChannel = 1;

  function encodeBytes(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return toBase64(text);
  }

  // With {batched: true} the answer may come in a batch of channel messages: a
  // success waits for the next one, so a call whose answer nobody waits on costs
  // no message of its own.
  function invoke(name, args, options) {
    var event = options !== null && typeof options === 'object' && options.batched === true
        ? '@BATCHED@' : '@EVENT@';
    return new Promise(function (resolve, reject) {
      var body;
      try {
        if (args instanceof Uint8Array) {
          body = '"b":"' + encodeBytes(args) + '"';
        } else {
          var text = args === undefined ? '{}' : stringify(args);
          body = '"a":' + (text === undefined ? 'null' : text);
        }
      } catch (e) {
        reject(String(e && e.message !== undefined ? e.message : e));
        return;
      }
      var id = nextCall++;
      pending.set(id, [resolve, reject]);
      dispatch.call(doc, new CallEvent(event, { detail: '"p":"' + page + '","i":' + id +
          ',"n":' + stringify(String(name)) + ',' + body + '}' }));
    });
  }

  class Channel {
    constructor(onmessage) {
      Object.defineProperty(this, 'id', { value: page + '.' + (nextChannel++), enumerable: true });
      this.onmessage = onmessage;
      channels.set(this.id, this);
    }
    toJSON() { return { '$channel': this.id }; }
  }

  function answer(token, id, ok, value) {
    if (token !== page) return;
    var entry = pending.get(id);
    if (entry === undefined) return;
    pending.delete(id);
    try { entry[ok ? 0 : 1](value); } catch (e) { /* a promise callback never throws here */ }
  }

  // The bridge hands each answer back as the text of an event on the document: one
  // JSON array [page, id, ok, value], so that no script is evaluated per answer.
  EventTarget.prototype.addEventListener.call(doc, '@ANSWER@', function (event) {
    var text = event.detail;
    if (typeof text !== 'string') return;
    var a;
    try { a = parse(text); } catch (e) { return; }
    if (isArray(a) && a.length === 4) answer(a[0], a[1], a[2] === true, a[3]);
  }, true);

  function deliver(id, value) {
    var channel = channels.get(id);
    if (channel === undefined || typeof channel.onmessage !== 'function') return;
    try { channel.onmessage(value); } catch (e) { console.error(e); }
  }

  // Channel messages come the same way, in batches [id, message, id, message, ...];
  // a batched call's answer stands in a batch as its array [page, id, ok, value].
  EventTarget.prototype.addEventListener.call(doc, '@MESSAGES@', function (event) {
    var text = event.detail;
    if (typeof text !== 'string') return;
    var a;
    try { a = parse(text); } catch (e) { return; }
    if (!isArray(a)) return;
    for (var i = 0; i < a.length;) {
      var head = a[i];
      if (isArray(head)) {
        if (head.length === 4) answer(head[0], head[1], head[2] === true, head[3]);
        i += 1;
      } else {
        if (i + 1 < a.length) deliver(head, a[i + 1]);
        i += 2;
      }
    }
  }, true);

  var api = {};
  Object.defineProperty(api, 'invoke', { value: invoke, enumerable: true });
  Object.defineProperty(api, 'Channel', { value: Channel, enumerable: true });
  Object.defineProperty(window, '__PLOVENCADE__', { value: api, enumerable: false });
})();
)JS";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string make_call_key() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 0xF]);
  }
  return key;
}

bool is_app_origin_uri(std::string_view uri) {
  if (!starts_with_nocase(uri, kAppOrigin)) return false;
  if (uri.size() == kAppOrigin.size()) return true;
  const char next = uri[kAppOrigin.size()];
  return next == '/' || next == '?' || next == '#';
}

std::string origin_of(std::string_view uri) {
  const auto sep = uri.find("://");
  if (sep == std::string_view::npos || sep == 0) return {};
  for (std::size_t i = 0; i < sep; ++i) {
    const char c = lower(uri[i]);
    const bool ok = (c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' ||
                                                          c == '-' || c == '.'));
    if (!ok) return {};
  }
  auto authority = uri.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  if (authority.empty()) return {};
  std::string origin;
  for (char c : uri.substr(0, sep + 3)) origin.push_back(lower(c));
  for (char c : authority) origin.push_back(lower(c));
  return origin;
}

std::string resolve_app_url(std::string_view url) {
  const auto colon = url.find(':');
  const auto slash = url.find_first_of("/?#");
  if (colon != std::string_view::npos && colon > 0 && (slash == std::string_view::npos || colon < slash))
    return std::string(url);  // already absolute
  while (!url.empty() && url.front() == '/') url.remove_prefix(1);
  std::string resolved(kAppOrigin);
  resolved.push_back('/');
  resolved.append(url);
  return resolved;
}

bool navigation_allowed(std::string_view uri) {
  if (is_app_origin_uri(uri)) return true;
  constexpr std::string_view kBlob = "blob:";
  if (starts_with_nocase(uri, kBlob) && is_app_origin_uri(uri.substr(kBlob.size()))) return true;
  return uri == "about:blank" || uri == "about:srcdoc";
}

std::string page_api_script() {
  std::string script(kPageApiTemplate);
  replace_all(script, "@EVENT@", kCallEventName);
  replace_all(script, "@BATCHED@", kBatchedCallEventName);
  replace_all(script, "@ANSWER@", kAnswerEventName);
  replace_all(script, "@MESSAGES@", kMessagesEventName);
  return script;
}

std::string_view refusal_text(CallRefusal refusal) {
  switch (refusal) {
    case CallRefusal::Malformed: return "malformed call message";
    case CallRefusal::WrongKey: return "call without this launch's key";
    case CallRefusal::ForeignOrigin: return "call from a page outside the program's origin";
  }
  return "refused call";
}

ParsedCall parse_call_message(std::string_view text, std::string_view call_key,
                              std::string_view page_uri) {
  ParsedCall result;
  auto message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return result;
  const auto key = message.find("k");
  if (key == message.end() || !key->is_string() || call_key.empty() ||
      !same_key(key->get_ref<const std::string&>(), call_key)) {
    result.refusal = CallRefusal::WrongKey;
    return result;
  }
  if (!is_app_origin_uri(page_uri)) {
    result.refusal = CallRefusal::ForeignOrigin;
    return result;
  }
  // "w":true alone is the standing request; beside a call's members, the call's
  // message stands as the request too.
  const auto listen = message.find("w");
  const bool listens = listen != message.end();
  if (listens) {
    if (!listen->is_boolean() || !listen->get<bool>()) return result;
    if (message.size() == 2) {
      result.listen = true;
      return result;
    }
  }
  const auto page = message.find("p");
  const auto id = message.find("i");
  const auto name = message.find("n");
  const auto args = message.find("a");
  const auto bytes = message.find("b");
  const bool has_args = args != message.end();
  const bool has_bytes = bytes != message.end();
  if (page == message.end() || !page->is_string() ||
      !is_hex_token(page->get_ref<const std::string&>()) || id == message.end() ||
      !id->is_number_unsigned() || name == message.end() || !name->is_string() ||
      has_args == has_bytes || message.size() != (listens ? 6u : 5u))
    return result;
  IncomingCall call;
  call.page = page->get<std::string>();
  call.id = id->get<std::uint64_t>();
  call.name = name->get<std::string>();
  if (has_bytes) {
    if (!bytes->is_string()) return result;
    auto decoded = decode_base64(bytes->get_ref<const std::string&>());
    if (!decoded) return result;
    call.payload = std::move(*decoded);
  } else {
    call.payload = std::move(*args);
  }
  result.call = std::move(call);
  result.listen = listens;
  return result;
}

std::string answer_text(std::string_view page, std::uint64_t id, bool ok, std::string_view json_text) {
  std::string text;
  text.reserve(page.size() + json_text.size() + 32);
  text.append("[\"").append(page).append("\",").append(std::to_string(id));
  text.append(ok ? ",true,\n" : ",false,\n");
  text.append(json_text);
  text.append("\n]");
  return text;
}

std::string channel_message_head(std::string_view channel_id) {
  std::string head = json_string(channel_id);
  head.append(",\n");
  return head;
}

void add_to_channel_batch(std::string& batch, std::string_view element) {
  batch.append(batch.empty() ? "[" : ",\n");
  batch.append(element);
}

void close_channel_batch(std::string& batch) { batch.append("\n]"); }

std::optional<Bytes> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int pad = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int v = 0;
      if (j >= 4 - static_cast<std::size_t>(pad)) {
        if (text[i + j] != '=') return std::nullopt;
      } else {
        v = value(text[i + j]);
        if (v < 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<std::uint32_t>(v);
    }
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>((group >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(group & 0xFF));
  }
  return out;
}

}  // namespace pv::shell
