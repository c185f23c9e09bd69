#pragma once
// An application on the headless backend; calls are routed through App::dispatch
// (permission check included) on the test thread, which stands for the main thread.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pv/shell/app.hpp"
#include "pv/shell/headless/headless_backend.hpp"
#include "pv/test_support/scratch.hpp"

namespace pv::shell::testing {

struct Reply {
  bool ok = false;
  std::string json;
  nlohmann::json value() const { return nlohmann::json::parse(json); }
  std::string text() const {
    auto v = value();
    return v.is_string() ? v.get<std::string>() : json;
  }
};

class AppHarness {
 public:
  AppHarness(AppBuilder builder, AccessAuthority authority) {
    ShellContext context;
    context.authority = std::move(authority);
    auto backend = std::make_unique<headless::HeadlessBackend>();
    backend_ = backend.get();
    auto built = App::build(std::move(builder), std::move(context), std::move(backend));
    EXPECT_TRUE(built) << built.error();
    if (built) app_ = std::move(built).value();
  }

  Reply call(const std::string& name, nlohmann::json args, const std::string& window = "main",
             bool local = true) {
    return call_with(name, Payload(std::move(args)), window, local);
  }

  // A call whose payload is raw bytes instead of an argument object.
  Reply call_with_bytes(const std::string& name, Bytes bytes, const std::string& window = "main") {
    return call_with(name, Payload(std::move(bytes)), window, true);
  }

  App& app() { return *app_; }
  headless::HeadlessBackend& backend() { return *backend_; }

 private:
  Reply call_with(const std::string& name, Payload args, const std::string& window, bool local) {
    auto done = std::make_shared<std::promise<CommandAnswer>>();
    CommandCall c;
    c.name = name;
    c.webview = backend_->webview_for(*app_, window);
    c.payload = std::move(args);
    c.responder = std::make_shared<Responder>([done](CommandAnswer a) { done->set_value(std::move(a)); });
    app_->dispatch(std::move(c), local);
    auto future = done->get_future();
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << name << " was never answered";
      return {};
    }
    auto a = future.get();
    return {a.ok, a.json};
  }

  std::unique_ptr<App> app_;
  headless::HeadlessBackend* backend_ = nullptr;
};

using test_support::TempDir;

}  // namespace pv::shell::testing
