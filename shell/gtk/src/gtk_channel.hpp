#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "pv/shell/webview.hpp"

namespace pv::shell::gtk {

class GtkWebviewImpl;

// A page's channel: messages go to the webview's page of the generation that made it.
class GtkChannel final : public Channel {
 public:
  GtkChannel(std::string id, std::weak_ptr<GtkWebviewImpl> owner, std::uint64_t generation);
  bool send(std::string json_text) override;
  std::string id() const override { return id_; }

 private:
  std::string id_;
  std::string head_;  // the quoted id every message of this channel starts with
  std::weak_ptr<GtkWebviewImpl> owner_;
  std::uint64_t generation_;
};

}  // namespace pv::shell::gtk
