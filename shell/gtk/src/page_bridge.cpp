#include "page_bridge.hpp"

#include "pv/shell/page_policy.hpp"

namespace pv::shell::gtk {
namespace {

// The bridge's own world, in the top frame only: the one holder of the key and
// of the message handler, so no other frame and no page script can post.
constexpr std::string_view kBridgeTemplate = R"JS((function () {
  'use strict';
  if (window !== window.top) return;
  var handler = window.webkit.messageHandlers.@HANDLER@;
  var post = handler.postMessage.bind(handler);
  var prefix = '{"k":"@KEY@",';
  var doc = document;
  // The native side answers a call through the message's own reply, to this
  // document only; the text goes on to the page's world as an event.
  function deliver(text) {
    if (typeof text === 'string') doc.dispatchEvent(new CustomEvent('@ANSWER@', { detail: text }));
  }
  function drop() {}
  doc.addEventListener('@EVENT@', function (event) {
    if (typeof event.detail === 'string') post(prefix + event.detail).then(deliver, drop);
  }, true);
  // One request for channel messages stands at all times: each reply is a batch.
  // The next one goes once the batch is handed on, unless a batched call the page
  // made meanwhile already stands as it, so that a request answered by such a
  // call costs one message each way.
  var listen = '{"k":"@KEY@","w":true}';
  var stand = '{"k":"@KEY@","w":true,';
  var standing = false;
  function wait() {
    standing = true;
    post(listen).then(messages, drop);
  }
  function messages(text) {
    standing = false;
    try {
      if (typeof text === 'string') doc.dispatchEvent(new CustomEvent('@MESSAGES@', { detail: text }));
    } finally {
      if (!standing) wait();
    }
  }
  // A refused call leaves no request standing; the next batched call posts one.
  // A document that went away posts nothing more.
  function refused() { standing = false; }
  doc.addEventListener('@BATCHED@', function (event) {
    if (typeof event.detail !== 'string') return;
    if (standing) {
      post(prefix + event.detail).then(deliver, drop);
    } else {
      standing = true;
      post(stand + event.detail).then(messages, refused);
    }
  }, true);
  wait();
})();
)JS";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string bridge_script(std::string_view call_key) {
  std::string script(kBridgeTemplate);
  replace_all(script, "@HANDLER@", kMessageHandlerName);
  replace_all(script, "@EVENT@", kCallEventName);
  replace_all(script, "@BATCHED@", kBatchedCallEventName);
  replace_all(script, "@ANSWER@", kAnswerEventName);
  replace_all(script, "@MESSAGES@", kMessagesEventName);
  replace_all(script, "@KEY@", call_key);
  return script;
}

}  // namespace pv::shell::gtk
