#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "pv/shell/commands.hpp"

namespace pv::shell {

class App;

// Abandoned: the page's web process ended and the shell loads it no more (its reload
// budget is spent); no page of this webview will run again.
enum class PageLoadEvent { Started, Finished, Abandoned };

class Webview {
 public:
  virtual ~Webview() = default;
  virtual const std::string& label() const = 0;
  virtual std::string window_label() const = 0;
  virtual App& app() const = 0;
  // The page's channel argument as this backend encodes it; null when it is not one.
  virtual std::shared_ptr<Channel> resolve_channel(const nlohmann::json& value) = 0;
  virtual std::string url() const = 0;
  // Main thread only.
  virtual void navigate(const std::string& url) = 0;
  virtual void eval(const std::string& script) = 0;
};

}  // namespace pv::shell
