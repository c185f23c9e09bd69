#include "gtk_channel.hpp"

#include <nlohmann/json.hpp>

#include "glib_callbacks.hpp"
#include "gtk_webview_impl.hpp"
#include "pv/shell/log.hpp"
#include "pv/shell/page_policy.hpp"
#include "pv/shell/trace.hpp"

namespace pv::shell::gtk {

GtkChannel::GtkChannel(std::string id, std::weak_ptr<GtkWebviewImpl> owner, std::uint64_t generation)
    : id_(std::move(id)), head_(channel_message_head(id_)), owner_(std::move(owner)), generation_(generation) {}

bool GtkChannel::send(std::string json_text) {
  PV_TRACE(Post);
  auto owner = owner_.lock();
  if (!owner) return false;
  if (!nlohmann::json::accept(json_text)) {
    log_error(kLogTarget, "a channel message is not JSON text; dropped");
    return true;
  }
  std::string element;
  element.reserve(head_.size() + json_text.size());
  element.append(head_).append(json_text);
  return owner->enqueue_message(generation_, std::move(element));
}

}  // namespace pv::shell::gtk
